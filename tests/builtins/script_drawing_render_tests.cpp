// The client-side program's drawing on the real renderer: what reaches the window's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "core/cvar.h"
#include "core/wad.h"
#include "kit/wad.h"
#include "render/canvas.h"
#include "render/frame.h"
#include "render/pictures.h"
#include "render/scene_pass.h"
#include "render/screen_state.h"
#include "render/vulkan_globals.h"
#include "render/vulkan_harness.h"
#include "vm/interpreter.h"

namespace {

// The two functions fill the same 320 by 240 area in different colours. Green at a checked pixel
// would mean that the fill made outside a frame had been drawn after all; red can come from hud
// alone.
constexpr const char* PROGRAM = R"(
builtin float drawfill(vector pos, vector size, vector rgb, float alpha, ...) = 323;
builtin void drawsetcliparea(float x, float y, float w, float h) = 324;
func void CSKC_Init(float api, string name, float version) { drawfill(vec(0, 0, 0), vec(320, 240, 0), vec(0, 1, 0), 1); }
func void hud() {
    drawsetcliparea(10, 10, 100, 50);
    drawfill(vec(0, 0, 0), vec(320, 240, 0), vec(1, 0, 0), 1);
}
)";

struct ScriptDrawingRender : BuiltinTest {};

TEST_F(ScriptDrawingRender, TheClipAreaBoundsAFullScreenFillInWindowPixels) {
    VulkanHarness harness;
    WriteGreyGraphics(dir, {{"conchars", kit::kWadRaw, kit::Bytes(128 * 128, 200)}});
    W_LoadWadFile();
    harness.Start(640, 480);
    TexMgr_Init();
    Draw_Init();
    Cvar_RegisterVariable(&scr_sbarscale);
    // With a scale of 2 the script's clip area of 10, 10, 100, 50 covers window columns 20 to 219
    // and rows 20 to 119.
    Cvar_SetValueQuick(&scr_sbarscale, 2);
    Cvar_SetValue("pr_checkextension", 1);
    Load(PROGRAM, KCVM_CLIENT);
    const auto run = [&](const char* name) {
        PR_ExecuteProgram(static_cast<int>(ED_LookupFunction(name) - test_vm.functions));
    };
    run("CSKC_Init");  // outside a frame: nothing is recorded

    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(DrawOverClearedScene([&] {
            GL_SetCanvas(CANVAS_SCRIPT);
            run("hud");
        }));
    }
    // The GPU works behind the CPU, so the pixels are read once the device has finished its
    // submitted work.
    vkDeviceWaitIdle(vulkan_globals.device);
    // The points sit on both sides of the clip edges: 20 and 219 are the first and last red
    // columns, 19 and 220 their black neighbours, and rows 19 and 120 do the same vertically.
    const struct {
        int x, y;
        uint32_t rgb;
    } pixels[] = {
        {20, 20, 0xFF0000u}, {219, 119, 0xFF0000u}, {100, 60, 0xFF0000u}, {19, 20, 0u},
        {20, 19, 0u},        {220, 119, 0u},        {219, 120, 0u},       {400, 300, 0u},
    };
    for (const auto& p : pixels) EXPECT_EQ(harness.ScreenPixel(p.x, p.y), p.rgb) << p.x << ", " << p.y;
    EXPECT_EQ(harness.Stop(), "");
}

}  // namespace
