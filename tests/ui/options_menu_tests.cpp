/*
 * Each test opens the options or keys menu with a console command, feeds it keys through
 * M_KeyEvent and checks the cvars, bindings, queued commands or drawn text that result. The menus
 * keep their cursor and grab state in globals, which the tests also write directly. Drawn text is
 * current only after Frame().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound.h"
#include "client/buttons.h"
#include "client/key_bindings.h"
#include "client/key_names.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "menu_fixture.h"
#include "render/render_cvars.h"
#include "ui/keys_menu.h"
#include "ui/menu.h"
#include "ui/options_menu.h"

namespace {

struct OptionsFixture : MenuFixture {
    OptionsFixture() {
        for (cvar_t* var : {&volume, &vid_gamma, &cl_alwaysrun, &cl_forwardspeed, &cl_backspeed})
            Cvar_RegisterVariable(var);
        Key_InitBindings();
        Run("menu_options\n");
        // Reading the output here throws away what the setup printed, so a later empty Output()
        // speaks for the test's own steps.
        Output();
    }

    // Writes the cursor instead of walking to the row. The key goes to whichever menu is open.
    void OnRow(int row, int key) {
        m_options_cursor = row;
        M_KeyEvent(key);
    }
};

constexpr int ROW_RESET = 2, ROW_BRIGHTNESS = 5, ROW_VOLUME = 9, ROW_ALWAYSRUN = 12, ROW_MOUSELOOK = 14,
              ROW_LOOKSTRAFE = 16;

}  // namespace

TEST(OptionsMenu, SlidersStepWithinTheirLimits) {
    OptionsFixture menus;
    // Less than one step below the limit: 0.95 + 0.1 would be 1.05, so the value has to stop at
    // exactly 1.
    Cvar_SetValue("volume", 0.95f);
    menus.OnRow(ROW_VOLUME, K_RIGHTARROW);
    EXPECT_EQ(volume.value, 1.0f);
    menus.OnRow(ROW_VOLUME, K_LEFTARROW);
    EXPECT_FLOAT_EQ(volume.value, 0.9f);
    menus.OnRow(ROW_BRIGHTNESS, K_RIGHTARROW);  // brighter is a lower gamma
    EXPECT_FLOAT_EQ(vid_gamma.value, 0.95f);
    menus.OnRow(ROW_BRIGHTNESS, K_ENTER);  // choosing a slider steps it to the right
    EXPECT_FLOAT_EQ(vid_gamma.value, 0.9f);
    EXPECT_EQ(menus.Sounds(),
              (std::vector<std::string>{"misc/menu3.wav", "misc/menu3.wav", "misc/menu3.wav", "misc/menu3.wav"}));
}

TEST(OptionsMenu, AlwaysRunCyclesThroughItsThreeStates) {
    OptionsFixture menus;
    // The steps build on each other: right goes from off to vanilla, korvathane and off again, and
    // left from off wraps back to korvathane.
    const struct {
        int key;
        float alwaysrun, forwardspeed, backspeed;
        const char* shown;
    } steps[] = {
        {K_RIGHTARROW, 0, 400, 400, "vanilla"},
        {K_RIGHTARROW, 1, 200, 200, "korvathane"},
        {K_RIGHTARROW, 0, 200, 200, "off"},
        {K_LEFTARROW, 1, 200, 200, "korvathane"},
    };
    for (const auto& s : steps) {
        menus.OnRow(ROW_ALWAYSRUN, s.key);
        EXPECT_EQ(cl_alwaysrun.value, s.alwaysrun) << s.shown;
        EXPECT_EQ(cl_forwardspeed.value, s.forwardspeed) << s.shown;
        EXPECT_EQ(cl_backspeed.value, s.backspeed) << s.shown;
        menus.Frame();
        EXPECT_EQ(menus.TextAt(32 + 8 * ROW_ALWAYSRUN, 220), s.shown);
    }
    // The label comes from the cvars, not from the last key. cl_backspeed is still 200 here, so
    // the forward speed alone is enough for "vanilla".
    menus.Run("cl_alwaysrun 0; cl_forwardspeed 300\n");
    menus.Frame();
    EXPECT_EQ(menus.TextAt(32 + 8 * ROW_ALWAYSRUN, 220), "vanilla");
}

TEST(OptionsMenu, WithoutTheVideoMenuTheCursorSkipsItsRow) {
    OptionsFixture menus;
    menus.OnRow(ROW_LOOKSTRAFE, K_DOWNARROW);
    EXPECT_EQ(m_options_cursor, 0);
    menus.OnRow(0, K_UPARROW);
    EXPECT_EQ(m_options_cursor, ROW_LOOKSTRAFE);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(32 + 8 * 16, 16).substr(0, 22), "            Lookstrafe");
    EXPECT_EQ(menus.TextAt(32 + 8 * 16, 220), "off");
    EXPECT_EQ(menus.TextAt(32 + 8 * 17, 16), "");

    // Setting the Draw hook is what makes row 17 exist for the cursor.
    video_menu_hooks.Draw = [] {};
    menus.OnRow(ROW_LOOKSTRAFE, K_DOWNARROW);
    EXPECT_EQ(m_options_cursor, 17);
}

TEST(OptionsMenu, MouseLookEndsItsLineAndResetAsksFirst) {
    OptionsFixture menus;
    Cmd_AddCommand("+mlook", [] {});
    menus.OnRow(ROW_MOUSELOOK, K_ENTER);
    // Appended right behind the menu's text: without a newline there the buffer would hold
    // "+mlookcoop 0".
    Cbuf_AddText("coop 0\n");
    EXPECT_EQ(menus.Queued(), "coop 0\n");  // "+mlook" ran as a line of its own
    EXPECT_EQ(menus.Output(), "");

    world.answer = false;
    menus.OnRow(ROW_RESET, K_ENTER);
    EXPECT_EQ(Cbuf_PendingSize(), 0);
    ASSERT_EQ(world.questions.size(), 1u);
    EXPECT_EQ(world.questions[0], "This will reset all controls\nand stored cvars. Continue? (y/n)\n");
    world.answer = true;
    menus.OnRow(ROW_RESET, K_ENTER);
    EXPECT_EQ(Cbuf_PendingSize(), static_cast<int>(std::string("resetcfg\nexec default.cfg\n").size()));
}

TEST(KeysMenu, ChoosingAnActionBindsTheNextKey) {
    OptionsFixture menus;
    menus.Run("menu_keys\n");
    M_KeyEvent(K_ENTER);  // row 0, "attack"
    EXPECT_TRUE(m_keys_grab);
    M_KeyEvent('k');
    EXPECT_FALSE(m_keys_grab);
    // Runs what the grab left in the command buffer before the binding is asked for.
    menus.Run("");
    EXPECT_EQ(menus.Run("bind k\n"), "\"k\" = \"+attack\"\n");

    M_KeyEvent(K_ENTER);
    M_KeyEvent(K_ESCAPE);  // ends the grab and binds nothing
    EXPECT_FALSE(m_keys_grab);
    EXPECT_EQ(Cbuf_PendingSize(), 0);
    // The grab used up the escape, so it did not also leave the menu.
    EXPECT_EQ(m_state, MENU_KEYS);
}

TEST(KeysMenu, AnActionListsThreeKeysByPrefixAndChoosingClearsThem) {
    OptionsFixture menus;
    // "+attackmore" begins with "+attack", so x counts as a key of row 0 as well.
    menus.Run("bind x +attackmore; bind ctrl +attack; bind mouse1 +attack; bind j +jump\n");
    menus.Run("menu_keys\n");
    menus.Frame();
    const int y = 48;
    EXPECT_EQ(menus.TextAt(y, 140).substr(0, 1), "x");
    // CTRL starts at 188 and takes 4 * 8 = 32 pixels, so the next "or" is at 188 + 32 + 8 = 228
    // and MOUSE1 follows 24 further on, at 252.
    const std::string expected[] = {
        "char 164 48 111",  // "or" in plain characters after the one-letter name
        "char 188 48 195",  // 'C' of CTRL in the alternate set
        "char 228 48 111",  // the second "or" after x and CTRL
        "char 252 48 205",  // 'M' of MOUSE1
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::find(menus.last_frame.begin(), menus.last_frame.end(), line), menus.last_frame.end()) << line;
    EXPECT_EQ(menus.TextAt(48 + 8 * 1, 140), "???");

    M_KeyEvent(K_ENTER);
    for (int key : {int{'x'}, int{K_CTRL}, int{K_MOUSE1}}) EXPECT_EQ(keybinding[key], nullptr) << key;
    EXPECT_STREQ(keybinding['j'], "+jump");

    // Ends the grab that K_ENTER began; otherwise K_BACKSPACE would be taken as the key to bind.
    M_KeyEvent(K_ESCAPE);
    m_keys_cursor = 3;
    M_KeyEvent(K_BACKSPACE);
    EXPECT_EQ(keybinding['j'], nullptr);
}
