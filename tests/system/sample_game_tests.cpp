// The sample game as the build writes it, run by the real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "halvern_process.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// The build writes the sample game beside the program.
std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

TEST(SampleGame, ADedicatedServerSpawnsTheStartLevel) {
    ASSERT_TRUE(std::filesystem::exists(SampleGame() / "ux1")) << SampleGame();
    ScratchDir work;
    const processresult_t run = RunHalvern(
        work.path, {"-dedicated", "-basedir", SampleGame().string(), "+developer", "1", "+map", "start"}, "quit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("SpawnServer: start\n"));
    EXPECT_THAT(run.out, HasSubstr("Server spawned.\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("Host_Error")));
    EXPECT_THAT(run.out, Not(HasSubstr("unimplemented builtin")));
}

// Every file that the game asks for is in the sample; the player's own autoexec.cfg is the one expected absence.
TEST(SampleGame, BothLevelsSpawnWithoutAMissingFileOrSpawnFunction) {
    ScratchDir work;
    const processresult_t run =
        RunHalvern(work.path, {"-dedicated", "-basedir", SampleGame().string(), "+developer", "1", "+map", "start"},
                   "map level1_1\nquit\n", 60);
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("SpawnServer: level1_1\n"));
    for (const char* complaint :
         {"can't find", "Couldn't", "not found", "No spawn function", "Host_Error", "PR_ExecuteProgram"}) {
        EXPECT_THAT(run.out, Not(HasSubstr(complaint))) << run.out;
    }
}

}  // namespace
