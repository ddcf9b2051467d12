/*
 * Opens menus by console command, steers them with key presses and typed characters, and checks
 * three results: the text they queued, where m_state and key_dest ended up, and the lines a frame
 * drew. Most questions are answered at once by world.answer; the last two tests bring in
 * SCR_ModalMessage itself, with a poll and a sleep of their own. Cursors, m_state and key_dest are
 * globals, so tests that loop over cases on one fixture put back what the previous case changed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/console_line.h"
#include "client/key_events.h"
#include "client/key_names.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "menu_fixture.h"
#include "platform/clock.h"
#include "ui/main_menu.h"
#include "ui/menu.h"
#include "ui/menu_hooks.h"
#include "ui/modal_message.h"
#include "ui/quit_menu.h"
#include "ui/save_menus.h"

namespace {

// Compares whole lines, so the right picture at another position does not match.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(Menus, NewGameWithoutAServerQueuesTheStartMap) {
    MenuFixture menus;
    menus.Run("menu_main\n");
    // The first Enter opens the single player menu, the second picks New Game in it.
    M_KeyEvent(K_ENTER);
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "maxplayers 1\ndeathmatch 0\ncoop 0\nmap start\n");
    EXPECT_TRUE(world.questions.empty());
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    EXPECT_TRUE(menus.Frame().empty());  // the keys went to the game, so nothing more is drawn
}

TEST(Menus, NewGameInARunningGameAsksFirst) {
    MenuFixture menus;
    world.server_active = true;
    menus.Run("menu_main\n");
    M_KeyEvent(K_ENTER);

    // A refusal must leave everything as it was: nothing queued, the menu still open and still
    // holding the keys.
    world.answer = false;
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "");
    EXPECT_EQ(key_dest, KEYDEST_MENU);
    EXPECT_EQ(m_state, MENU_SINGLEPLAYER);
    ASSERT_EQ(world.questions.size(), 1u);
    EXPECT_EQ(world.questions[0], "Are you sure you want to\nstart a new game?\n");

    world.answer = true;
    // The cursor is still on New Game after the refusal, so one key is enough, and the keypad's
    // Enter counts as Enter. With a server running, a disconnect is queued ahead of the settings.
    M_KeyEvent(K_KP_ENTER);
    EXPECT_EQ(menus.Queued(), "disconnect\nmaxplayers 1\ndeathmatch 0\ncoop 0\nmap start\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);
}

TEST(Menus, TheLoadMenuListsTheSaveSlots) {
    MenuFixture menus;
    // The comment as the save command writes it, with line ends of either kind.
    menus.scratch.Write("s3.sav", "5\r\nOuter_Keep____________kills:__3/_25____\r\nrest of the game\r\n");
    menus.scratch.Write("s4.sav", "5\nA_very_long_comment_that_goes_on_far_past_the_slot_width_x\n");
    menus.scratch.Write("s5.sav", "5\n");                    // no comment line
    menus.scratch.Write("s6.sav", "version\nLevel_name\n");  // no version number
    menus.scratch.Write("s7.sav", "4\nOlder_version\n");     // the version is not compared
    menus.Run("menu_load\n");
    menus.Frame();

    // Slot n is drawn at y = 32 + 8n, so slot 3 is at 56. Underscores come back as spaces, the
    // carriage return is dropped, and the text stops at 39 characters, which cuts the long comment
    // in slot 4 after "far pa".
    EXPECT_EQ(menus.TextAt(32 + 8 * 3, 16), "Outer Keep            kills:  3/ 25    ");
    EXPECT_EQ(menus.TextAt(32 + 8 * 4, 16), "A very long comment that goes on far pa");
    EXPECT_EQ(menus.TextAt(32 + 8 * 7, 16), "Older version");
    // Slots 5 and 6 have a file that cannot be read as a save, the others have no file; both kinds
    // show as unused and cannot be loaded.
    for (int slot : {0, 1, 2, 5, 6, 8, 19}) {
        EXPECT_EQ(menus.TextAt(32 + 8 * slot, 16), "--- UNUSED SLOT ---") << slot;
        EXPECT_FALSE(m_slot_loadable[slot]) << slot;
    }
    // Centred from the recorder's fixed picture width: (320 - 144) / 2 = 88.
    EXPECT_TRUE(Has(menus.last_frame, "pic 88 4 gfx/p_load.lmp"));

    M_KeyEvent(K_ENTER);  // slot 0 is unused
    EXPECT_EQ(menus.Queued(), "");
    EXPECT_EQ(m_state, MENU_LOAD);
    EXPECT_EQ(world.plaques, 0);

    for (int i = 0; i < 3; i++) M_KeyEvent(K_DOWNARROW);
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "load s3\n");
    EXPECT_EQ(world.plaques, 1);
    EXPECT_EQ(m_state, MENU_NONE);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
}

TEST(Menus, TheSaveMenuOpensOnlyInALocalSinglePlayerGame) {
    // Each of the first three cases breaks one condition: no server, an intermission, more than
    // one client slot. The last meets all three and is the one that opens the menu.
    const struct {
        bool server_active, intermission;
        int maxclients;
        bool opens;
    } cases[] = {{false, false, 1, false}, {true, true, 1, false}, {true, false, 4, false}, {true, false, 1, true}};
    MenuFixture menus;
    for (const auto& c : cases) {
        // Starts each case from the game with no menu, so that a menu left open by another case
        // cannot pass for one opened now.
        key_dest = KEYDEST_GAME;
        m_state = MENU_NONE;
        world.server_active = c.server_active;
        world.intermission = c.intermission;
        world.maxclients = c.maxclients;
        menus.Run("menu_save\n");
        EXPECT_EQ(m_state == MENU_SAVE, c.opens) << c.server_active << c.intermission << c.maxclients;
        EXPECT_EQ(key_dest == KEYDEST_MENU, c.opens);
    }
}

TEST(Menus, SavingQueuesTheChosenSlotEvenOverAUsedOne) {
    MenuFixture menus;
    // The save menu refuses to open without a running server; the other conditions hold by the
    // defaults of `world`.
    world.server_active = true;
    menus.scratch.Write("s19.sav", "5\nSome_level\n");
    menus.Run("menu_save\n");
    M_KeyEvent(K_UPARROW);  // from slot 0 round to 19
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(menus.Queued(), "save s19\n");
    EXPECT_EQ(m_state, MENU_NONE);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
}

TEST(Menus, CursorsWrapAndEachMoveSounds) {
    MenuFixture menus;
    // The ranges show in the wraps: five main rows (0 to 4), three single player rows and twenty
    // slots. In the load menu left and right move the cursor as up and down do.
    const struct {
        const char* command;
        int* cursor;
        int key;
        int from, to;
    } cases[] = {
        {"menu_main\n", &m_main_cursor, K_UPARROW, 0, 4},
        {"menu_main\n", &m_main_cursor, K_DOWNARROW, 4, 0},
        {"menu_singleplayer\n", &m_single_cursor, K_UPARROW, 0, 2},
        {"menu_singleplayer\n", &m_single_cursor, K_DOWNARROW, 1, 2},
        {"menu_load\n", &m_load_cursor, K_DOWNARROW, 19, 0},
        {"menu_load\n", &m_load_cursor, K_RIGHTARROW, 19, 0},
        {"menu_load\n", &m_load_cursor, K_LEFTARROW, 0, 19},
        {"menu_load\n", &m_load_cursor, K_UPARROW, 5, 4},
    };
    for (const auto& c : cases) {
        menus.Run(c.command);
        *c.cursor = c.from;
        // Throws away sounds collected so far, so that the check after the key sees that key's
        // sound alone.
        menus.Sounds();
        M_KeyEvent(c.key);
        EXPECT_EQ(*c.cursor, c.to) << c.command << c.key;
        EXPECT_EQ(menus.Sounds(), std::vector<std::string>{"misc/menu1.wav"}) << c.command << c.key;
    }
}

TEST(Menus, HelpPagesTurnRoundAndSoundInTheNextFrame) {
    MenuFixture menus;
    menus.Run("help\n");
    menus.Frame();
    EXPECT_TRUE(Has(menus.last_frame, "pic 0 0 gfx/help0.lmp"));
    // Six pages, 0 to 5: left from 0 gives 5, right from 5 gives 0, and up, which also turns
    // forward, gives 1.
    M_KeyEvent(K_LEFTARROW);
    EXPECT_EQ(m_help_page, 5);
    M_KeyEvent(K_RIGHTARROW);
    M_KeyEvent(K_UPARROW);
    EXPECT_EQ(m_help_page, 1);
    // The page sound is asked for while drawing, so it appears among the frame's lines and not in
    // Sounds(). Three page turns before this frame still give one sound.
    const std::vector<std::string> frame = menus.Frame();
    EXPECT_TRUE(Has(frame, "pic 0 0 gfx/help1.lmp"));
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "sound misc/menu2.wav"), 1);
    EXPECT_FALSE(Has(menus.Frame(), "sound misc/menu2.wav"));  // played once only
    M_KeyEvent(K_ESCAPE);
    EXPECT_EQ(m_state, MENU_MAIN);
}

TEST(Menus, AFrameFadesTheGameAndDrawsThePictureMenu) {
    MenuFixture menus;
    // With no menu open a frame draws nothing, not even the fade.
    EXPECT_TRUE(menus.Frame().empty());
    menus.Run("menu_main\n");
    m_main_cursor = 2;
    const std::vector<std::string> frame = menus.Frame();
    ASSERT_GE(frame.size(), 6u);
    EXPECT_EQ(frame[0], "fade");
    EXPECT_EQ(frame[1], "canvas 3");
    EXPECT_EQ(frame[2], "pic 16 4 gfx/kplaque.lmp");
    EXPECT_EQ(frame[3], "pic 88 4 gfx/ttl_main.lmp");
    EXPECT_EQ(frame[4], "pic 72 32 gfx/mainmenu.lmp");
    // Rows are 20 apart, so row 2 is at 32 + 2 x 20 = 72. The comparison stops at the first letter
    // of the path because the dot's picture changes as it spins.
    EXPECT_EQ(frame[5].substr(0, 11), "pic 54 72 g");  // the spinning dot beside row 2
    EXPECT_EQ(frame.back(), "sound misc/menu2.wav");
}

TEST(Menus, EscapeAndToggleOpenAndCloseTheMainMenu) {
    MenuFixture menus;
    // The toggle has three outcomes, checked in turn: from the game it opens the main menu, from
    // another menu it goes to the main menu, and from the main menu it returns to the game.
    M_ToggleMenu_f();
    EXPECT_EQ(key_dest, KEYDEST_MENU);
    EXPECT_EQ(m_state, MENU_MAIN);
    menus.Run("help\n");
    menus.Run("togglemenu\n");  // from another menu it goes to the main menu, not to the game
    EXPECT_EQ(m_state, MENU_MAIN);
    EXPECT_EQ(key_dest, KEYDEST_MENU);
    menus.Run("togglemenu\n");
    EXPECT_EQ(m_state, MENU_NONE);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    // Going back to the game must capture the mouse again.
    EXPECT_GE(world.mouse_captures, 1);
}

TEST(Menus, TheMainMenuStopsTheAttractLoopAndBackingOutResumesIt) {
    // The saved position comes back in all three cases, but the next demo starts only when
    // startdemos is set and the client is not connected.
    const struct {
        bool startdemos, connected;
        int next_demos;
    } cases[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}};
    MenuFixture menus;
    for (const auto& c : cases) {
        // The menu must be entered from the game for the position to be saved, so each case begins
        // there with the loop at 2.
        key_dest = KEYDEST_GAME;
        world.next_demos = 0;
        world.demo_position = 2;
        world.startdemos = c.startdemos;
        world.connected = c.connected;
        menus.Run("menu_main\n");
        EXPECT_EQ(world.demo_position, -1);
        // Saving again here would store the -1 set by the first opening, and Escape would then
        // restore -1 in place of 2.
        menus.Run("menu_main\n");  // opening it again from inside the menus keeps the saved position
        M_KeyEvent(K_ESCAPE);
        EXPECT_EQ(world.demo_position, 2);
        EXPECT_EQ(world.next_demos, c.next_demos) << c.startdemos << c.connected;
        EXPECT_EQ(m_state, MENU_NONE);
    }
}

TEST(Menus, QuitWithoutTheCompatibilityModeEndsAtTheNextFrame) {
    MenuFixture menus;
    ombrmode = false;
    menus.Run("menu_main\n");
    // Up from the first row wraps to Quit, the last. Enter only switches to the quit state, so no
    // disconnect has happened yet.
    M_KeyEvent(K_UPARROW);
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(m_state, MENU_QUIT);
    EXPECT_EQ(world.disconnects, 0);
    // Drawing the quit state does the work: it moves the keys to the console, disconnects, shuts
    // the server down and then quits, which reaches the test as a SysQuit exception.
    EXPECT_THROW(menus.Frame(), SysQuit);
    EXPECT_EQ(key_dest, KEYDEST_CONSOLE);
    EXPECT_EQ(world.disconnects, 1);
    EXPECT_EQ(world.shutdowns, 1);
}

TEST(Menus, TheQuitPromptAsksInTheCompatibilityMode) {
    MenuFixture menus;
    ombrmode = true;
    menus.Run("menu_main\n");
    menus.Run("menu_quit\n");
    EXPECT_TRUE(M_WantsTextInput());
    const std::vector<std::string> frame = menus.Frame();
    EXPECT_TRUE(Has(frame, "pic 72 32 gfx/mainmenu.lmp"));  // the menu it came from, behind the box
    // The menu behind and the prompt are both drawn in this frame, but the game is darkened once.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "fade"), 1);
    EXPECT_TRUE(Has(frame, "pic 80 76 gfx/box_tl.lmp"));
    EXPECT_EQ(menus.TextAt(88), "Halvern 1.13.0");
    // Code 200 is 'H' (72) plus 128.
    EXPECT_TRUE(Has(frame, "char 104 88 200"));  // (40 - 14) x 4, in the alternate set
    EXPECT_EQ(menus.TextAt(104), "Press y to quit");

    M_KeyEvent('y');  // keys do not answer, only typed characters do
    EXPECT_EQ(m_state, MENU_QUIT);
    M_TextInput('N');
    EXPECT_EQ(m_state, MENU_MAIN);
    EXPECT_EQ(key_dest, KEYDEST_MENU);

    key_dest = KEYDEST_GAME;
    m_state = MENU_NONE;
    menus.Run("menu_quit\n");
    M_KeyEvent(K_ESCAPE);  // opened from the game, it goes back to the game
    EXPECT_EQ(m_state, MENU_NONE);
    EXPECT_EQ(key_dest, KEYDEST_GAME);

    menus.Run("menu_quit\n");
    // The typed 'Y' quits inside the call, without waiting for a frame. The counts of 1 below also
    // show that the two refusals before it disconnected nothing.
    EXPECT_THROW(M_TextInput('Y'), SysQuit);
    EXPECT_EQ(world.disconnects, 1);
    EXPECT_EQ(world.shutdowns, 1);
}

TEST(Menus, TheTextBoxFramesItsLines) {
    MenuFixture menus;
    ombrmode = true;
    key_dest = KEYDEST_GAME;
    menus.Run("menu_quit\n");
    const std::vector<std::string> frame = menus.Frame();
    // The title's 14 characters give a width of 18 at x (38 - 18) x 4: a left column, nine middle columns of 16
    // pixels and a right column, around four lines.
    const char* expected[] = {
        "pic 80 76 gfx/box_tl.lmp",    "pic 80 84 gfx/box_ml.lmp",  "pic 80 108 gfx/box_ml.lmp",
        "pic 80 116 gfx/box_bl.lmp",   "pic 88 76 gfx/box_tm.lmp",  "pic 88 84 gfx/box_mm.lmp",
        "pic 88 92 gfx/box_mm2.lmp",   "pic 88 116 gfx/box_bm.lmp", "pic 216 76 gfx/box_tm.lmp",
        "pic 216 108 gfx/box_mm2.lmp", "pic 232 76 gfx/box_tr.lmp", "pic 232 108 gfx/box_mr.lmp",
        "pic 232 116 gfx/box_br.lmp",
    };
    // The middle columns start at x 88, 104 and so on to 216, and the right edge follows at 232.
    // The four lines are at y 84, 92, 100 and 108, between the top at 76 and the bottom at 116;
    // the first uses box_mm and the later ones box_mm2.
    for (const char* line : expected) EXPECT_TRUE(Has(frame, line)) << line;
    EXPECT_FALSE(Has(frame, "pic 232 76 gfx/box_tm.lmp"));
    EXPECT_FALSE(Has(frame, "pic 88 100 gfx/box_mm.lmp"));
    EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](const std::string& l) { return l.ends_with("box_tm.lmp"); }),
              9);
    EXPECT_FALSE(Has(frame, "fade") &&
                 Has(frame, "pic 72 32 gfx/mainmenu.lmp"));  // opened from the game: no menu behind
}

namespace {

// What the question box's poll delivers: a typed character, or else a pressed key.
struct modalpress_t {
    // Null when no character is typed.
    const char* text;
    // Negative when no key is pressed; 0 would be sent as a key.
    int key;
};
modalpress_t modal_press;
// The time in seconds that the timeout test feeds to the clock. It is at file level so that
// captureless lambdas can reach it.
double modal_clock = 0;

// Called by the question box while it waits. The key goes down and up again in one poll, so it is
// not left held.
void DeliverPress() {
    if (modal_press.text) Key_TextEvent(modal_press.text);
    if (modal_press.key >= 0) {
        Key_Event(modal_press.key, 1);
        Key_Event(modal_press.key, 0);
    }
}

}  // namespace

TEST(Menus, NewGameInARunningGameIsAnsweredByTheNextKey) {
    const struct {
        modalpress_t press;
        const char* queued;
    } cases[] = {
        {{"n", -1}, ""},
        {{"N", -1}, ""},
        {{nullptr, K_ESCAPE}, ""},
        {{nullptr, 248}, ""},  // the controller's B button
        {{"y", -1}, "disconnect\nmaxplayers 1\ndeathmatch 0\ncoop 0\nmap start\n"},
        {{"Y", -1}, "disconnect\nmaxplayers 1\ndeathmatch 0\ncoop 0\nmap start\n"},
        {{nullptr, 247}, "disconnect\nmaxplayers 1\ndeathmatch 0\ncoop 0\nmap start\n"},  // the A button
    };
    MenuFixture menus;
    // Replaces the fixed answer of `world`, which the next fixture's constructor puts back. The
    // poll delivers the press and the sleep does nothing, so the box has to be answered by that
    // press.
    menu_hooks.ModalMessage = SCR_ModalMessage;
    modal_input = {DeliverPress, [](int) {}};
    world.server_active = true;
    for (const auto& c : cases) {
        // Set before the keys, because the second Enter does not return until the box has been
        // answered.
        modal_press = c.press;
        key_dest = KEYDEST_GAME;
        menus.Run("menu_main\n");
        M_KeyEvent(K_ENTER);
        M_KeyEvent(K_ENTER);
        const bool yes = c.queued[0] != 0;
        EXPECT_EQ(menus.Queued(), c.queued) << (c.press.text ? c.press.text : "key");
        EXPECT_EQ(key_dest, yes ? KEYDEST_GAME : KEYDEST_MENU);
        // The box must give up its hold on the keyboard whatever the answer, or later keys would
        // not reach the menus.
        EXPECT_FALSE(key_capturing);
        EXPECT_EQ(m_state, MENU_SINGLEPLAYER);  // New Game leaves the menu state as it was
    }
}

TEST(Menus, AQuestionWithATimeoutAnswersNoWhenItRunsOut) {
    MenuFixture menus;
    modal_clock = 100;
    Sys_SetClock([] { return modal_clock; });
    // Time moves only when the box sleeps, so the test needs no real waiting, and a wait without
    // sleeping would never end.
    modal_input = {[] { Key_TextEvent("x"); },  // other characters do not answer
                   [](int milliseconds) { modal_clock += milliseconds / 1000.0; }};
    EXPECT_FALSE(SCR_ModalMessage("Continue? (y/n)\n", 1));
    // The wait starts at 100 and lasts 1 second, so it ends just past 101; the upper bound keeps
    // the overshoot below a tenth of a second.
    EXPECT_GT(modal_clock, 101);
    EXPECT_LT(modal_clock, 101.1);
    // Removes the test clock, which would otherwise stand still for the tests that follow.
    Sys_SetClock(nullptr);
}
