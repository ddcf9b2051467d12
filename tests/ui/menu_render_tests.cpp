#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/key_events.h"
#include "core/wad.h"
#include "kit/picture.h"
#include "kit/wad.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/vulkan_globals.h"
#include "render/vulkan_harness.h"
#include "support/core_fixture.h"
#include "ui/menu.h"

namespace {

void WritePicture(VulkanHarness& harness, const std::string& path, int width, int height, uint8_t color) {
    harness.scratch.Write("ux1/" + path, kit::PictureBytes(kit::Picture(width, height, color)));
}

// A grey palette (entry i is (i, i, i)), the archive's character set, and flat pictures for the main menu.
void WriteGameData(VulkanHarness& harness) {
    WriteGreyGraphics(harness.scratch, DrawLumps());
    WritePicture(harness, "gfx/kplaque.lmp", 32, 144, 30);
    WritePicture(harness, "gfx/ttl_main.lmp", 96, 24, 40);
    WritePicture(harness, "gfx/mainmenu.lmp", 240, 112, 120);
    for (int i = 1; i <= 6; i++) WritePicture(harness, "gfx/menudot" + std::to_string(i) + ".lmp", 16, 16, 160);
}

}  // namespace

TEST(MenuDrawing, TheMainMenuReachesTheScreenOnTheMenuCanvas) {
    VulkanHarness harness;
    CoreFixture core;
    WriteGameData(harness);
    harness.StartWithWad(core);
    Draw_Init();
    M_Init();
    core.Run("menu_main\n");
    ASSERT_EQ(key_dest, KEYDEST_MENU);

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DrawOverClearedScene(M_DrawMenu));
    vkDeviceWaitIdle(vulkan_globals.device);
    // The 320 x 200 menu space sits 20 lines down in a 320 x 240 window, drawn over the darkened scene.
    EXPECT_EQ(harness.ScreenPixel(72 + 100, 20 + 32 + 50), 0x787878u);  // the item picture
    EXPECT_EQ(harness.ScreenPixel(16 + 8, 20 + 4 + 100), 0x1E1E1Eu);    // the plaque
    EXPECT_EQ(harness.ScreenPixel(112 + 40, 20 + 4 + 10), 0x282828u);   // the title, centred
    EXPECT_EQ(harness.ScreenPixel(54 + 8, 20 + 32 + 8), 0xA0A0A0u);     // the dot beside the first row
    EXPECT_EQ(harness.ScreenPixel(4, 4), 0u);                           // the faded black scene
    EXPECT_EQ(harness.Stop(), "");
}
