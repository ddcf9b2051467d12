/*
 * Feeds presses, releases and typed text into the key events and checks where they end up: in a
 * queued command, the console line, the chat line, a menu hook or a capture. Key_Event only queues
 * the text of a binding; the fixture's Ran executes the queue and returns the probe lines, so
 * state driven by commands changes after Ran and not before. The current destination, the held
 * keys and the hook counters are globals that the cases set directly. The last two tests follow a
 * key on through the button commands to the forward speed of a move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/buttons.h"
#include "client/console_line.h"
#include "client/key_bindings.h"
#include "client/key_events.h"
#include "core/errors.h"
#include "core/move_command.h"
#include "keys_fixture.h"

using Lines = std::vector<std::string>;

TEST(KeyEvents, AHeldPlusBindingStartsOnceAndEndsOnRelease) {
    KeysFixture keys;
    keys.Run("bind a +probe\n");
    keys.Press('a');
    keys.Press('a');  // auto-repeat
    keys.Press('a');
    // The key number, 97 for a, is appended to the plus command and again to its minus command, so
    // a button can tell which key let go. The second release finds the key already up and queues
    // nothing.
    EXPECT_EQ(keys.Ran(), Lines{"+probe 97"});
    Key_Event('a', 0);
    Key_Event('a', 0);
    EXPECT_EQ(keys.Ran(), Lines{"-probe 97"});
}

TEST(KeyEvents, AReleaseEndsTheActionInEveryDestination) {
    KeysFixture keys;
    keys.Run("bind j +probe\nbind p probe\n");
    keys.Press('j');
    keys.Press('p');
    // The destination changes while both keys are down. The held action still gets its minus
    // command, the plain binding does nothing on release, and the menu is not told of releases.
    key_dest = KEYDEST_MENU;
    Key_Event('j', 0);
    Key_Event('p', 0);
    EXPECT_EQ(keys.Ran(), (Lines{"+probe 106", "probe ", "-probe 106"}));
    EXPECT_TRUE(hookcalls.menukeys.empty());
}

TEST(KeyEvents, PressesAreRoutedByTheKeyDestination) {
    // A forced-up console takes ordinary characters away from the game, but F1 and the backquote
    // still run their bindings. F1 also runs from the console and the menu; in the chat it does
    // not.
    const struct {
        keydest_t dest;
        bool forcedup;
        int key;
        Lines ran;
        std::vector<int> menukeys;
    } cases[] = {
        {KEYDEST_GAME, false, 'a', {"probe a"}, {}},  {KEYDEST_GAME, true, 'a', {}, {}},
        {KEYDEST_GAME, true, K_F1, {"probe f1"}, {}}, {KEYDEST_GAME, true, '`', {"probe backquote"}, {}},
        {KEYDEST_CONSOLE, false, 'a', {}, {}},        {KEYDEST_CONSOLE, false, K_F1, {"probe f1"}, {}},
        {KEYDEST_MENU, false, 'a', {}, {'a'}},        {KEYDEST_MENU, false, K_F1, {"probe f1"}, {}},
        {KEYDEST_MESSAGE, false, K_F1, {}, {}},
    };
    KeysFixture keys;
    keys.Run("bind a \"probe a\"\nbind F1 \"probe f1\"\nbind BACKQUOTE \"probe backquote\"\n");
    for (const auto& c : cases) {
        key_dest = c.dest;
        hookcalls.forcedup = c.forcedup;
        // The hook's list keeps growing, so it is emptied for each case; Ran empties its own.
        hookcalls.menukeys.clear();
        keys.Tap(c.key);
        EXPECT_EQ(keys.Ran(), c.ran) << c.dest << " " << c.key;
        EXPECT_EQ(hookcalls.menukeys, c.menukeys) << c.dest << " " << c.key;
    }
}

TEST(KeyEvents, RepeatsPassOutsideTheGame) {
    KeysFixture keys;
    key_dest = KEYDEST_CONSOLE;
    keys.Type("abc");
    // No release comes between these presses, so the second and third are repeats. All three must
    // erase for the line to return to its bare prompt.
    for (int i = 0; i < 3; i++) keys.Press(K_BACKSPACE);
    EXPECT_STREQ(historylines[historyedit], "]");
}

TEST(KeyEvents, AnUnboundMouseButtonHintsOnEveryFreshPress) {
    KeysFixture keys;
    keys.Press(K_MOUSE2);
    keys.Press(K_MOUSE2);
    Key_Event(K_MOUSE2, 0);
    keys.Press(K_MOUSE2);
    keys.Press('z');
    // The repeat of MOUSE2 stays silent and the press after its release prints again. The unbound
    // z prints nothing, since the hint is for mouse buttons here.
    EXPECT_EQ(keys.Output(), "MOUSE2 is unbound, hit F4 to set.\nMOUSE2 is unbound, hit F4 to set.\n");
}

TEST(KeyEvents, AltEnterTogglesFullScreenAndNothingElse) {
    KeysFixture keys;
    keys.Run("bind ENTER probe\n");
    key_dest = KEYDEST_CONSOLE;
    keys.Type("x");
    keys.Press(K_ALT);
    keys.Press(K_ENTER);
    // Enter is swallowed before it is marked as down, so its later release has nothing to end. The
    // typed x also stays on the line unsent.
    EXPECT_EQ(keyisdown[K_ENTER], 0);
    Key_Event(K_ENTER, 0);
    keys.Press(K_KP_ENTER);
    EXPECT_EQ(hookcalls.fullscreen, 2);
    EXPECT_STREQ(historylines[historyedit], "]x");
    EXPECT_EQ(keys.Ran(), Lines{});
}

TEST(KeyEvents, EscapeOpensTheMenuOrTheConsoleOrLeavesTheChat) {
    KeysFixture keys;
    keys.Tap(K_ESCAPE);
    EXPECT_EQ(hookcalls.togglemenu, 1);
    keys.Press(K_SHIFT);
    keys.Tap(K_ESCAPE);
    EXPECT_EQ(key_dest, KEYDEST_CONSOLE);
    // Shift has to be up again, or the following Escape would count as the console shortcut.
    Key_Event(K_SHIFT, 0);
    key_dest = KEYDEST_MESSAGE;
    keys.Type("hi");
    keys.Tap(K_ESCAPE);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    EXPECT_STREQ(chatline, "");
    key_dest = KEYDEST_MENU;
    keys.Tap(K_ESCAPE);
    EXPECT_EQ(hookcalls.menukeys, std::vector<int>{K_ESCAPE});
    // In the menu, Escape is handed on as an ordinary menu key, so the toggle count stays at 1.
    EXPECT_EQ(hookcalls.togglemenu, 1);
}

TEST(KeyEvents, DuringDemoPlaybackAConsoleKeyButTabOpensTheMenu) {
    KeysFixture keys;
    keys.Run("bind TAB probe\nbind a probe\nbind F2 probe\n");
    hookcalls.demo = true;
    keys.Tap('a');
    keys.Tap(K_TAB);
    keys.Tap(K_F1 + 1);
    EXPECT_EQ(hookcalls.togglemenu, 1);
    // The two lines come from TAB and F2. The press of a opened the menu and its binding did not
    // run.
    EXPECT_EQ(keys.Ran(), (Lines{"probe ", "probe "}));
}

TEST(KeyEvents, CaptureTakesTheNextPressOnly) {
    KeysFixture keys;
    keys.Run("bind a probe\n");
    key_capturing = true;
    // A release must not end the capture, or letting go of the key that started it would be taken
    // as the answer.
    Key_Event('a', 0);
    EXPECT_EQ(key_captured, -1);
    keys.Tap('a');
    keys.Type("c");
    EXPECT_EQ(key_captured, 'a');
    EXPECT_EQ(key_capturedcharacter, 'c');
    EXPECT_EQ(keys.Ran(), Lines{});
}

TEST(KeyEvents, ReleaseAllEndsEveryHeldAction) {
    KeysFixture keys;
    keys.Run("bind a +probe\nbind b +probe\n");
    keys.Press('b');
    keys.Press('a');
    // Throws away the two press lines so that the next call returns just the releases.
    keys.Ran();
    Key_ReleaseAll();
    // Keys are let go in number order, 97 before 98, although b was pressed first.
    EXPECT_EQ(keys.Ran(), (Lines{"-probe 97", "-probe 98"}));
    EXPECT_EQ(keyisdown['a'] + keyisdown['b'], 0);
}

TEST(KeyEvents, ABadDestinationIsFatal) {
    KeysFixture keys;
    key_dest = static_cast<keydest_t>(7);
    EXPECT_THROW(keys.Press('a'), SysError);
}

TEST(KeyEvents, TextInputIsWantedWhereTextGoes) {
    KeysFixture keys;
    EXPECT_FALSE(Key_WantsTextInput());
    hookcalls.forcedup = true;
    EXPECT_TRUE(Key_WantsTextInput());
    hookcalls.forcedup = false;
    for (keydest_t dest : {KEYDEST_CONSOLE, KEYDEST_MESSAGE}) {
        key_dest = dest;
        EXPECT_TRUE(Key_WantsTextInput());
    }
    key_dest = KEYDEST_MENU;
    EXPECT_FALSE(Key_WantsTextInput());
    key_capturing = true;
    EXPECT_TRUE(Key_WantsTextInput());
}

namespace {

// Building a move uses up the press and release edges of the frame, so two calls in a row can
// differ: after a tap the first gives 50 and the second 0.
float ForwardSpeed() {
    movecommand_t move;
    CL_BuildMoveFromButtons(move, vec3_t{}, true);
    return move.movevalues[0];
}

}  // namespace

TEST(KeyEvents, TwoKeysHoldOneButton) {
    KeysFixture keys;
    keys.Run("bind w +forward\nbind UPARROW +forward\nbind KP_UPARROW +forward\n");
    keys.Press('w');
    keys.Press(K_UPARROW);
    keys.Ran();
    // The result is dropped on purpose: the call spends the press edge, so the next reading is the
    // full 200 of a button held for the whole frame.
    ForwardSpeed();
    Key_Event('w', 0);
    keys.Ran();
    EXPECT_EQ(ForwardSpeed(), 200.0f);
    keys.Press('w');
    // A button remembers two keys. With w and the up arrow already down, this third one is refused
    // with a message.
    keys.Press(158);
    keys.Ran();
    EXPECT_EQ(keys.Output(), "Three keys down for a button!\n");
    Key_ReleaseAll();
    keys.Ran();
    ForwardSpeed();
    EXPECT_EQ(ForwardSpeed(), 0.0f);
}

TEST(KeyEvents, ATapWithinOneFrameMovesAQuarter) {
    KeysFixture keys;
    keys.Run("bind w +forward\n");
    keys.Tap('w');
    keys.Ran();
    // Pressed and released inside one frame counts as a quarter of 200. The next frame finds no
    // edges and the button up.
    EXPECT_EQ(ForwardSpeed(), 50.0f);
    EXPECT_EQ(ForwardSpeed(), 0.0f);
}
