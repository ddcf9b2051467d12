#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/wad.h"
#include "kit/picture.h"
#include "kit/wad.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/vulkan_globals.h"
#include "support/core_fixture.h"
#include "vulkan_harness.h"

namespace {

// The pictures that drawing needs, a picture for the scrap and one too wide for it, a console background and a
// picture file cut short. `conchars_bytes` lets a test cut the character set short.
void WriteGameData(VulkanHarness& harness, size_t conchars_bytes = 128 * 128) {
    std::vector<kit::WadLump> lumps = DrawLumps(conchars_bytes);
    lumps.push_back(kit::WadPictureLump("face", kit::Picture(63, 63, 50)));
    lumps.push_back(kit::WadPictureLump("wide", kit::Picture(64, 8, 60)));
    WriteGreyGraphics(harness.scratch, lumps);
    harness.scratch.Write("ux1/gfx/conback.lmp", kit::PictureBytes(kit::Picture(32, 32, 90)));
    kit::Bytes truncated = kit::PictureBytes(kit::Picture(100, 100, 1));
    truncated.resize(108);
    harness.scratch.Write("ux1/gfx/cut.lmp", truncated);
}

}  // namespace

TEST(Pictures, SmallPicturesShareTheScrapAndLargeOnesHaveTheirOwnTexture) {
    VulkanHarness harness;
    CoreFixture core;
    WriteGameData(harness);
    harness.StartWithWad(core);
    Draw_Init();
    kpic_t* face = Draw_PicFromWad("face", TEXFLAG_ALPHA);
    kpic_t* wide = Draw_PicFromWad("wide", TEXFLAG_ALPHA);
    EXPECT_STREQ(face->texture->name, "scrap0");
    EXPECT_STREQ(wide->texture->name, "gfx.wad:wide");
    EXPECT_EQ(Draw_PicFromWad("face", 0), face);
    EXPECT_STREQ(draw_backtile->texture->name, "gfx.wad:backtile");
    core.Output();
    EXPECT_EQ(Draw_PicFromWad("nosuch", 0), pic_nul);
    EXPECT_EQ(core.Output(), "W_GetLumpName: nosuch not found\n");
    // A picture whose size claims more bytes than its file holds counts as missing, every time.
    EXPECT_EQ(Draw_TryCachePic("gfx/cut.lmp", 0), nullptr);
    EXPECT_EQ(Draw_TryCachePic("gfx/cut.lmp", 0), nullptr);
    EXPECT_THROW(Draw_CachePic("gfx/missing.lmp", 0), SysError);

    // Textures rebuild from where their pixels came from: a byte range of the archive, a picture file.
    core.Output();
    TexMgr_ReloadImage(wide->texture, -1, -1);
    kpic_t* conback = Draw_CachePic("gfx/conback.lmp", 0);
    TexMgr_ReloadImage(conback->texture, -1, -1);
    EXPECT_EQ(core.Output(), "");

    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(DrawOverClearedScene([&] {
            GL_SetCanvas(CANVAS_FULL);
            Draw_Pic(0, 0, face, 1, false);
            Draw_Pic(100, 0, wide, 1, false);
            Draw_String(0, 100, "AB C");
        }));
    }
    vkDeviceWaitIdle(vulkan_globals.device);
    EXPECT_EQ(harness.ScreenPixel(30, 30), 0x323232u);
    EXPECT_EQ(harness.ScreenPixel(130, 4), 0x3C3C3Cu);
    EXPECT_EQ(harness.ScreenPixel(4, 104), 0xC8C8C8u);
    EXPECT_EQ(harness.ScreenPixel(20, 104), 0u);  // the space
    EXPECT_EQ(harness.ScreenPixel(28, 104), 0xC8C8C8u);
    EXPECT_EQ(harness.Stop(), "");
}

TEST(Pictures, AShortCharacterSetIsFatal) {
    VulkanHarness harness;
    CoreFixture core;
    WriteGameData(harness, 16383);
    harness.StartWithWad(core);
    try {
        Draw_Init();
        FAIL() << "no error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Draw_LoadPics: couldn't load conchars");
    }
    EXPECT_EQ(harness.Stop(), "");
}
