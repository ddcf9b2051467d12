#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "core/wad.h"
#include "kit/picture.h"
#include "kit/wad.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/screen_state.h"
#include "render/vulkan_globals.h"
#include "render/vulkan_harness.h"
#include "scene/client_state.h"
#include "support/core_fixture.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

namespace {

// A grey palette (entry i is (i, i, i)), the character set, and flat pictures for the main row; the other lumps
// are missing and load as "nul".
void WriteGameData(VulkanHarness& harness) {
    std::vector<kit::WadLump> lumps = DrawLumps();
    lumps.push_back(kit::WadPictureLump("sbar", kit::Picture(320, 24, 50)));
    lumps.push_back(kit::WadPictureLump("ibar", kit::Picture(320, 24, 70)));
    lumps.push_back(kit::WadPictureLump("num_1", kit::Picture(24, 24, 90)));
    lumps.push_back(kit::WadPictureLump("num_0", kit::Picture(24, 24, 110)));
    lumps.push_back(kit::WadPictureLump("face1", kit::Picture(24, 24, 130)));
    WriteGreyGraphics(harness.scratch, lumps);
}

}  // namespace

TEST(StatusBarDrawing, TheMainRowReachesTheBottomOfTheScreen) {
    VulkanHarness harness;
    CoreFixture core;
    WriteGameData(harness);
    harness.StartWithWad(core);
    Draw_Init();
    for (cvar_t* var : {&scr_sbarscale, &scr_sbaralpha, &scr_viewsize}) Cvar_RegisterVariable(var);
    Cvar_SetValueQuick(&scr_sbaralpha, 1);
    Sbar_Init();
    cl = clientmapstate_t{};
    cl.maxclients = 1;
    cl.viewentity = 1;
    cl.time = 1;
    cl.stats[STAT_HEALTH] = 100;
    scr_con_current = 0;

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DrawOverClearedScene(Sbar_DrawHud));
    vkDeviceWaitIdle(vulkan_globals.device);
    // The 320 x 48 bar fills the bottom 48 lines: the inventory row above the main row.
    EXPECT_EQ(harness.ScreenPixel(4, 192 + 4), 0x464646u);          // the inventory bar
    EXPECT_EQ(harness.ScreenPixel(4, 216 + 4), 0x323232u);          // the main bar
    EXPECT_EQ(harness.ScreenPixel(112 + 12, 216 + 12), 0x828282u);  // the face
    EXPECT_EQ(harness.ScreenPixel(136 + 12, 216 + 12), 0x5A5A5Au);  // health "1"
    EXPECT_EQ(harness.ScreenPixel(184 + 12, 216 + 12), 0x6E6E6Eu);  // its last "0"
    EXPECT_EQ(harness.ScreenPixel(4, 100), 0u);                     // the scene above is untouched
    EXPECT_EQ(harness.Stop(), "");
}
