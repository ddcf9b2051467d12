/*
 * Checks the drawing of classic particles at three levels: the alpha of a dot texel, the vertices
 * built for one particle, and the pixels that reach the screen. Point files supply the particles,
 * since those stay where they are put and make positions predictable. The same particles serve
 * both the quad and the triangle form.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "effect_draw_harness.h"
#include "effects/classic_draw.h"
#include "effects/classic_particles.h"
#include "scene/camera.h"
#include "scene/client_state.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

// A palette of pure red, so that every classic particle shows red.
unsigned Red(int) {
    return 0xFF0000;
}

// A square of static particles 20 units ahead, filling the middle of the view.
void SpawnWall() {
    // The grid has 17 x 17 = 289 points, 0.5 units apart from -4 to 4, which fits even the
    // smallest pool of 512.
    std::string points;
    for (int y = -8; y <= 8; ++y)
        for (int z = -8; z <= 8; ++z) points += "20 " + std::to_string(y * 0.5) + " " + std::to_string(z * 0.5) + "\n";
    R_SpawnPointFile(points);
}

}  // namespace

// The alpha is the factor times (255 - squared distance from the centre), held within 0 to 255. At
// x = 31 that is 8 x (255 - 225) = 240, at x = 32 it turns negative and gives 0, and at x = 26
// with factor 2 it is 310 and gives 255.
TEST(ClassicDraw, TheDotTexturesHaveTheirCentreAtTexel16) {
    const struct {
        int x, y, factor;
        int alpha;
    } cases[] = {
        {16, 16, 8, 255}, {31, 16, 8, 240}, {32, 16, 8, 0},   {16, 0, 8, 0},
        {16, 16, 2, 255}, {26, 16, 2, 255}, {28, 16, 2, 222},  // 2 x (255 - 144)
        {63, 63, 8, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(R_ParticleDotAlpha(c.x, c.y, c.factor), c.alpha) << c.x << "," << c.y;
}

TEST(ClassicDraw, QuadsFaceTheCameraAndGrowWithDistance) {
    CoreFixture core;
    R_AllocParticlePool(512);
    R_SpawnPointFile("100 0 0\n");
    CL_SetCamera({{0, 0, 0}}, {{0, 0, 0}});
    palette_t palette{};
    // The first point of a point file gets colour 15. The lowest byte of the entry comes out
    // first, so 0x1E is color[0].
    palette[15] = 0xFF0A141E;
    drawvertex_t out[4];
    ASSERT_EQ(R_BuildClassicVertices(r_camera, palette, true, 1.0f, out), 4);
    // s = 0.75 x (1 + 0.004 x 100); the view's right is -y and its up +z.
    const float s = 1.05f;
    EXPECT_FLOAT_EQ(out[1].position[2], s);
    EXPECT_FLOAT_EQ(out[2].position[1], -s);
    EXPECT_FLOAT_EQ(out[2].position[2], s);
    EXPECT_FLOAT_EQ(out[3].position[1], -s);
    EXPECT_FLOAT_EQ(out[2].texcoord[0], 0.5f);
    EXPECT_EQ(out[0].color[0], 0x1E);
    EXPECT_EQ(out[0].color[2], 0x0A);
    EXPECT_EQ(out[0].color[3], 255);
    ASSERT_EQ(R_BuildClassicVertices(r_camera, palette, false, 1.0f, out), 3);
    // The triangle's legs are twice the quad's side, so the quad's far corner lies on its long
    // edge. The texture coordinates double too, which keeps the dot the same size.
    EXPECT_FLOAT_EQ(out[2].position[1], -2 * s);
    EXPECT_FLOAT_EQ(out[1].texcoord[0], 1.0f);
}

TEST(ClassicDraw, ParticlesReachTheScreenAsQuadsAndAsTriangles) {
    VulkanHarness harness;
    CoreFixture core;
    StartEffectRenderer(core, harness, Red, kWidth, kHeight);
    R_InitParticlePool();
    SpawnWall();
    cl.time = 1;
    DrawEffectFrames(3, R_DrawParticles);
    if (const char* shot = std::getenv("HALVERN_EFFECT_PICTURES")) SaveWindowPicture(harness, kWidth, kHeight, shot);
    EXPECT_EQ(harness.ScreenPixel(kWidth / 2, kHeight / 2), 0xFF0000u);
    EXPECT_EQ(harness.ScreenPixel(10, 10), 0u);

    Cvar_SetValue("r_quadparticles", 0);
    DrawEffectFrames(3, R_DrawParticles);
    EXPECT_EQ(harness.ScreenPixel(kWidth / 2, kHeight / 2), 0xFF0000u);

    Cvar_SetValue("r_particles", 0);
    DrawEffectFrames(3, R_DrawParticles);
    // The wall is still in the pool, so a black centre shows that the cvar stops the drawing and
    // that no earlier frame remains.
    EXPECT_EQ(harness.ScreenPixel(kWidth / 2, kHeight / 2), 0u);

    R_ShutdownParticleDrawing();
    EXPECT_EQ(harness.Stop(), "");
}
