/*
 * Feeds text to the command buffer and compares what the commands print. Added text goes to the
 * end, inserted text to the front, and execution takes one line at a time until the buffer is
 * empty or a wait stops it. Aliases, exec and stuffcmds put their text back into the same buffer,
 * which is why order, size limits and the expansion budget are tested together.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

TEST(CommandBuffer, SplitsLinesAtSemicolonsOutsideQuotesAndComments) {
    CoreFixture core;
    // The echo command prints a space after each argument, hence the blank before every line end.
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"echo a;echo b\n", "a \nb \n"},  {"echo \"a;b\"\n", "a;b \n"},
        {"echo a // b;echo c\n", "a \n"}, {"echo \"x // y\";echo z\n", "x // y ;echo z \n"},
        {"echo last", "last \n"},
    };
    for (const auto& c : cases) EXPECT_EQ(core.Run(c.text), c.printed) << c.text;
}

TEST(CommandBuffer, WaitHoldsTheRestUntilCleared) {
    CoreFixture core;
    EXPECT_EQ(core.Run("wait;echo x\n"), "");
    EXPECT_TRUE(cmd_wait);
    // Executing does not clear the flag by itself; the caller does so before the held text can
    // run.
    cmd_wait = false;
    Cbuf_Execute();
    EXPECT_EQ(core.Output(), "x \n");
}

TEST(CommandBuffer, InsertedTextRunsBeforePendingText) {
    CoreFixture core;
    Cbuf_AddText("echo b\n");
    Cbuf_InsertText("echo a");
    // The insert adds its own line end: 6 + 1 characters in front of the 7 pending ones.
    EXPECT_EQ(Cbuf_PendingSize(), 14);
    Cbuf_Execute();
    EXPECT_EQ(core.Output(), "a \nb \n");
}

TEST(CommandBuffer, LongLinesAreCutTo1023Characters) {
    CoreFixture core;
    const std::string line = "echo " + std::string(1995, 'x') + "\necho next\n";
    // "echo " takes 5 of the 1023 characters, leaving 1018 of the x's. The other 977 are dropped
    // and do not run as a command of their own.
    EXPECT_EQ(core.Run(line.c_str()), std::string(1018, 'x') + " \nnext \n");
}

TEST(CommandBuffer, AddTextThatDoesNotFitIsDropped) {
    CoreFixture core;
    // Fills the buffer to its last usable character, so a single further one is refused and the
    // pending text stays as it was.
    const std::string big(262143, 'x');
    Cbuf_AddText(big.c_str());
    EXPECT_EQ(core.Output(), "");
    Cbuf_AddText("y");
    EXPECT_EQ(core.Output(), "Cbuf_AddText: overflow\n");
    EXPECT_EQ(Cbuf_PendingSize(), 262143);
}

TEST(CommandBuffer, InsertOverflowIsAHostErrorThatLeavesTheBufferEmpty) {
    CoreFixture core;
    const std::string pending(262000, 'x');
    Cbuf_AddText(pending.c_str());
    // 262000 + 200 characters exceed the 262143 that fit.
    const std::string inserted(200, 'y');
    EXPECT_THROW(Cbuf_InsertText(inserted.c_str()), HostError);
    EXPECT_EQ(Cbuf_PendingSize(), 0);
    EXPECT_EQ(core.Run("echo still\n"), "still \n");
}

TEST(CommandBuffer, ManyShortInsertsKeepTheirOrder) {
    CoreFixture core;
    Cbuf_AddText("echo tail\n");
    // Each insert lands in front of the previous one, so the lines go in last to first.
    for (int i = 0; i < 3; i++) Cbuf_InsertText(i == 0 ? "echo 3" : i == 1 ? "echo 2" : "echo 1");
    Cbuf_Execute();
    EXPECT_EQ(core.Output(), "1 \n2 \n3 \ntail \n");
}

TEST(CommandBuffer, StuffcmdsRunsThePlusArgumentsOfTheCommandLine) {
    // A plus counts only at the start of an argument, and its command runs up to the next argument
    // that starts with a plus or minus. The program name is skipped even when it begins with a
    // plus.
    const struct {
        const char* line;
        const char* printed;
    } cases[] = {
        {"halvern -window +echo yard +echo 2 -nosound", "yard \n2 \n"},
        {"/opt/c++/halvern -basedir /x+y +echo a+b", "a+b \n"},
        {"halvern +echo one -dedicated 4 +echo two", "one \ntwo \n"},
        {"halvern -window", ""},
        {"+x/halvern +echo z", "z \n"},
    };
    CoreFixture core;
    cvar_t line = {"cmdline", "", CVAR_NONE};
    Cvar_RegisterVariable(&line);
    for (const auto& c : cases) {
        Cvar_SetQuick(&line, c.line);
        EXPECT_EQ(core.Run("stuffcmds\n"), c.printed) << c.line;
    }
}

TEST(CommandBuffer, StuffcmdsWithoutPlusArgumentsInsertsALineEnd) {
    CoreFixture core;
    cvar_t line = {"cmdline", "halvern -window", CVAR_NONE};
    Cvar_RegisterVariable(&line);
    // Run directly and not through the buffer, so the one pending character is the inserted line
    // end alone.
    Cmd_ExecuteString("stuffcmds", CMDSRC_LOCAL);
    EXPECT_EQ(Cbuf_PendingSize(), 1);
}

TEST(CommandBuffer, ASelfRunningAliasStopsAfterTheExpansionBudget) {
    CoreFixture core;
    // Every expansion of r puts r back in front of the buffer, so without a budget the pass would
    // never reach the last echo.
    const std::string printed = core.Run("alias r r\nr\necho after\n");
    EXPECT_EQ(printed,
              "Cbuf_Execute: more than 10000 alias expansions and execs in one pass, skipping further ones\n"
              "after \n");
    // The next pass has a budget of its own.
    EXPECT_EQ(core.Run("alias one \"echo 1\"\none\n"), "1 \n");
}

TEST(CommandBuffer, ASelfExecutingScriptStopsAfterTheExpansionBudget) {
    CoreFixture core;
    ScratchDir dir;
    dir.Write("ux1/loop.cfg", "exec loop.cfg\n");
    core.StartFiles(dir.path);
    // Silences the "execing" line, which would otherwise be printed for every round of the loop.
    core.Run("cl_warncmd 0\n");
    EXPECT_EQ(core.Run("exec loop.cfg\necho after\n"),
              "Cbuf_Execute: more than 10000 alias expansions and execs in one pass, skipping further ones\n"
              "after \n");
}

// A dedicated server queues its autoexec.cfg and the command line, and runs the buffer at once.
TEST(CommandBuffer, AutoexecWaitAndCommandLineRunInOrder) {
    CoreFixture core;
    ScratchDir dir;
    dir.Write("ux1/autoexec.cfg", "alias x \"echo 1;wait;echo 2\"\nx;echo 3\n");
    core.StartFiles(dir.path, {"-dedicated", "+echo", "4"});
    core.Run("cl_warncmd 0\n");
    Cbuf_AddText("exec autoexec.cfg\n");
    Cbuf_AddText("stuffcmds\n");
    Cbuf_Execute();
    // The wait inside the alias holds back the rest of the alias, of the script and of the command
    // line alike.
    EXPECT_EQ(core.Output(), "1 \n");
    cmd_wait = false;
    Cbuf_Execute();
    EXPECT_EQ(core.Output(), "2 \n3 \n4 \n");
}

}  // namespace
