#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "halvern_process.h"
#include "start_map.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;

namespace {

const std::string empty_wad("WAD2\0\0\0\0\x0c\0\0\0", 12);

TEST(Scripts, AutoexecWaitsAndTheCommandLineRunsAfterIt) {
    ScratchDir game;
    game.Write("ux1/gfx.wad", empty_wad);
    WriteStartMap(game);
    game.Write("ux1/autoexec.cfg",
               "alias x \"echo 1;wait;echo 2\"\n"
               "x;echo 3\n"
               "alias r r\n"
               "r\n"
               "echo next line\n");
    const processresult_t run = RunHalvern(game.path, {"-dedicated", "+echo", "4"}, "quit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("\n1 \n"));
    const size_t two = run.out.find("\n2 \n3 \n");
    const size_t limit = run.out.find("more than 10000 alias expansions");
    ASSERT_NE(two, std::string::npos) << run.out;
    ASSERT_NE(limit, std::string::npos) << run.out;
    EXPECT_LT(two, limit);
    EXPECT_EQ(run.out.find("more than 10000", limit + 1), std::string::npos);
    EXPECT_THAT(run.out.substr(limit), HasSubstr(" skipping further ones\nnext line \n4 \n"));
}

TEST(Scripts, CvarCommandsAndCaseOfNames) {
    ScratchDir game;
    game.Write("ux1/gfx.wad", empty_wad);
    WriteStartMap(game);
    const processresult_t run =
        RunHalvern(game.path, {"-dedicated"}, "temp1 1; cycle temp1 0 1 2; inc temp1 0.25; temp1\nTEMP1\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("\n\"temp1\" is \"2.25\"\nUnknown command \"TEMP1\"\n"));
}

}  // namespace
