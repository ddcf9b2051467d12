#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/console_line.h"
#include "client/key_events.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/wad.h"
#include "kit/picture.h"
#include "kit/wad.h"
#include "render/frame.h"
#include "render/hooks.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/screen_state.h"
#include "render/screenshot.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"
#include "render/vulkan_harness.h"
#include "support/core_fixture.h"
#include "ui/console_draw.h"
#include "ui/screen.h"

namespace {

constexpr uint32_t TEXT = 0xC8C8C8;  // every character is a solid square of palette entry 200
constexpr uint32_t BACKGROUND = 0x5A5A5A;

// A 320 x 240 console over a palette whose entry i is (i, i, i), so that a pixel tells text from background.
struct ConsoleScreen {
    ConsoleScreen() {
        WriteGreyGraphics(harness.scratch, DrawLumps());
        harness.scratch.Write("ux1/gfx/conback.lmp", kit::PictureBytes(kit::Picture(32, 32, 90)));
        harness.StartWithWad(core);
        Draw_Init();
        Con_Init();
        vid.conwidth = 320;
        vid.conheight = 240;
        Con_CheckResize(vid.conwidth, vid.height);
        std::strcpy(historylines[historyedit], "]ab");
        linecursor = 3;
        con_version_text = "v1";
        vulkan_globals.color_clear_value = {0, 0, 0, 1};
        Cmd_AddCommand("screenshot", SCR_ScreenShot_f);
    }

    // One frame of the console alone, read back through a screenshot of it.
    void Draw() {
        render_hooks.UpdateScreen = DrawConsoleFrame;
        Shoot();
    }
    void Shoot() {
        core.Output();
        const std::string output = core.Run("screenshot");
        ASSERT_EQ(output.rfind("Wrote ", 0), 0u) << output;
        const std::string name = "ux1/" + output.substr(6, output.size() - 7);
        unsigned width = 0, height = 0;
        shot.clear();  // the decoder appends
        ASSERT_EQ(lodepng::decode(shot, width, height, (harness.scratch.path / name).string()), 0u);
        ASSERT_EQ(width, 320u);
        ASSERT_EQ(height, 240u);
    }
    uint32_t Pixel(int x, int y) const {
        const unsigned char* p = &shot[(y * 320 + x) * 4];
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }

    static void DrawConsoleFrame() { ASSERT_TRUE(DrawOverClearedScene(SCR_DrawConsole)); }

    std::vector<unsigned char> shot;
    VulkanHarness harness;
    CoreFixture core;
};

}  // namespace

TEST(ConsoleDraw, TheFullConsoleShowsTheNewestLinesTheEditLineAndTheVersion) {
    ConsoleScreen screen;
    Con_Printf("zero\none\ntwo\nthree\n");
    scr_con_current = 240;
    scr_con_forcedup = true;
    screen.Draw();
    // From the bottom: the version, the edit line, then "three", which stays the line being written until more
    // text comes, "two" and "one".
    EXPECT_EQ(screen.Pixel(3, 210), BACKGROUND);
    EXPECT_EQ(screen.Pixel(10, 202), TEXT);
    EXPECT_EQ(screen.Pixel(34, 202), BACKGROUND);
    EXPECT_EQ(screen.Pixel(42, 210), BACKGROUND);
    EXPECT_EQ(screen.Pixel(34, 218), TEXT);
    EXPECT_EQ(screen.Pixel(10, 226), TEXT);
    EXPECT_EQ(screen.Pixel(18, 226), TEXT);
    EXPECT_EQ(screen.Pixel(306, 234), TEXT);
    EXPECT_EQ(screen.Pixel(314, 234), TEXT);
    EXPECT_EQ(screen.Pixel(298, 234), BACKGROUND);

    // Scrolled back by one line, after the shot's own "Wrote" line: a row of marks and a blank row above the edit
    // line, "one" where "two" would be and "zero" above it.
    con_backscroll = 1;
    screen.Draw();
    EXPECT_EQ(screen.Pixel(10, 210), TEXT);
    EXPECT_EQ(screen.Pixel(18, 210), BACKGROUND);
    EXPECT_EQ(screen.Pixel(42, 210), TEXT);
    EXPECT_EQ(screen.Pixel(10, 218), BACKGROUND);
    EXPECT_EQ(screen.Pixel(26, 202), TEXT);
    EXPECT_EQ(screen.Pixel(34, 202), BACKGROUND);
    EXPECT_EQ(screen.Pixel(34, 194), TEXT);
    EXPECT_EQ(screen.Pixel(42, 194), BACKGROUND);
    EXPECT_EQ(screen.Pixel(10, 226), TEXT);
    EXPECT_EQ(screen.harness.Stop(), "");
}

TEST(ConsoleDraw, WithTheConsoleUpNewLinesShowForAWhileAndTheChatLineBelowThem) {
    ConsoleScreen screen;
    realtime = 10;
    Con_Printf("abc\n");
    scr_con_current = 0;
    scr_con_forcedup = false;
    key_dest = KEYDEST_GAME;
    screen.Draw();
    EXPECT_EQ(screen.Pixel(3, 2), 0u);
    EXPECT_EQ(screen.Pixel(26, 2), TEXT);
    EXPECT_EQ(screen.Pixel(34, 2), 0u);

    // Past con_notifytime the line is gone; the chat prompt and its text take the top row.
    realtime = 13.5;
    key_dest = KEYDEST_MESSAGE;
    std::strcpy(chatline, "hi");
    chatlength = 2;
    screen.Draw();
    EXPECT_EQ(screen.Pixel(34, 2), TEXT);  // "say:"
    EXPECT_EQ(screen.Pixel(42, 2), 0u);
    EXPECT_EQ(screen.Pixel(50, 2), TEXT);  // "hi" from column 6, then the cursor
    EXPECT_EQ(screen.Pixel(58, 2), TEXT);
    EXPECT_EQ(screen.Pixel(66, 2), TEXT);
    EXPECT_EQ(screen.Pixel(74, 2), 0u);

    // The console draws nothing for the game while the player types nothing.
    key_dest = KEYDEST_CONSOLE;
    screen.Draw();
    EXPECT_EQ(screen.Pixel(34, 2), 0u);
    EXPECT_EQ(screen.harness.Stop(), "");
}

TEST(Screen, UpdatesHeldOffForAMinuteGiveUpAndTheConsoleCoversTheScreen) {
    ConsoleScreen screen;
    SCR_Init();
    realtime = 100;
    SCR_SetScreenEnabled(false);
    realtime = 150;
    SCR_UpdateScreen();
    EXPECT_TRUE(loading_plaque_shown);
    screen.core.Output();
    realtime = 160.5;
    SCR_UpdateScreen();
    EXPECT_EQ(screen.core.Output(), "load failed.\n");
    EXPECT_FALSE(loading_plaque_shown);
    EXPECT_TRUE(scr_con_forcedup);
    render_hooks.UpdateScreen = SCR_UpdateScreen;
    screen.Shoot();
    EXPECT_EQ(screen.Pixel(3, 4), BACKGROUND);
    EXPECT_EQ(screen.Pixel(3, 236), BACKGROUND);
    EXPECT_EQ(screen.Pixel(10, 226), TEXT);  // the prompt
    EXPECT_EQ(screen.harness.Stop(), "");
}
