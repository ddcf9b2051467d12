/*
 * Covers how a command line is split, looked up and run, along with the commands for aliases,
 * cvars, listings, scripts and forwarding. Run passes text through the command buffer and returns
 * the output, while Cmd_ExecuteString and Cmd_TokenizeString reach the command code directly.
 * Direct calls are used where the buffer would get in the way: for overlong lines, for a chosen
 * source, or to leave inserted text pending. Output is emptied as it is read, so each check sees
 * only what was printed since the last one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/default_bindings.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

// Shared by the tests that register CountRun; a test that checks the count resets it first.
int runs = 0;
void CountRun() {
    runs++;
}
// A second function, so that registering a name again can be told apart from registering it with
// different code.
void OtherRun() {}

TEST(Commands, CommandsAndAliasesRunIgnoringCaseButCvarsDoNot) {
    CoreFixture core;
    Cvar_RegisterVariable(&temp1);
    EXPECT_NE(core.Run("CVARLIST cl_\n").find("2 cvars beginning with \"cl_\"\n"), std::string::npos);
    EXPECT_EQ(core.Run("alias Zoom \"echo zoomed\"\nzoom\n"), "zoomed \n");
    // Running an alias ignores case but removing it does not: it was defined as Zoom.
    EXPECT_EQ(core.Run("unalias zoom\n"), "No alias named zoom\n");
    EXPECT_EQ(core.Run("TEMP1\n"), "Unknown command \"TEMP1\"\n");
}

TEST(Commands, CycleIncAndQueryOfACvar) {
    CoreFixture core;
    Cvar_RegisterVariable(&temp1);
    // The cycle steps from 1 to the next listed value, 2, and the increment makes it 2.25.
    EXPECT_EQ(core.Run("temp1 1; cycle temp1 0 1 2; inc temp1 0.25; temp1\n"), "\"temp1\" is \"2.25\"\n");
}

TEST(Commands, AliasNamesAndValuesHaveLimits) {
    CoreFixture core;
    // An alias name may have 31 characters; one more is refused.
    const std::string name31(31, 'n'), name32(32, 'n');
    EXPECT_EQ(core.Run(("alias " + name31 + " echo hi\n" + name31 + "\n").c_str()), "hi \n");
    EXPECT_EQ(core.Run(("alias " + name32 + " echo hi\n").c_str()), "Alias name is too long\n");

    const std::string value1022(1022, 'v'), value1023(1023, 'v');
    // Longer than a line of the command buffer, so straight to the command.
    Cmd_ExecuteString(("alias a " + value1022).c_str(), CMDSRC_LOCAL);
    EXPECT_EQ(core.Run("alias a\n"), "   a: " + value1022 + "\n");
    Cmd_ExecuteString(("alias a " + value1023).c_str(), CMDSRC_LOCAL);
    // The error text comes from the direct call above, whose output was not yet read. The refused
    // value leaves the alias empty and does not bring back the previous 1022 characters.
    EXPECT_EQ(core.Run("alias a\n"), "alias value too long!\n   a: \n");
}

TEST(Commands, AliasListingAndRemoval) {
    CoreFixture core;
    EXPECT_EQ(core.Run("alias\n"), "no alias commands found\n");
    // The newest alias is listed first, and the separate words of a value are joined with spaces.
    EXPECT_EQ(core.Run("alias one echo 1\nalias two echo 2 3\nalias\n"),
              "   two: echo 2 3\n   one: echo 1\n2 alias command(s)\n");
    EXPECT_EQ(core.Run("alias one \"echo uno\"\nunalias two\nalias\none\n"),
              "   one: echo uno\n1 alias command(s)\nuno \n");
    EXPECT_EQ(core.Run("unaliasall\nalias\nunalias\n"), "no alias commands found\nunalias <name> : delete alias\n");
}

TEST(Commands, TokenizingKeepsEightyArguments) {
    CoreFixture core;
    std::string line;
    for (int i = 0; i < 85; i++) line += "w" + std::to_string(i) + " ";
    Cmd_TokenizeString(line.c_str());
    // Words w0 to w79 are kept and the last five dropped. An index outside the kept range,
    // negative ones included, reads as an empty string.
    EXPECT_EQ(Cmd_Argc(), 80);
    EXPECT_STREQ(Cmd_Arg(79), "w79");
    EXPECT_STREQ(Cmd_Arg(80), "");
    EXPECT_STREQ(Cmd_Arg(-1), "");

    Cmd_TokenizeString("say  \"hello there\" you\nnext line");
    EXPECT_EQ(Cmd_Argc(), 3);
    EXPECT_STREQ(Cmd_Arg(1), "hello there");
    // The arguments stop at the line end, but Cmd_Args returns the raw rest of the text with its
    // quotes and the following line.
    EXPECT_STREQ(Cmd_Args(), "\"hello there\" you\nnext line");
    Cmd_TokenizeString("one");
    // A line without arguments must not show those of the line before.
    EXPECT_STREQ(Cmd_Args(), "");
}

const char* PlayerName() {
    return "Ranger";
}

TEST(Commands, EachSourceRunsOnlyTheCommandsRegisteredForIt) {
    CoreFixture core;
    Cvar_RegisterVariable(&developer);
    // Supplies the name that the message about a refused client command begins with.
    core_hooks.ClientName = PlayerName;
    runs = 0;
    Cmd_AddCommand("local_only", CountRun, CMDSRC_LOCAL);
    Cmd_AddCommand("for_clients", CountRun, CMDSRC_CLIENT);
    Cmd_AddCommand("from_server", CountRun, CMDSRC_SERVER);

    EXPECT_FALSE(Cmd_ExecuteString("local_only", CMDSRC_CLIENT));
    EXPECT_FALSE(Cmd_ExecuteString("from_server", CMDSRC_CLIENT));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(core.Output(), "");
    Cvar_Set("developer", "1");
    // The refusal is the same as before; the developer cvar only decides whether it is reported.
    EXPECT_FALSE(Cmd_ExecuteString("local_only now", CMDSRC_CLIENT));
    EXPECT_EQ(core.Output(), "Ranger tried to local_only now\n");

    EXPECT_TRUE(Cmd_ExecuteString("FOR_CLIENTS", CMDSRC_CLIENT));
    EXPECT_EQ(cmd_source, CMDSRC_CLIENT);
    // Local lines may also run client commands. With the client call before and the server call
    // after, the count reaches 3.
    EXPECT_TRUE(Cmd_ExecuteString("for_clients", CMDSRC_LOCAL));
    EXPECT_TRUE(Cmd_ExecuteString("from_server", CMDSRC_SERVER));
    EXPECT_EQ(runs, 3);
    // A server-only command is unknown to local lines.
    EXPECT_TRUE(Cmd_ExecuteString("from_server", CMDSRC_LOCAL));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(core.Output(), "Unknown command \"from_server\"\n");
}

TEST(Commands, RegistrationRefusesDuplicatesAndCvarNames) {
    CoreFixture core;
    cvar_t named = {"taken", "1", CVAR_NONE};
    // A cvar blocks a command of the same name only while its value is not empty: taken gives a
    // message, blank gives none.
    cvar_t empty = {"blank", "", CVAR_NONE};
    Cvar_RegisterVariable(&named);
    Cvar_RegisterVariable(&empty);
    Cmd_AddCommand("taken", CountRun);
    EXPECT_EQ(core.Output(), "Cmd_AddCommand: taken already defined as a var\n");
    Cmd_AddCommand("blank", CountRun);
    Cmd_AddCommand("twice", CountRun);
    // Repeating the same name, function and source is accepted silently. Another function for that
    // source is refused, while another source may have its own command of that name.
    Cmd_AddCommand("twice", CountRun);
    EXPECT_EQ(core.Output(), "");
    Cmd_AddCommand("twice", OtherRun);
    EXPECT_EQ(core.Output(), "Cmd_AddCommand: twice already defined\n");
    Cmd_AddCommand("twice", OtherRun, CMDSRC_CLIENT);
    EXPECT_EQ(core.Output(), "");
}

TEST(Commands, ListingsAreSortedByName) {
    CoreFixture core;
    for (const char* name : {"zz_last", "zz_first", "zz_Mid", "zz_first"}) Cmd_AddCommand(name, CountRun);
    // The order follows character codes, so the capital in zz_Mid comes before the lower-case
    // names. The repeated zz_first is listed once.
    EXPECT_EQ(core.Run("cmdlist zz_\n"), "   zz_Mid\n   zz_first\n   zz_last\n3 commands beginning with \"zz_\"\n");
}

TEST(Commands, AproposHighlightsEveryOccurrence) {
    CoreFixture core;
    Cmd_AddCommand("lab_lab", CountRun);
    Cmd_AddCommand("hidden_lab", CountRun, CMDSRC_SERVER);
    cvar_t var = {"xlabx", "7", CVAR_NONE};
    Cvar_RegisterVariable(&var);
    // Matching ignores case, and matched letters are printed with 0x80 added: l is 0x6C and
    // becomes 0xEC. The server-only command hidden_lab contains the text too but is left out.
    EXPECT_EQ(core.Run("apropos LAB\n"),
              "\xEC\xE1\xE2_\xEC\xE1\xE2\n"
              "x\xEC\xE1\xE2x (current value: \"7\")\n");
    EXPECT_EQ(core.Run("find nothing_like_it\n"), "no cvars nor commands contain that substring\n");
    EXPECT_EQ(core.Run("find\n"), "find <substring> : search through commands and cvars for the given substring\n");
}

TEST(Commands, ForwardedTextOfCmdAndOtherCommands) {
    CoreFixture core;
    // A leading cmd is removed in either case and the rest is sent, while other commands are sent
    // with their own name. Without arguments the text ends in a line end. The queries protocols
    // and pext get their answers appended.
    const struct {
        const char* line;
        const char* sent;
    } cases[] = {
        {"say hi there", "say hi there"},
        {"kill", "kill \n"},
        {"cmd", "\n"},
        {"cmd protocols", "protocols 999 666 15"},
        {"cmd pext", "pext 0x58555242 0x40000000 0x32555242 0x28"},
        {"CMD spawn 1", "spawn 1"},
    };
    for (const auto& c : cases) {
        Cmd_TokenizeString(c.line);
        EXPECT_STREQ(Cmd_ForwardText(), c.sent) << c.line;
    }
    // With this cvar set the reply to pext carries no extension values.
    core.Run("cl_nopext 1\n");
    Cmd_TokenizeString("cmd pext");
    EXPECT_STREQ(Cmd_ForwardText(), "pext");
}

// Until a client fills the hook there is no connection, and a forwarded line says so instead of vanishing.
TEST(Commands, ForwardingWithoutAConnectionSaysSo) {
    CoreFixture core;
    EXPECT_EQ(core.Run("cmd say hi\n"), "Can't \"cmd\", not connected\n");
}

TEST(Commands, ExecRunsAScriptAndReportsMissingOnes) {
    CoreFixture core;
    ScratchDir dir;
    dir.Write("ux1/t.cfg", "echo from script\n");
    core.StartFiles(dir.path);
    EXPECT_EQ(core.Run("exec t.cfg\n"), "execing t.cfg\nfrom script \n");
    EXPECT_EQ(core.Run("exec missing.cfg\n"), "couldn't exec missing.cfg\n");
    EXPECT_EQ(core.Run("exec\n"), "exec <filename> : execute a script file\n");
    // The cvar hides both the "execing" and the "couldn't exec" line; the script itself still
    // runs.
    EXPECT_EQ(core.Run("cl_warncmd 0\nexec missing.cfg\nexec t.cfg\n"), "from script \n");
}

TEST(Commands, ExecOfAMissingDefaultCfgUsesTheBuiltInBindings) {
    CoreFixture core;
    ScratchDir dir;
    // Gives the game directory a file other than default.cfg, so that the lookup fails and the
    // built-in text is used.
    dir.Write("ux1/other.cfg", "");
    core.StartFiles(dir.path);
    // Executed directly so that the inserted bindings stay in the buffer, where their size can be
    // measured.
    Cmd_ExecuteString("exec default.cfg", CMDSRC_LOCAL);
    EXPECT_EQ(core.Output(), "execing default.cfg\n");
    EXPECT_EQ(Cbuf_PendingSize(), 1528 + 3);  // the text, its line end, and a line end on its own
}

TEST(Commands, BuiltInBindingsText) {
    const std::string text = default_bindings_text;
    // Length and line count catch a lost escape or line anywhere in the text. A change to the
    // bindings has to update 1528 here and in the pending size above.
    EXPECT_EQ(text.size(), 1528u);
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 69);
    EXPECT_EQ(text.substr(0, 27), "unbindall\nbind ALT +strafe\n");
    EXPECT_NE(text.find("\nbind F6 \"echo Quicksaving...; wait; save quick\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nbind \\ +mlook\nbind PAUSE pause\n"), std::string::npos);
    // A quoted value that holds semicolons and another bind has to stay on one line.
    EXPECT_NE(text.find("wait;fov 90;bind F11 zoom_in; sensitivity 3\"\nbind F11 zoom_in\nbind F1 help\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 25), "scr_sbarscale 1.6\n+mlook\n");
}

}  // namespace
