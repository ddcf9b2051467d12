/*
 * Drives the video menu with console commands and key events, then checks its working values, the
 * cvars and the drawn text. The fixture fills the mode lists and cvars before it initialises and
 * opens the menu; each test then places the cursor on a row and sends keys. Some rows set a cvar
 * at once, while others hold a working value until the apply row is entered.
 */
#include <gtest/gtest.h>

#include "client/key_names.h"
#include "client/window_modes.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "menu_fixture.h"
#include "render/render_cvars.h"
#include "ui/menu.h"
#include "ui/video_menu.h"

namespace {

struct VideoMenuTest : testing::Test {
    VideoMenuTest() {
        for (cvar_t* var : {&vid_width, &vid_height, &vid_bpp, &vid_refreshrate, &vid_fullscreen, &vid_vsync, &vid_fsaa,
                            &vid_fsaamode, &vid_filter, &vid_anisotropic, &r_scale, &host_maxfps})
            Cvar_RegisterVariable(var);
        vid_display_modes = {{640, 480, 60, 32}, {640, 480, 75, 32}, {800, 600, 60, 16}, {800, 600, 60, 24}};
        vid_menu_resolutions = {{640, 480}, {800, 600}};
        menus.Run("vid_width 640; vid_height 480; vid_bpp 32; vid_refreshrate 60; vid_fullscreen 1\n");
        VID_MenuInit();
        menus.Run("menu_video\n");
    }
    void Row(int row) { video_menu.cursor = row; }

    MenuFixture menus;
};

}  // namespace

// A cap between two tens moves past the nearer one on the left: 72 becomes 60, not 70, but 80 on
// the right.
TEST_F(VideoMenuTest, TheFrameCapStepsByTensWithinItsRange) {
    const struct {
        int cap;
        int key;
        int result;
    } cases[] = {{72, K_LEFTARROW, 60}, {72, K_RIGHTARROW, 80}, {995, K_RIGHTARROW, 1000}, {5, K_LEFTARROW, 0}};
    Row(5);
    for (const auto& c : cases) {
        video_menu.maxfps = c.cap;
        M_KeyEvent(c.key);
        EXPECT_EQ(video_menu.maxfps, c.result) << c.cap;
    }
    // The last case left the cap at 0, which is drawn as text. Rows are 8 apart from 48, so row 5
    // is at 88.
    menus.Frame();
    EXPECT_EQ(menus.TextAt(88, 184), "no limit");
}

TEST_F(VideoMenuTest, WithoutExclusiveModeFullScreenTogglesOnAndOff) {
    Row(3);
    M_KeyEvent(K_LEFTARROW);
    EXPECT_EQ(vid_fullscreen.value, 0);
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(vid_fullscreen.value, 1);
}

TEST_F(VideoMenuTest, ANewResolutionTakesItsOwnFirstDepthAndRate) {
    Row(0);
    M_KeyEvent(K_LEFTARROW);  // left steps forward through the list
    EXPECT_EQ(vid_width.value, 800);
    EXPECT_EQ(vid_bpp.value, 16);
    // 800x600 is listed with 16 and 24 bits, hence two depths, and the first listed is taken in
    // place of the old 32.
    EXPECT_EQ(video_menu.bpp_count, 2);
    Row(1);
    M_KeyEvent(K_LEFTARROW);
    EXPECT_EQ(vid_bpp.value, 24);
    menus.Frame();
    EXPECT_EQ(menus.TextAt(48, 184), "800x600");
    EXPECT_EQ(menus.TextAt(48, 16).substr(0, 18), "        Video mode");
}

TEST_F(VideoMenuTest, EscapeDropsWorkingValuesAndApplyWritesThem) {
    Row(8);
    M_KeyEvent(K_RIGHTARROW);
    EXPECT_EQ(video_menu.scale, 2);
    Row(6);
    M_KeyEvent(K_RIGHTARROW);  // a cvar row: set at once
    M_KeyEvent(K_ESCAPE);
    EXPECT_EQ(m_state, MENU_OPTIONS);
    EXPECT_EQ(r_scale.value, 1);
    EXPECT_EQ(vid_fsaa.value, 2);

    // Opening the menu again reloads the working scale from the cvar, so the abandoned 2 is gone.
    menus.Run("menu_video\n");
    EXPECT_EQ(video_menu.scale, 1);
    Row(8);
    M_KeyEvent(K_RIGHTARROW);
    Row(15);
    M_KeyEvent(K_ENTER);
    EXPECT_EQ(r_scale.value, 2);
    EXPECT_EQ(m_state, MENU_NONE);
}
