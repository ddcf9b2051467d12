// The sample game as the build writes it, run by the real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// The output without the lines of the search for a map's optional external visibility file.
std::string WithoutVisSearch(const std::string& out) {
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = std::min(out.find('\n', start), out.size());
        const std::string line = out.substr(start, end - start);
        if (line.find(".vis not found, trying ") == std::string::npos && line != "external vis not found")
            kept += line + "\n";
        start = end + 1;
    }
    return kept;
}

// Every file that the game asks for is in the sample; the player's own autoexec.cfg and the maps' optional .vis
// files are the expected absences.
TEST(SampleGame, BothLevelsSpawnWithoutAMissingFileOrSpawnFunction) {
    ScratchDir work;
    const processresult_t run =
        RunHalvern(work.path, {"-dedicated", "-basedir", SampleGame().string(), "+developer", "1", "+map", "start"},
                   "map level1_1\nquit\n", 60);
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("SpawnServer: level1_1\n"));
    const std::string out = WithoutVisSearch(run.out);
    for (const char* complaint :
         {"can't find", "Couldn't", "not found", "No spawn function", "Host_Error", "PR_ExecuteProgram"}) {
        EXPECT_THAT(out, Not(HasSubstr(complaint))) << run.out;
    }
}

}  // namespace
