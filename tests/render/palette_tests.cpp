// gfx/palette.lmp: the texture palettes come from its first 768 bytes; a missing or shorter file is fatal.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "kit/picture.h"
#include "render/textures.h"
#include "support/core_fixture.h"
#include "support/error_text.h"
#include "support/scratch_dir.h"

TEST(Palette, LoadsFromTheGameDataAndRefusesAShortFile) {
    kit::Palette palette{};
    palette[7] = {1, 2, 3};
    palette[230] = {40, 50, 60};
    palette[255] = {70, 80, 90};
    const kit::Bytes full = kit::PaletteBytes(palette);
    // Loose files are read afresh at every load, so one start serves all cases: missing, short, whole.
    const struct {
        const char* file;  // "" for none
        kit::Bytes bytes;
        const char* failure;  // null when it loads
    } cases[] = {
        {"", {}, "Couldn't load gfx/palette.lmp"},
        {"ux1/gfx/palette.lmp", kit::Bytes(full.begin(), full.end() - 1), "Couldn't load gfx/palette.lmp"},
        {"ux1/gfx/palette.lmp", full, nullptr},
    };
    ScratchDir scratch;
    CoreFixture core;
    core.StartFiles(scratch.path.string());
    for (const auto& c : cases) {
        if (*c.file) scratch.Write(c.file, c.bytes);
        EXPECT_EQ(ErrorText<SysError>(TexMgr_LoadPalette), c.failure ? c.failure : "") << c.file;
        if (c.failure) continue;
        // Red first in memory: 0xAABBGGRR.
        EXPECT_EQ(texmgr_palettes.standard[7], 0xFF030201u);
        EXPECT_EQ(texmgr_palettes.standard[255], 0x005A5046u);
        EXPECT_EQ(texmgr_palettes.fullbright[7], 0xFF000000u);
        EXPECT_EQ(texmgr_palettes.fullbright[230], 0xFF3C3228u);
        EXPECT_EQ(texmgr_palettes.nobright[230], 0xFF000000u);
        EXPECT_EQ(texmgr_palettes.conchars[0], 0x00000000u);
    }
}
