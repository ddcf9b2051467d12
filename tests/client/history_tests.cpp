/*
 * Drives the console's line history through key presses and checks what is browsed, saved and
 * loaded. Enter feeds lines in, Browsed walks back through them, and history.txt in the fixture's
 * scratch folder carries text to and from the ring. The ring, its edit index and the cursor are
 * globals shared with the code under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/console_line.h"
#include "client/history.h"
#include "client/key_events.h"
#include "keys_fixture.h"

namespace {

void Enter(KeysFixture& keys, const char* text) {
    keys.Type(text);
    keys.Tap(K_ENTER);
}

// The non-empty history lines, oldest first, as browsing back finds them.
std::string Browsed(KeysFixture& keys) {
    std::string lines;
    // The walk normally ends when a tap leaves historybrowse where it was; the bound ends it even
    // if that never happens.
    for (int i = 0; i < HISTORY_LINES; i++) {
        const int before = historybrowse;
        keys.Tap(K_UPARROW);
        if (historybrowse == before) break;
        // The + 1 skips the "]" prompt, and adding in front turns newest-first browsing into
        // oldest-first text.
        lines = std::string(historylines[historyedit] + 1) + "\n" + lines;
    }
    return lines;
}

}  // namespace

TEST(History, EmptyLinesAndRepeatsAreNotWritten) {
    KeysFixture keys;
    key_dest = KEYDEST_CONSOLE;
    for (const char* line : {"a", "", "b", "b"}) Enter(keys, line);
    Key_WriteHistory();
    EXPECT_EQ(keys.scratch.Read("history.txt"), "a\nb\n");
}

TEST(History, AnEmptyRingWritesAnEmptyFile) {
    KeysFixture keys;
    Key_WriteHistory();
    EXPECT_TRUE(keys.scratch.Has("history.txt"));
    EXPECT_EQ(keys.scratch.Read("history.txt"), "");
}

// The 300 x's come back as 254 and 45, so one character is lost at the break, and a last line
// without a newline is dropped. The empty file comes last, showing that loading replaces the lines
// of the case before.
TEST(History, ReadingKeepsWholeLinesAndTheNewest63) {
    const struct {
        std::string file;
        std::string browsed;
    } cases[] = {
        {"one\r\ntwo\n\n\nthree\n", "one\ntwo\nthree\n"},
        {"one\ntwo without an end", "one\n"},
        {std::string(300, 'x') + "\n", std::string(254, 'x') + "\n" + std::string(45, 'x') + "\n"},
        {"", ""},
    };
    KeysFixture keys;
    key_dest = KEYDEST_CONSOLE;
    for (const auto& c : cases) {
        keys.scratch.Write("history.txt", c.file);
        Key_LoadHistory();
        EXPECT_EQ(Browsed(keys), c.browsed) << c.file;
    }
}

TEST(History, AHundredLinesLeaveTheNewest63) {
    KeysFixture keys;
    std::string file;
    std::string newest;
    for (int i = 0; i < 100; i++) {
        const std::string line = "line" + std::to_string(i) + "\n";
        file += line;
        if (i >= 37) newest += line;
    }
    keys.scratch.Write("history.txt", file);
    Key_LoadHistory();
    EXPECT_STREQ(historylines[historyedit], "]");
    Key_WriteHistory();
    EXPECT_EQ(keys.scratch.Read("history.txt"), newest);
}

TEST(History, AMissingFileLeavesAnEmptyHistory) {
    KeysFixture keys;
    Key_LoadHistory();
    EXPECT_EQ(historyedit, 0);
    EXPECT_EQ(linecursor, 1);
    for (const char* line : historylines) EXPECT_STREQ(line, "]");
}
