/*
 * Turns the screen size, the view cvars and the client's state into a view rectangle and two
 * fields of view, and separately picks a console size. The status bar height comes first, because
 * the view's height and its vertical position both depend on what the bar leaves. The vertical
 * field of view comes last, from the final rectangle and the adapted horizontal angle. Nothing is
 * kept between calls.
 */
#include "ui/view_rect.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// With a scale of 2 the bar takes 96 lines below viewsize 110, 48 from 110 up to 120, and none at
// 120.
int Lines(const viewrectinput_t& in, float viewsize, float scale) {
    if (viewsize >= 120 || in.intermission || in.sbaralpha < 1 || in.script_draws_sbar) return 0;
    return FloatToInt<int>(scale * (viewsize >= 110 ? 24 : 48));
}

}  // namespace

viewrectresult_t SCR_ComputeViewRect(const viewrectinput_t& in) {
    viewrectresult_t r = {};
    r.viewsize = std::clamp(in.viewsize, 30.0f, 120.0f);
    r.fov = std::clamp(in.fov, 10.0f, 170.0f);
    r.viewsize_changed = r.viewsize != in.viewsize;
    r.fov_changed = r.fov != in.fov;

    const float W = static_cast<float>(in.screen_width), H = static_cast<float>(in.screen_height);
    const float scale = in.sbarscale < 1 ? 1 : std::min(W / 320, in.sbarscale);
    r.sbar_lines = Lines(in, r.viewsize, scale);

    const float size = std::min(r.viewsize, 100.0f) / 100;
    r.width = std::max(FloatToInt<int>(W * size), 96);
    r.x = (in.screen_width - r.width) / 2;
    r.height = FloatToInt<int>(std::min(H * size, H - static_cast<float>(r.sbar_lines)));
    // A large status bar in a flat window would leave no view at all.
    if (r.height < 2) r.height = 2;
    r.y = (in.screen_height - r.height - r.sbar_lines) / 2;

    double f = r.fov;
    if (f < 1 || f > 179) Sys_Error("Bad fov: %f", f);
    if (in.zoom != 0) f = std::clamp(in.zoom / 255.0 * f, 1.0, 179.0);
    if (in.fov_adapt && in.drawable_width > 0) {
        const double aspect = static_cast<double>(in.drawable_height) / in.drawable_width;
        // The angle is taken as meant for a 4:3 window and the tangent of its half is rescaled: 90
        // degrees on 1920x1080 gives 1 * 0.75 / 0.5625 = 1.333, so about 106.3 degrees.
        if (aspect != 0.75) f = std::atan(std::tan(f / 360 * PI) * 0.75 / aspect) * 360 / PI;
    }
    // Adapting a zoomed view to a tall window can push it past the range the projection accepts.
    f = std::clamp(f, 1.0, 179.0);
    r.fov_x = static_cast<float>(f);
    // width / tan(fov_x / 2) is the distance to the projection plane in pixels, so 640x480 at 90
    // degrees gives about 73.7.
    r.fov_y = static_cast<float>(std::atan(r.height / (r.width / std::tan(r.fov_x / 360 * PI))) * 360 / PI);
    return r;
}

void SCR_ComputeConsoleSize(int drawable_width, int drawable_height, float conwidth, float conscale, int* width,
                            int* height) {
    int w = drawable_width;
    if (conwidth > 0)
        w = FloatToInt<int>(conwidth);
    else if (conscale > 0)
        w = FloatToInt<int>(drawable_width / conscale);
    if (w < 320)
        w = 320;
    else if (w > drawable_width)
        w = drawable_width;
    *width = w & ~7;
    *height = drawable_width > 0 ? *width * drawable_height / drawable_width : 0;
}
