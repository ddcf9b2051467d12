/*
 * Drives the key binding commands through console text and compares what they print, character for
 * character. Other cases put text straight into the shared keybinding table with Key_SetBinding.
 * The config cases have Key_WriteBindings write that table to a temporary file, rewind it and
 * compare the text read back. Each test starts with its own KeysFixture, which runs the key
 * start-up before any command is sent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/key_bindings.h"
#include "keys_fixture.h"

TEST(KeyBindings, BindShowsSetsAndRefuses) {
    KeysFixture keys;
    // The steps share one fixture, so their order matters: "bind q" prints +jump because the step
    // before it set that. Single characters keep their case (Q stays unbound), longer names do
    // not. An extra argument prints the usage and binds nothing, which the null entry for x
    // confirms.
    const struct {
        const char* command;
        const char* printed;
    } steps[] = {
        {"bind q\n", "\"q\" is not bound\n"},
        {"bind q +jump\n", ""},
        {"bind q\n", "\"q\" = \"+jump\"\n"},
        {"bind Q\n", "\"Q\" is not bound\n"},
        {"bind kp_enter \"echo hi\"\n", ""},
        {"bind KP_ENTER\n", "\"KP_ENTER\" = \"echo hi\"\n"},
        {"bind x a b\n", "bind <key> [command] : attach a command to a key\n"},
        {"bind\n", "bind <key> [command] : attach a command to a key\n"},
        {"bind nosuch a\n", "\"nosuch\" isn't a valid key\n"},
        {"unbind\n", "unbind <key> : remove commands from a key\n"},
        {"unbind nosuch\n", "\"nosuch\" isn't a valid key\n"},
        {"unbind q\n", ""},
        {"bind q\n", "\"q\" is not bound\n"},
    };
    for (const auto& step : steps) EXPECT_EQ(keys.Run(step.command), step.printed) << step.command;
    EXPECT_EQ(keybinding['x'], nullptr);
}

TEST(KeyBindings, BindlistCountsTheBoundKeysInOrder) {
    KeysFixture keys;
    keys.Run("bind MOUSE1 +attack\nbind a \"say hi\"\nbind b \"\"\n");
    // The list runs by key number, 97 before 200, not in the order of binding. The empty binding
    // of b is neither listed nor counted.
    EXPECT_EQ(keys.Run("bindlist\n"), "   a \"say hi\"\n   MOUSE1 \"+attack\"\n2 bindings\n");
    keys.Run("unbindall\n");
    EXPECT_EQ(keys.Run("bindlist\n"), "0 bindings\n");
}

TEST(KeyBindings, ABindingIsCutTo1023Characters) {
    KeysFixture keys;
    Key_SetBinding('k', std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(keybinding['k']), std::string(1023, 'x'));
}

TEST(KeyBindings, TheConfigLinesSkipEmptyAndUnsafeBindings) {
    KeysFixture keys;
    keys.Run("bind k \"impulse 1\"\nbind SPACE +jump\nbind b \"\"\n");
    Key_SetBinding(153, "kp numlock");
    // Written between quotes, this text would end at its own quote and leave quit behind as a
    // separate command, so the writer skips it and prints a message.
    Key_SetBinding('q', "say \"hi\";quit");
    Key_SetBinding('"', "echo");
    std::FILE* file = std::tmpfile();
    Key_WriteBindings(file);
    std::rewind(file);
    char text[512] = {};
    // Reading one byte less than the array holds leaves room for the terminator at the index fread
    // returns.
    text[std::fread(text, 1, sizeof(text) - 1, file)] = '\0';
    std::fclose(file);
    EXPECT_STREQ(text,
                 "unbindall\n"
                 "bind \"SPACE\" \"+jump\"\n"
                 "bind \"k\" \"impulse 1\"\n"
                 "bind \"<UNKNOWN KEYNUM>\" \"kp numlock\"\n");
    EXPECT_NE(keys.Output().find("The binding of q is not saved"), std::string::npos);
}

TEST(KeyBindings, UnbindallIsLeftOutWhenTheCvarIsZero) {
    KeysFixture keys;
    keys.Run("cfg_unbindall 0\nbind k +use\n");
    std::FILE* file = std::tmpfile();
    Key_WriteBindings(file);
    std::rewind(file);
    char text[128] = {};
    text[std::fread(text, 1, sizeof(text) - 1, file)] = '\0';
    std::fclose(file);
    EXPECT_STREQ(text, "bind \"k\" \"+use\"\n");
}
