/*
 * Switches 2D drawing between virtual coordinate systems. GL_SetCanvas gathers the window, console
 * and view sizes with the scale settings into one record, GL_CanvasRect computes a projection and
 * a viewport from that record alone, and GL_OrthoMatrix pushes the projection. The last selection
 * is remembered, so selecting it again costs nothing until GL_InvalidateCanvas clears it.
 */
#include "render/canvas.h"

#include <algorithm>

#include "core/errors.h"
#include "core/numbers.h"
#include "render/draw.h"
#include "render/frame.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

viewdef_t r_refdef;
float scr_con_current;
bool scr_con_forcedup;
bool scr_deathmatch;
cvar_t scr_menuscale = {"scr_menuscale", "1", CVAR_ARCHIVE, 1.0f};
cvar_t scr_sbarscale = {"scr_sbarscale", "1", CVAR_ARCHIVE, 1.0f};
cvar_t scr_crosshairscale = {"scr_crosshairscale", "1", CVAR_ARCHIVE, 1.0f};
cvar_t scr_conalpha = {"scr_conalpha", "0.5", CVAR_ARCHIVE, 0.5f};

namespace {

int current_canvas = CANVAS_INVALID;

// Callers give the viewport's lower edge measured up from the window's bottom; Vulkan measures y
// down from the top. With H = 600, a 48 pixel bar at the bottom gets y = 600 - (0 + 48) = 552.
canvasrect_t Rect(float l, float r, float b, float t, float vx, float vbottom, float vw, float vh, float H) {
    return {l, r, b, t, vx, H - (vbottom + vh), vw, vh};
}

}  // namespace

canvasrect_t GL_CanvasRect(int canvas, const canvasinputs_t& in) {
    const float W = in.screen_width, H = in.screen_height;
    const float CW = in.console_width, CH = in.console_height;
    // The window caps the scale so that 320x200 units still fit: at 1280x720 a setting of 5
    // becomes min(4, 3.6, 5) = 3.6.
    const float s_m = in.menuscale < 1 ? 1 : std::min({W / 320, H / 200, in.menuscale});
    const float s_b = in.sbarscale < 1 ? 1 : std::min(W / 320, in.sbarscale);
    const float c = std::clamp(in.crosshairscale, 1.0f, 10.0f);
    const float k = W / CW;
    switch (canvas) {
        case CANVAS_FULL: return Rect(0, W, H, 0, 0, 0, W, H, H);
        case CANVAS_CONSOLE: {
            // Shifts the projection so that the console's last row sits at its current lower edge.
            // With CH = 200, H = 600 and 300 lines shown, o = 200 - 100 = 100; the window then
            // spans rows 100 to 300, and row 200 falls at pixel 300.
            const float o = CH - static_cast<float>(FloatToInt<int>(CH * in.console_lines / H));
            return Rect(0, CW, CH + o, o, 0, 0, W, H, H);
        }
        case CANVAS_MENU:
            // The viewport is 640 units wide but only its left 320 units are centred. At W = 1280
            // and scale 3 it starts at x = 160 and runs past the right edge.
            return Rect(0, 640, 200, 0, (W - 320 * s_m) / 2, (H - 200 * s_m) / 2, 640 * s_m, 200 * s_m, H);
        case CANVAS_STATUSBAR:
            if (in.deathmatch) return Rect(0, W / s_b, 48, 0, 0, 0, W, 48 * s_b, H);
            return Rect(0, 320, 48, 0, (W - 320 * s_b) / 2, 0, 320 * s_b, 48 * s_b, H);
        // Bottom and top are swapped compared with the other canvases, so y grows upwards. The
        // viewport is the 512 pixel square at the window's top left.
        case CANVAS_WARP: return Rect(0, 128, 0, 128, 0, H - 512, 512, 512, H);
        case CANVAS_CROSSHAIR: {
            // The origin is the centre of the view and one unit covers c pixels. Integer halving
            // here matches the & ~1 below: a view 801 wide gives 400 on each side and an 800 pixel
            // viewport.
            const float half_w = static_cast<float>(in.view_width / 2) / c;
            const float half_h = static_cast<float>(in.view_height / 2) / c;
            return Rect(-half_w, half_w, half_h, -half_h, static_cast<float>(in.view_x),
                        H - static_cast<float>(in.view_y) - static_cast<float>(in.view_height),
                        static_cast<float>(in.view_width & ~1), static_cast<float>(in.view_height & ~1), H);
        }
        case CANVAS_BOTTOM_LEFT: return Rect(0, 320, 200, 0, 0, 0, 320 * k, 200 * k, H);
        case CANVAS_BOTTOM_RIGHT: return Rect(0, 320, 200, 0, W - 320 * k, 0, 320 * k, 200 * k, H);
        // Sized in window pixels, unlike the two bottom corners, which grow with k.
        case CANVAS_TOP_RIGHT: return Rect(0, 320, 200, 0, W - 320, H - 200, 320, 200, H);
        case CANVAS_SCRIPT: return Rect(0, W / s_b, H / s_b, 0, 0, 0, W, H, H);
        default: Sys_Error("GL_SetCanvas: bad canvas type");
    }
}

// Column-major, with y pointing down as in Vulkan clip space: for top 0 and bottom 200, m[5] =
// 0.01 and m[13] = -1, so y = 0 maps to -1 and y = 200 to 1.
std::array<float, 16> GL_OrthoMatrixValues(float l, float r, float b, float t, float n, float f) {
    std::array<float, 16> m = {};
    m[0] = 2 / (r - l);
    m[5] = -2 / (t - b);
    m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = (t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
    return m;
}

void GL_OrthoMatrix(float left, float right, float bottom, float top, float znear, float zfar) {
    // Must precede the push, because push constants affect the draws recorded after them.
    Draw_Flush();
    const std::array<float, 16> m = GL_OrthoMatrixValues(left, right, bottom, top, znear, zfar);
    vulkan_globals.vk_cmd_push_constants(vulkan_globals.command_buffer, vulkan_globals.current_pipeline.layout.handle,
                                         VK_SHADER_STAGE_ALL_GRAPHICS, 0, sizeof(m), m.data());
}

void GL_SetCanvas(int canvas) {
    if (canvas == current_canvas) return;
    Draw_Flush();
    if (canvas < CANVAS_NONE || canvas > CANVAS_SCRIPT) Sys_Error("GL_SetCanvas: bad canvas type");
    // CANVAS_NONE is remembered but pushes nothing, so the previous projection and viewport stay
    // in force.
    current_canvas = canvas;
    if (canvas == CANVAS_NONE) return;
    const canvasinputs_t in = {static_cast<float>(vid.width),
                               static_cast<float>(vid.height),
                               static_cast<float>(vid.conwidth),
                               static_cast<float>(vid.conheight),
                               scr_con_current,
                               scr_menuscale.value,
                               scr_sbarscale.value,
                               scr_crosshairscale.value,
                               r_refdef.vrect.x,
                               r_refdef.vrect.y,
                               r_refdef.vrect.width,
                               r_refdef.vrect.height,
                               scr_deathmatch};
    const canvasrect_t rect = GL_CanvasRect(canvas, in);
    // The symmetric depth range makes m[14] zero, so z = 0 lands exactly on depth 0.
    GL_OrthoMatrix(rect.left, rect.right, rect.bottom, rect.top, -99999, 99999);
    const VkViewport viewport = {rect.x, rect.y, rect.width, rect.height, 0, 1};
    vkCmdSetViewport(vulkan_globals.command_buffer, 0, 1, &viewport);
}

void GL_InvalidateCanvas() {
    current_canvas = CANVAS_INVALID;
}
int GL_CurrentCanvas() {
    return current_canvas;
}
