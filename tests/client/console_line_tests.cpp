/*
 * Drives the console's edit line, its history and the chat line through key and character events.
 * Key events go through Tap and Press, while Type delivers characters; the two are separate paths,
 * and key_dest decides where they end up. The tests then read the shared line, cursor and scroll
 * globals, the commands that ran and the console output. Edit returns the line with its "]"
 * prompt, so cursor positions count from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/completion.h"
#include "client/console_line.h"
#include "client/key_events.h"
#include "core/console.h"
#include "keys_fixture.h"

using Lines = std::vector<std::string>;

namespace {

struct ConsoleLine : KeysFixture {
    ConsoleLine() { key_dest = KEYDEST_CONSOLE; }
    void Enter(const char* text) {
        Type(text);
        Tap(K_ENTER);
    }
    std::string Edit() const { return historylines[historyedit]; }
    // Ctrl is held down around the tap and released afterwards, so that it does not affect later
    // keys.
    void WithCtrl(int key) {
        Press(K_CTRL);
        Tap(key);
        Key_Event(K_CTRL, 0);
    }
};

}  // namespace

TEST(ConsoleLine, EnterRunsTheLineAndKeepsItOnce) {
    ConsoleLine console;
    console.Enter("probe one");
    console.Enter("probe two");
    console.Enter("probe two");
    // The repeated command runs twice but takes one place in the history, as the second step up
    // shows.
    EXPECT_EQ(console.Ran(), (Lines{"probe one", "probe two", "probe two"}));
    EXPECT_EQ(console.Output(), "]probe one\n]probe two\n]probe two\n");
    EXPECT_EQ(console.Edit(), "]");
    console.Tap(K_UPARROW);
    EXPECT_EQ(console.Edit(), "]probe two");
    EXPECT_EQ(linecursor, 10);
    console.Tap(K_UPARROW);
    EXPECT_EQ(console.Edit(), "]probe one");
    console.Tap(K_UPARROW);
    // Stepping up from the oldest entry stays there.
    EXPECT_EQ(console.Edit(), "]probe one");
}

TEST(ConsoleLine, BrowsingForwardRestoresTheLineBeingTyped) {
    ConsoleLine console;
    console.Tap(K_UPARROW);
    console.Tap(K_DOWNARROW);
    EXPECT_EQ(console.Edit(), "]");
    EXPECT_EQ(historybrowse, historyedit);
    console.Enter("first");
    console.Enter("");
    console.Enter("second");
    console.Type("draft");
    console.Tap(K_UPARROW);
    console.Tap(K_UPARROW);  // past the empty line
    // The empty line entered between the two commands was not kept, so two steps reach "first".
    EXPECT_EQ(console.Edit(), "]first");
    console.Tap(K_DOWNARROW);
    EXPECT_EQ(console.Edit(), "]second");
    console.Tap(K_DOWNARROW);
    // The unfinished line survives the browsing and comes back with the cursor at its end.
    EXPECT_EQ(console.Edit(), "]draft");
    EXPECT_EQ(linecursor, 6);
}

TEST(ConsoleLine, TheRingKeepsTheNewest63Commands) {
    ConsoleLine console;
    for (int i = 0; i < 70; i++) console.Enter(("c" + std::to_string(i)).c_str());
    for (int i = 0; i < 70; i++) console.Tap(K_UPARROW);
    // Commands c0 to c69 were entered; the newest 63 start at c7, and further steps up stop there.
    EXPECT_EQ(console.Edit(), "]c7");
}

TEST(ConsoleLine, EditingKeysMoveTheCursorAndCutCharacters) {
    ConsoleLine console;
    console.Type("abcdef");
    console.Tap(K_HOME);
    console.Tap(K_DEL);
    console.Tap(K_RIGHTARROW);
    console.Tap(K_BACKSPACE);
    // The cursor is already right after the prompt, so this second backspace removes nothing.
    console.Tap(K_BACKSPACE);
    EXPECT_EQ(console.Edit(), "]cdef");
    EXPECT_EQ(linecursor, 1);
    console.Type("X");  // replaces the character under the cursor
    EXPECT_EQ(console.Edit(), "]Xdef");
    // Insert switches from replacing to inserting, so Y pushes "def" to the right.
    console.Tap(K_INS);
    console.Type("Y");
    EXPECT_EQ(console.Edit(), "]XYdef");
    console.Tap(K_END);
    console.Tap(K_LEFTARROW);
    console.Tap(K_DEL);
    // The first delete removed f and left the cursor at the end, so this one has nothing to cut.
    console.Tap(K_DEL);
    EXPECT_EQ(console.Edit(), "]XYde");
    EXPECT_EQ(linecursor, 5);
}

TEST(ConsoleLine, RightArrowAtTheEndRetypesThePreviousCommand) {
    ConsoleLine console;
    console.Enter("probe");
    console.Type("pr");
    console.Tap(K_RIGHTARROW);
    console.Tap(K_RIGHTARROW);
    // At the end of the line the arrow copies the character at the same position of the previous
    // command: "pr" gains "o" and "b". Once that command is used up, more presses add nothing.
    EXPECT_EQ(console.Edit(), "]prob");
    for (int i = 0; i < 5; i++) console.Tap(K_RIGHTARROW);
    EXPECT_EQ(console.Edit(), "]probe");
}

TEST(ConsoleLine, InsertingIntoAFullLineDropsItsLastCharacter) {
    ConsoleLine console;
    console.Type(std::string(254, 'a').c_str());
    // The prompt and 254 letters fill positions 0 to 254.
    console.Type("b");  // no room at position 255
    EXPECT_EQ(console.Edit(), "]" + std::string(254, 'a'));
    console.Tap(K_INS);
    console.Tap(K_HOME);
    console.Type("c");
    EXPECT_EQ(console.Edit(), "]c" + std::string(253, 'a'));
}

TEST(ConsoleLine, CtrlCDropsTheLineAndOnlyTextTypesCharacters) {
    ConsoleLine console;
    // A key event alone types nothing; text arrives through character events.
    console.Tap('c');
    EXPECT_EQ(console.Edit(), "]");
    console.Type("probe");
    console.WithCtrl('c');
    // The dropped line is echoed to the console but does not run.
    EXPECT_EQ(console.Output(), "]probe\n");
    EXPECT_EQ(console.Edit(), "]");
    EXPECT_EQ(console.Ran(), Lines{});
    console.Press(K_CTRL);
    // While Ctrl is held, typed characters do not reach the line.
    console.Type("x\x01\xC3\xA9");
    EXPECT_EQ(console.Edit(), "]");
}

TEST(ConsoleLine, PasteInsertsTheFirstLineAsFarAsItFits) {
    ConsoleLine console;
    hookcalls.clipboard = "one\ntwo";
    console.Type("[]");
    console.Tap(K_LEFTARROW);
    console.WithCtrl('v');
    // Pasting stops at the line break. The cursor goes from 2 to 5, past the three characters put
    // in.
    EXPECT_EQ(console.Edit(), "][one]");
    EXPECT_EQ(linecursor, 5);
    Key_ClearEditLine();
    console.Type(std::string(250, 'a').c_str());
    hookcalls.clipboard = "0123456789";
    console.Press(K_SHIFT);
    console.Tap(K_INS);
    // The prompt and 250 letters leave room for four characters before position 255.
    EXPECT_EQ(console.Edit(), "]" + std::string(250, 'a') + "0123");
    EXPECT_EQ(linecursor, 255);
    console.Tap(K_HOME);
    console.Tap(K_INS);  // the tail is cut so that the line still ends by position 255
    // The pasted ten characters stay whole and the old tail gives way: 1 + 10 + 244 makes 255.
    EXPECT_EQ(console.Edit(), "]0123456789" + std::string(244, 'a'));
    EXPECT_EQ(linecursor, 11);
}

TEST(ConsoleLine, PagingScrollsTheConsoleWithinItsText) {
    ConsoleLine console;
    con_totallines = 100;
    con_vislines = 20;
    console.Tap(K_PGUP);
    console.Tap(K_MWHEELUP);
    // A page key and a wheel step each scroll by 2 lines.
    EXPECT_EQ(con_backscroll, 4);
    for (int i = 0; i < 50; i++) console.Tap(K_PGUP);
    // The scroll stops at 79, which is 100 lines of text less the 20 visible and one more.
    EXPECT_EQ(con_backscroll, 79);
    console.Tap(K_PGDN);
    EXPECT_EQ(con_backscroll, 77);
    console.WithCtrl(K_END);
    EXPECT_EQ(con_backscroll, 0);
}

TEST(ConsoleLine, TabCompletesAndAnyOtherKeyEndsTheCycle) {
    ConsoleLine console;
    console.Type("bindl");
    console.Tap(K_TAB);
    EXPECT_EQ(console.Edit(), "]bindlist ");
    // Five backspaces take off the space and "list", leaving "bind".
    console.Tap(K_BACKSPACE);
    console.Tap(K_BACKSPACE);
    console.Tap(K_BACKSPACE);
    console.Tap(K_BACKSPACE);
    console.Tap(K_BACKSPACE);
    console.Tap(K_TAB);  // "bind" begins "bind" and "bindlist"
    EXPECT_EQ(console.Edit(), "]bind");
    EXPECT_STREQ(key_tabpartial, "bind");
    console.Tap(K_TAB);
    EXPECT_EQ(console.Edit(), "]bindlist");
    // Pressing Shift must not end the cycle, or Shift+Tab could not step back through it.
    console.Press(K_SHIFT);
    console.Tap(K_TAB);
    EXPECT_EQ(console.Edit(), "]bind");
    Key_Event(K_SHIFT, 0);
    console.Tap(K_LEFTARROW);
    EXPECT_STREQ(key_tabpartial, "");
}

TEST(ChatLine, EnterSaysTheTextAndEscapeDropsIt) {
    ConsoleLine console;
    key_dest = KEYDEST_MESSAGE;
    console.Type("hello");
    console.Tap(K_BACKSPACE);
    console.Tap(K_ENTER);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    key_dest = KEYDEST_MESSAGE;
    chatteam = true;
    console.Type("\"team\"");
    console.Tap(K_ENTER);
    // Quotes in the text stay as typed when it has no semicolon. Reading the list also empties it,
    // which the last check of this test relies on.
    EXPECT_EQ(console.Ran(), (Lines{"say \"hell\"", "say_team \"\"team\"\""}));
    key_dest = KEYDEST_MESSAGE;
    console.Type(std::string(300, 'x').c_str());
    // Chat text stops at 255 characters; the rest of the 300 is dropped.
    EXPECT_EQ(chatlength, 255);
    console.Tap(K_ESCAPE);
    EXPECT_EQ(chatlength, 0);
    EXPECT_EQ(console.Ran(), Lines{});
}

TEST(ChatLine, AQuoteCannotEndTheQuotingBeforeASemicolon) {
    ConsoleLine console;
    key_dest = KEYDEST_MESSAGE;
    console.Type("hi\";probe x;\"");
    console.Tap(K_ENTER);
    // With a semicolon in the text, double quotes become single ones. Otherwise the quote after
    // "hi" would close the argument and "probe x" would run as a command of its own.
    EXPECT_EQ(console.Ran(), Lines{"say \"hi';probe x;'\""});
}

TEST(ConsoleCommands, ToggleconsoleAndMessagemode) {
    ConsoleLine console;
    console.Type("half typed");
    console.Run("toggleconsole\n");
    // With no game to return to, leaving the console opens the main menu, and the half-typed line
    // is cleared.
    EXPECT_EQ(hookcalls.menumain, 1);
    EXPECT_EQ(console.Edit(), "]");
    key_dest = KEYDEST_GAME;
    console.Run("toggleconsole\n");
    EXPECT_EQ(key_dest, KEYDEST_CONSOLE);
    hookcalls.connected = true;
    console.Run("toggleconsole\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    console.Run("messagemode2\n");
    EXPECT_EQ(key_dest, KEYDEST_MESSAGE);
    EXPECT_TRUE(chatteam);
    key_dest = KEYDEST_GAME;
    hookcalls.demo = true;
    console.Run("messagemode\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    // During a demo messagemode is ignored: neither the key destination nor the team flag from
    // messagemode2 changes.
    EXPECT_TRUE(chatteam);
}

TEST(ConsoleLine, TypedTextReachesTheLineOnlyWhereTextGoes) {
    ConsoleLine console;
    key_dest = KEYDEST_GAME;
    console.Type("lost");
    // A console forced to cover the screen takes text even while the keys belong to the game.
    hookcalls.forcedup = true;
    console.Type("kept");
    key_dest = KEYDEST_MENU;
    console.Type("m");
    EXPECT_EQ(console.Edit(), "]kept");
    // The menu gets its text first, even though the console is still marked as forced up.
    EXPECT_EQ(hookcalls.menutext, "m");
}
