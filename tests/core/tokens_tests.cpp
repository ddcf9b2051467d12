/*
 * Checks how text is cut into tokens and how the program's arguments become the command line. The
 * tokenizer returns the position to read on from and leaves the token in the global com_token, so
 * a caller must copy each token before asking for the next. The command-line tests hand over
 * arguments, then compare the globals, the cvar and the console output that result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/cvar.h"
#include "core/tokens.h"
#include "core_fixture.h"
#include "support/scratch_dir.h"

namespace {

// Every token of the text, then "<end>" when the tokenizer reported the end.
std::vector<std::string> Tokens(const char* text) {
    std::vector<std::string> tokens;
    while ((text = COM_ParseToken(text))) tokens.push_back(com_token);
    // The null return that ends the loop must also have cleared com_token.
    EXPECT_STREQ(com_token, "");
    return tokens;
}

using Strings = std::vector<std::string>;

// A null return marks the end, not an empty token, so an empty pair of quotes still counts as a
// token. A colon stands alone at the start of a token but not inside one: ":a" is cut in two,
// "a:b" is not. An apostrophe cuts even inside a word, and the bytes A0 and E9 part tokens as
// blanks do.
TEST(Tokens, SplitAtBlanksCommentsAndSingleCharacterTokens) {
    const struct {
        const char* text;
        Strings tokens;
    } cases[] = {
        {"// note\nbind k \"+attack; wait\" {x:y}", {"bind", "k", "+attack; wait", "{", "x:y", "}"}},
        {":a", {":", "a"}},
        {"a:b", {"a:b"}},
        {"(1 2)", {"(", "1", "2", ")"}},
        {"/* never closed", {}},
        {"a /* b */ c", {"a", "c"}},
        {"\"open quote", {"open quote"}},
        {"\"\" x", {"", "x"}},
        {"\xA0 \xA0", {}},
        {"caf\xE9x", {"caf", "x"}},
        {"127.0.0.1:26000 maps/test.bsp it's", {"127.0.0.1:26000", "maps/test.bsp", "it", "'", "s"}},
        {"a/b \"//not a comment\"", {"a/b", "//not a comment"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    EXPECT_EQ(COM_ParseToken(nullptr), nullptr);
}

TEST(Tokens, LongTokensKeep1023CharactersAndTheReadPosition) {
    const std::string text = "\"" + std::string(2000, 'q') + "\" next " + std::string(1500, 'w') + " end";
    const char* rest = COM_ParseToken(text.c_str());
    EXPECT_EQ(std::string(com_token), std::string(1023, 'q'));
    // The 977 characters that did not fit were skipped with their token; otherwise this call would
    // return more of the q's.
    rest = COM_ParseToken(rest);
    EXPECT_STREQ(com_token, "next");
    rest = COM_ParseToken(rest);
    EXPECT_EQ(std::string(com_token), std::string(1023, 'w'));
    COM_ParseToken(rest);
    EXPECT_STREQ(com_token, "end");
}

TEST(CommandLine, KeepsFiftyArgumentsAndJoinsAtMost255Characters) {
    CoreFixture core;
    std::vector<std::string> storage = {"halvern"};
    for (int i = 1; i < 60; ++i) storage.push_back("-switch" + std::to_string(i));
    std::vector<const char*> argv;
    // Pointers are taken after storage is complete, because a push_back that reallocates would
    // move the strings they point into.
    for (const std::string& s : storage) argv.push_back(s.c_str());
    COM_InitCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(com_argc, 50);
    EXPECT_EQ(COM_CheckParm("-switch49"), 49);
    EXPECT_EQ(COM_CheckParm("-switch55"), 0);
    EXPECT_EQ(COM_CheckParm("halvern"), 0) << "the program path is not a switch";
    EXPECT_STREQ(com_argv[50], " ");
    EXPECT_EQ(std::string(com_cmdline).size(), 255u);
    // The name and switches 1 to 9 take 7 + 9 x 9 = 88 characters, switches 10 to 25 bring it to
    // 248, and the last 7 are " -switc".
    EXPECT_NE(com_cmdline[254], ' ');
}

TEST(CommandLine, OneLongArgumentIsCutWithoutATrailingSpace) {
    CoreFixture core;
    const std::string long_argument(300, 'z');
    const char* argv[] = {long_argument.c_str()};
    COM_InitCommandLine(1, argv);
    EXPECT_EQ(std::string(com_cmdline), std::string(255, 'z'));
}

// The `+` commands come from the whole line: one past the 255th character is neither lost nor cut.
TEST(CommandLine, ALongLineKeepsItsLastCommandWhole) {
    CoreFixture core;
    ScratchDir scratch;
    const std::string padding(260, 'x');
    // The padding alone is longer than 255, so "+echo" lies past the cut whatever the length of
    // the scratch path.
    core.StartFiles(scratch.path.string(), {"-window", padding, "+echo", "27500"});
    EXPECT_EQ(std::string(com_cmdline).size(), 255u);
    EXPECT_EQ(std::string(Cvar_VariableString("cmdline")),
              "halvern -basedir " + scratch.path.string() + " -window " + padding + " +echo 27500");
    EXPECT_EQ(core.Run("stuffcmds\n"), "27500 \n");
}

TEST(CommandLine, PrintsTheLineWithTheRemotePasswordHidden) {
    CoreFixture core;
    const char* argv[] = {"halvern", "-dedicated", "+rcon_password", "secret", "+map", "start"};
    COM_InitCommandLine(6, argv);
    EXPECT_EQ(core.Output(), "Command line: halvern -dedicated +rcon_password *** +map start\n");
    // The password is masked in the printed copy alone; later readers of com_cmdline still get its
    // value.
    EXPECT_STREQ(com_cmdline, "halvern -dedicated +rcon_password secret +map start");
}

TEST(CommandLine, SwitchesSetTheStartUpFlags) {
    CoreFixture core;
    const char* argv[] = {"halvern", "-safe", "-murne"};
    COM_InitCommandLine(3, argv);
    EXPECT_TRUE(safemode);
    EXPECT_TRUE(sorvanic_mode);
    EXPECT_FALSE(valke_mode);
    EXPECT_FALSE(standard_korva);
}

}  // namespace
