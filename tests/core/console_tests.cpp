/*
 * Prints to the console and examines three results: the ring of text lines, the output collected
 * by the fixture, and the bytes written to the system output. Ring tests need Con_Init first,
 * which fixes the ring size from the command line and the line width. Printing can also draw a
 * frame or play a sound through hooks, and the tests count those calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

// The ring line `back` lines above the one being written, without trailing spaces.
std::string RingLine(int back = 0) {
    // The remainder of a negative number is negative in C++, so the line count is added before the
    // second one. With con_current 0 and back 1, -1 becomes the last line of the ring.
    const int line = ((con_current - back) % con_totallines + con_totallines) % con_totallines;
    std::string text(con_text + line * con_linewidth, con_linewidth);
    // For a blank line the search returns npos, and adding 1 wraps it to 0, which erases
    // everything.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct ConsoleFixture : CoreFixture {
    ConsoleFixture() {
        Cvar_RegisterVariable(&developer);
        Con_Init();
        // Discards what the start-up printed, so tests compare only their own text.
        Output();
    }
};

TEST(Console, WordsThatDoNotFitStartANewLine) {
    ConsoleFixture console;
    Con_Printf("%s %s", std::string(19, 'a').c_str(), std::string(30, 'b').c_str());
    EXPECT_EQ(RingLine(1), std::string(19, 'a'));
    // 19 + 1 + 30 characters exceed the 38 columns, so the second word moves down whole.
    EXPECT_EQ(RingLine(0), std::string(30, 'b'));
    Con_Printf("\n%s %s", std::string(19, 'a').c_str(), std::string(50, 'c').c_str());
    // A word longer than a whole line is not moved but cut: 18 characters fill the line after the
    // first 20, and 32 go to the next.
    EXPECT_EQ(RingLine(1), std::string(19, 'a') + " " + std::string(18, 'c'));
    EXPECT_EQ(RingLine(0), std::string(32, 'c'));
}

TEST(Console, CarriageReturnRewritesTheLine) {
    ConsoleFixture console;
    Con_Printf("first\nabc\rxy");
    // The old text is cleared and not just overwritten, or the c would remain.
    EXPECT_EQ(RingLine(0), "xy");
    EXPECT_EQ(RingLine(1), "first");
}

int talks = 0;
void Talk() {
    talks++;
}

TEST(Console, LeadingByteOneOrTwoHighlightsTheText) {
    ConsoleFixture console;
    core_hooks.TalkSound = Talk;
    Con_Printf("\x01hi\n");
    // The finished line is still the current one, because a line end takes effect only when more
    // text is printed. Highlighting adds 0x80 to each letter, so h, 0x68, becomes 0xE8.
    EXPECT_EQ(RingLine(0), "\xE8\xE9");
    EXPECT_EQ(talks, 1);
    Con_Printf("\x02ok");
    EXPECT_EQ(RingLine(0), "\xEF\xEB");
    // Only byte 1 plays the sound; byte 2 just highlights.
    EXPECT_EQ(talks, 1);
}

struct ringsize_t {
    // Null stands for a command line without the option.
    const char* size;
    int bytes;
};

// Each size in a process of its own: the ring is made once.
class ConsoleRingSize : public testing::TestWithParam<ringsize_t> {};

TEST_P(ConsoleRingSize, ComesFromTheCommandLine) {
    CoreFixture core;
    const char* argv[] = {"halvern", "-consize", GetParam().size};
    COM_InitCommandLine(GetParam().size ? 3 : 1, argv);
    Con_Init();
    // The option counts units of 1024 bytes and has a floor of 16: 15 gives 16384, 64 gives 65536.
    EXPECT_EQ(con_buffersize, GetParam().bytes);
    EXPECT_EQ(con_totallines, GetParam().bytes / 38);
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleRingSize,
                         testing::Values(ringsize_t{"15", 16384}, ringsize_t{"16", 16384}, ringsize_t{"64", 65536},
                                         ringsize_t{nullptr, 1048576}),
                         [](const testing::TestParamInfo<ringsize_t>& info) {
                             // GoogleTest requires unique names of letters, digits and
                             // underscores, so the null size needs a word of its own.
                             return info.param.size ? std::string("consize_") + info.param.size : std::string("none");
                         });

TEST(Console, RingSizeAboveTheAddressableIsFatal) {
    CoreFixture core;
    // 3000000 * 1024 is 3072000000, beyond the largest 32-bit signed value.
    const char* argv[] = {"halvern", "-consize", "3000000"};
    COM_InitCommandLine(3, argv);
    EXPECT_THROW(Con_Init(), SysError);
}

int updates = 0;
void CountUpdate() {
    updates++;
    // Printing from inside the update would recurse without end if prints there drew frames too.
    Con_Printf("printed while drawing\n");
}

TEST(Console, PrintsDrawAFrameUntilSignedOnExceptSafeOnes) {
    ConsoleFixture console;
    core_hooks.UpdateScreen = CountUpdate;
    Con_Printf("loud\n");
    EXPECT_EQ(updates, 1);  // the print inside the update does not start another one
    Con_SafePrintf("quiet\n");
    Cvar_Set("developer", "1");
    Con_DPrintf("developer text\n");
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(RingLine(0), "developer text");
    Cvar_Set("developer", "0");
    Con_DPrintf("dropped\n");
    Con_DPrintf2("dropped too\n");
    EXPECT_EQ(RingLine(0), "developer text");
    // While the plaque is up a normal print draws nothing, and it must leave the flag set.
    loading_plaque_shown = true;
    Con_Printf("while loading\n");
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(loading_plaque_shown);
}

TEST(Console, WarningsCarryTheirPrefix) {
    ConsoleFixture console;
    Con_Warning("low %s\n", "ammo");
    EXPECT_EQ(console.Output(), "\x02Warning: low ammo\n");
    Con_DWarning("hidden\n");
    EXPECT_EQ(console.Output(), "");
}

TEST(Console, CentredLinesAndCentrePrintLogging) {
    ConsoleFixture console;
    Con_CenteredPrintf(10, "ab\n\nlonger than ten\nx");
    // The padding is half of the unused width, rounded down: (10 - 2) / 2 = 4 for ab, 5 for the
    // empty line, none for text wider than 10.
    EXPECT_EQ(console.Output(), "    ab\n     \nlonger than ten\n    x\n");

    Con_LogCenterPrint("The door opens", false);
    // The bar fills the 38 columns, so it needs no line end of its own.
    const std::string bar = "\x1d" + std::string(36, '\x1e') + "\x1f";
    EXPECT_EQ(console.Output(), bar + "            The door opens\n" + bar);
    // The same text twice in a row is logged once. The call with true logs nothing even though its
    // text is new.
    Con_LogCenterPrint("The door opens", false);
    EXPECT_EQ(console.Output(), "");
    Con_LogCenterPrint("Frag!", true);
    EXPECT_EQ(console.Output(), "");
}

TEST(Console, DumpWritesThePrintedLinesPlain) {
    ConsoleFixture console;
    ScratchDir dir;
    // Nothing here creates these directories, so the dump has to make the path itself.
    const std::string gamedir = dir.path.string() + "/deep/mod";
    std::snprintf(com_gamedir, sizeof(com_gamedir), "%s", gamedir.c_str());
    Con_Printf("one\n");
    Con_Printf("\x02two  \n");
    console.Output();
    Con_Dump_f();
    // The highlight bit and the trailing spaces are gone from the second line.
    EXPECT_EQ(dir.Read("deep/mod/condump.txt"), "one\ntwo\n");
    EXPECT_EQ(console.Output(), "Dumped console text to " + gamedir + "/condump.txt.\n");
}

TEST(Console, ResizeKeepsTheNewestLines) {
    ConsoleFixture console;
    Con_Printf("older\nnewer\n");
    // The width in characters is the pixel width over 8, less 2: 656 / 8 - 2 = 80. The ring keeps
    // its bytes, so wider lines mean fewer of them.
    Con_CheckResize(8 * 82, 480);
    EXPECT_EQ(con_linewidth, 80);
    EXPECT_EQ(con_totallines, 1048576 / 80);
    EXPECT_EQ(RingLine(0), "newer");
    EXPECT_EQ(RingLine(1), "older");
    Con_Printf("%s", std::string(70, 'w').c_str());
    EXPECT_EQ(RingLine(0), std::string(70, 'w'));
}

TEST(Console, RedirectCollectsUntilItEnds) {
    CoreFixture core;
    Con_Printf("before\n");
    EXPECT_EQ(core.Output(), "before\n");
    // Ends the collecting that the fixture began, so later prints no longer reach Output.
    Con_ResetAfterError();
    Con_Printf("after an error\n");
    EXPECT_EQ(core.Output(), "");
}

}  // namespace

TEST(Console, TheSystemOutputGetsNoControlBytes) {
    CoreFixture core;
    testing::internal::CaptureStdout();
    Con_Printf("%s", "\x1b[2J\x02red\tok\x07\x7f\n");
    // Escape, bytes 2 and 7 and 0x7f are dropped while tab and line end pass. The "[2J" stays as
    // plain text, without effect on a terminal once its escape is gone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[2Jred\tok\n");
}
