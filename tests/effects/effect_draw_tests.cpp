/*
 * Draws scripted effects through the real renderer and checks the screen, the printed buffer
 * messages and the text returned at shutdown. Each test writes its particle files first, then
 * starts the renderer, registers the cvars, picks the set and calls PSys_Init, since types can be
 * found only once their set is loaded. The effects are run before the frames, and the callback
 * then draws them inside the scene pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "effect_draw_harness.h"
#include "effects/config_parser.h"
#include "effects/effect_batches.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "effects/effect_update.h"
#include "scene/client_state.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

unsigned Grey(int i) {
    // The multiplication copies the index into all three channels: 128 gives 0x808080.
    return static_cast<unsigned>(i) * 0x010101u;
}

// A 4 x 4 opaque white image as an uncompressed 32-bit TGA.
std::string WhiteTga() {
    // The 18 header bytes give type 2 (uncompressed true colour), width 4, height 4 and 32 bits a
    // pixel; 0x28 means 8 alpha bits with the top row first. The other fields stay zero.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 4;
    tga[14] = 4;
    tga[16] = 32;
    tga[17] = 0x28;
    tga += std::string(4 * 4 * 4, '\xff');
    return tga;
}

}  // namespace

TEST(EffectDraw, ABillboardAheadFillsTheViewWithItsColour) {
    VulkanHarness harness;
    CoreFixture core;
    harness.scratch.Write("ux1/textures/white.tga", WhiteTga());
    harness.scratch.Write("ux1/particles/big.cfg",
                          "r_part big\n{\n texture white\n rgb 255 0 0\n alphadelta 0\n scalefactor 1\n"
                          " scale 200\n die 10\n count 1\n}\n");
    StartEffectRenderer(core, harness, Grey, kWidth, kHeight);
    Cvar_RegisterVariable(&developer);
    PSys_RegisterCvarsAndCommands();
    Cvar_Set("r_particledesc", "big");
    PSys_Init();
    // At 20 units ahead a 90 degree view reaches 20 units to each side, so a billboard of scale
    // 200 covers it. A result of 0 means the scripted type was used.
    ASSERT_EQ(PSys_RunEffect({{20, 0, 0}}, nullptr, 1, PSys_FindType("big"), nullptr), 0);

    // The capture has to surround the frames, because the buffer messages expected below are
    // printed while they are drawn.
    testing::internal::CaptureStdout();
    DrawEffectFrames(3, [] {
        PSys_BeginScene();
        PSys_DrawParticles(0.01);
    });
    const std::string printed = testing::internal::GetCapturedStdout();
    // The variable's value is the path of the PNG; without it no picture is written.
    if (const char* shot = std::getenv("HALVERN_EFFECT_PICTURES")) SaveWindowPicture(harness, kWidth, kHeight, shot);
    EXPECT_NE(printed.find("Reallocating BRU particle vertex buffer (2343 KB)\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Reallocating BRU particle index buffer (292 KB)\n"), std::string::npos) << printed;
    EXPECT_EQ(harness.ScreenPixel(kWidth / 2, kHeight / 2), 0xFF0000u);
    // The particle buffers go while the device still exists, before Stop ends the renderer.
    PSys_DestroyBuffers();
    EXPECT_EQ(harness.Stop(), "");
}

TEST(EffectDraw, EveryRenderTypeDrawsCleanly) {
    VulkanHarness harness;
    CoreFixture core;
    harness.scratch.Write(
        "ux1/particles/all.cfg",
        "r_part puffs\n{\n texture glow\n rgb 255 255 0\n scalefactor 1\n scale 6\n die 10\n"
        " count 30\n spawnorg 6\n rotationspeed 90\n}\n"
        "r_part lines\n{\n type spark\n rgb 0 255 0\n die 10\n count 20\n spawnvel 60\n"
        " blend add\n}\n"
        "r_part fans\n{\n type sparkfan\n scale 2\n rgb 0 0 255\n die 10\n count 20\n spawnvel 60\n}\n"
        "r_part streaks\n{\n type texturedspark\n scale 2\n rgb 255 0 255\n die 10\n count 20\n"
        " spawnvel 60\n blend premul_add\n}\n"
        "r_part ring\n{\n type beam\n scale 1\n rgb 0 255 255\n die 0\n count 16\n"
        " spawnmode uniformcircle\n spawnorg 8\n}\n"
        "r_part flat\n{\n type udecal\n texture glow\n scale 4\n rgb 255 128 0\n die 10\n count 3\n"
        " spawnorg 6\n blend subtract\n}\n");
    StartEffectRenderer(core, harness, Grey, kWidth, kHeight);
    Cvar_RegisterVariable(&developer);
    PSys_RegisterCvarsAndCommands();
    Cvar_Set("r_particledesc", "all");
    PSys_Init();
    // At 40 units ahead the view reaches 40 units each way, so these offsets of at most 12 keep
    // every origin on screen.
    const struct {
        const char* name;
        vec3_t origin;
    } runs[] = {{"puffs", {{40, 10, 6}}},     {"lines", {{40, -10, 6}}}, {"fans", {{40, 10, -8}}},
                {"streaks", {{40, -10, -8}}}, {"ring", {{40, 0, 0}}},    {"flat", {{40, 0, -12}}}};
    for (const auto& r : runs) ASSERT_EQ(PSys_RunEffect(r.origin, nullptr, 1, PSys_FindType(r.name), nullptr), 0);
    DrawEffectFrames(3, [] {
        PSys_BeginScene();
        // The ring has die 0, so it is run again in every frame to have something to draw.
        PSys_RunEffect({{40, 0, 0}}, nullptr, 1, PSys_FindType("ring"), nullptr);
        PSys_DrawParticles(0.01);
    });
    if (const char* shot = std::getenv("HALVERN_EFFECT_PICTURES")) SaveWindowPicture(harness, kWidth, kHeight, shot);
    PSys_DestroyBuffers();
    EXPECT_EQ(harness.Stop(), "");
}
