/*
 * Runs the real program as a child process with chosen arguments and piped console input, then
 * checks its exit code and what it wrote to standard output and standard error. Every run gets a
 * fresh scratch directory, so no configuration carries over between cases. Game fills that
 * directory with the little data a server needs, while tests of early failures start from a bare
 * one. A run has to end by itself, through quit in the input, +quit on the command line or a fatal
 * error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "start_map.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;

namespace {

// A picture archive with no pictures: the id, a lump count of 0 and a directory right after the header.
const std::string empty_wad("WAD2\0\0\0\0\x0c\0\0\0", 12);

// The scratch member is constructed before the constructor body runs, so the directory already
// exists when the files are written into it.
struct Game {
    Game() {
        scratch.Write("ux1/gfx.wad", empty_wad);
        WriteStartMap(scratch);
    }
    ScratchDir scratch;
};

}  // namespace

TEST(Dedicated, RunsLinesPipedToItsConsoleAndQuits) {
    Game game;
    const processresult_t run = RunHalvern(game.scratch.path, {"-dedicated"}, "echo a\necho b\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Found SDL version 2."));
    // The echo command puts a space after each argument, hence "a " and "b ". The leading line
    // break makes sure that a starts its own line.
    EXPECT_THAT(run.out, HasSubstr("\na \nb \n"));
    EXPECT_FALSE(game.scratch.Has("ux1/config.cfg"));
}

// The input is empty, so +quit is what ends the run. The single expected string also fixes the
// order, with the autoexec line directly followed by the output of +echo.
TEST(Dedicated, RunsAutoexecAndTheCommandLineFirst) {
    Game game;
    game.scratch.Write("ux1/autoexec.cfg", "echo from autoexec\n");
    const processresult_t run = RunHalvern(game.scratch.path, {"-dedicated", "+echo", "plus", "+quit"}, "");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("from autoexec \nplus \n"));
}

TEST(Dedicated, FatalErrorsEndWithTheirMessageAndExitCode1) {
    // The -heapsize switch counts in KB, so 1024 is reported as 1.0 megs. A -zone with no number
    // and one with 0 must fail with the same message.
    const struct {
        std::vector<std::string> arguments;
        bool with_wad;
        std::string message;
    } cases[] = {
        {{"-dedicated"}, false, "W_LoadWadFile: couldn't load gfx.wad"},
        {{"-dedicated", "-heapsize", "1024", "-minmemory"},
         true,
         "Only  1.0 megs of memory available, can't execute game"},
        {{"-dedicated", "-heapsize", "3000000"}, true, "Not enough memory free; check disk space\n"},
        {{"-dedicated", "-zone"}, true, "Memory_Init: you must specify a size in KB after -zone"},
        {{"-dedicated", "-zone", "0"}, true, "Memory_Init: you must specify a size in KB after -zone"},
        {{"-dedicated", "-heapsize", "0"}, true, "Only  0.0 megs of memory available, can't execute game"},
    };
    for (const auto& c : cases) {
        // A bare directory is used instead of Game so that with_wad alone decides whether the
        // archive exists.
        ScratchDir scratch;
        if (c.with_wad) scratch.Write("ux1/gfx.wad", empty_wad);
        const processresult_t run = RunHalvern(scratch.path, c.arguments, "");
        EXPECT_EQ(run.exitcode, 1) << c.message;
        EXPECT_THAT(run.err, HasSubstr("\nERROR-OUT BEGIN\n\n"));
        EXPECT_THAT(run.err, HasSubstr("\nKORVA ERROR: " + c.message));
        // A dedicated server reports the error on both streams. The client test below expects it
        // on standard error only.
        EXPECT_THAT(run.out, HasSubstr("\nERROR-OUT BEGIN\n\n"));
        EXPECT_THAT(run.out, HasSubstr("\nKORVA ERROR: " + c.message));
        EXPECT_FALSE(scratch.Has("ux1/config.cfg"));
    }
}

TEST(Client, AFatalErrorEndsWithExitCode1AndOnlyStandardErrorTellsIt) {
    ScratchDir scratch;
    const processresult_t run = RunHalvern(scratch.path, {"-heapsize", "1024", "-minmemory"}, "");
    EXPECT_EQ(run.exitcode, 1);
    EXPECT_THAT(run.err, HasSubstr("\nKORVA ERROR: Only  1.0 megs of memory available, can't execute game\n\n"));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("KORVA ERROR")));
}

// Game supplies gfx.wad, so the missing file named in the error is the colour map and not the
// archive.
TEST(Client, AMissingColourMapIsFatal) {
    Game game;
    const processresult_t run = RunHalvern(game.scratch.path, {}, "");
    EXPECT_EQ(run.exitcode, 1);
    EXPECT_THAT(run.err, HasSubstr("\nKORVA ERROR: Couldn't load gfx/colormap.lmp\n\n"));
}

TEST(Dedicated, MemorySwitchesSizeTheHunkAndTheZone) {
    // The default zone is 4 MB plus 32 bytes, and -zone 512 gives 512 * 1024 + 32 = 524320. A
    // -heapsize of 6000 gives 6000 * 1024 = 6144000, but -minmemory overrides a larger -heapsize,
    // and -valke raises that minimum by 1 MB. Numbers are padded to eight columns, which is why
    // the nine digits of 402653184 touch the colon.
    const struct {
        std::vector<std::string> arguments;
        std::string hunk_line;
        std::string zone_line;
    } cases[] = {
        {{}, ":402653184 total hunk size\n", ": 4194336     zone (TOTAL)\n"},
        {{"-zone", "512"}, ":402653184 total hunk size\n", ":  524320     zone (TOTAL)\n"},
        {{"-minmemory"}, ": 5570560 total hunk size\n", ": 4194336     zone (TOTAL)\n"},
        {{"-valke", "-minmemory"}, ": 6619136 total hunk size\n", ": 4194336     zone (TOTAL)\n"},
        {{"-heapsize", "8192", "-minmemory"}, ": 5570560 total hunk size\n", ": 4194336     zone (TOTAL)\n"},
        {{"-heapsize", "6000"}, ": 6144000 total hunk size\n", ": 4194336     zone (TOTAL)\n"},
    };
    for (const auto& c : cases) {
        Game game;
        std::vector<std::string> arguments = {"-dedicated"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const processresult_t run = RunHalvern(game.scratch.path, arguments, "hunk_print\nquit\n");
        EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.hunk_line)) << c.hunk_line;
        EXPECT_THAT(run.out, HasSubstr(c.zone_line)) << c.zone_line;
    }
}
