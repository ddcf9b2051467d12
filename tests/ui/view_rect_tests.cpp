/*
 * Checks the pure calculations behind the 3D view's rectangle, its field of view and the console's
 * size. Screen() supplies a plain input whose drawable and screen sizes agree, each test changes a
 * few members of it, and the result struct is compared with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "ui/view_rect.h"

namespace {

viewrectinput_t Screen(int w, int h) {
    viewrectinput_t in = {};
    in.screen_width = in.drawable_width = w;
    in.screen_height = in.drawable_height = h;
    in.viewsize = 100;
    in.fov = 90;
    in.fov_adapt = true;
    in.sbarscale = 1;
    in.sbaralpha = 1;
    return in;
}

}  // namespace

// The cases show the ranges 30 to 120 for viewsize and 10 to 170 for fov. Each case pushes just
// one of the two out of range, so one changed flag is enough.
TEST(ViewRect, ViewsizeAndFovAreClamped) {
    const struct {
        float viewsize, fov, expected_viewsize, expected_fov;
    } cases[] = {{130, 90, 120, 90}, {25, 90, 30, 90}, {100, 5, 100, 10}, {100, 175, 100, 170}};
    for (const auto& c : cases) {
        viewrectinput_t in = Screen(640, 480);
        in.viewsize = c.viewsize;
        in.fov = c.fov;
        const viewrectresult_t r = SCR_ComputeViewRect(in);
        EXPECT_EQ(r.viewsize, c.expected_viewsize);
        EXPECT_EQ(r.fov, c.expected_fov);
        EXPECT_TRUE(r.viewsize_changed || r.fov_changed);
    }
}

// At viewsize 50 the height is half of 480, and the 240 lines are centred above the bar: (480 - 48
// - 240) / 2 = 96. A bar with alpha below 1 takes no lines, so the view runs behind it.
TEST(ViewRect, TheStatusBarTakesItsLinesFromTheView) {
    const struct {
        float viewsize, sbaralpha;
        int lines, height, y;
    } cases[] = {{110, 1, 24, 456, 0}, {100, 1, 48, 432, 0}, {100, 0.5f, 0, 480, 0}, {50, 1, 48, 240, 96}};
    for (const auto& c : cases) {
        viewrectinput_t in = Screen(640, 480);
        in.viewsize = c.viewsize;
        in.sbaralpha = c.sbaralpha;
        const viewrectresult_t r = SCR_ComputeViewRect(in);
        EXPECT_EQ(r.sbar_lines, c.lines) << c.viewsize;
        EXPECT_EQ(r.height, c.height) << c.viewsize;
        EXPECT_EQ(r.y, c.y) << c.viewsize;
    }
    // A flat window under a large status bar keeps a view of 2 lines.
    viewrectinput_t flat = Screen(1600, 60);
    // At this scale 48 bar lines would become 240, far more than the 60 the window has.
    flat.sbarscale = 5;
    EXPECT_EQ(SCR_ComputeViewRect(flat).height, 2);
}

TEST(ViewRect, FieldOfViewAdaptsToWideScreensAndStaysInRange) {
    const viewrectresult_t wide = SCR_ComputeViewRect(Screen(1920, 1080));
    // 90 degrees at 4:3 widens by (16/9) / (4/3) = 4/3, and 2 * atan(4/3) is 106.26.
    EXPECT_NEAR(wide.fov_x, 106.26f, 0.01f);
    viewrectinput_t tall = Screen(480, 1920);
    tall.zoom = 255;
    tall.fov = 170;
    EXPECT_LE(SCR_ComputeViewRect(tall).fov_x, 179.0f);
    viewrectinput_t zoomed = Screen(640, 480);
    zoomed.zoom = 1;
    EXPECT_EQ(SCR_ComputeViewRect(zoomed).fov_x, 1.0f);
}

// A conwidth above 0 replaces the division by conscale, is held between 320 and the screen width
// and drops to a multiple of 8, so 645 gives 640. The height keeps the screen's shape: 640 * 960 /
// 1280 = 480. A conscale of 0 leaves the full size.
TEST(ViewRect, ConsoleSizeFollowsItsCvars) {
    const struct {
        int w, h;
        float conwidth, conscale;
        int cw, ch;
    } cases[] = {{1280, 960, 0, 1, 1280, 960},  {1280, 960, 0, 2, 640, 480},     {1280, 960, 645, 1, 640, 480},
                 {1280, 960, 100, 1, 320, 240}, {1280, 960, 4000, 1, 1280, 960}, {640, 480, 0, 0, 640, 480}};
    for (const auto& c : cases) {
        int cw = 0, ch = 0;
        SCR_ComputeConsoleSize(c.w, c.h, c.conwidth, c.conscale, &cw, &ch);
        EXPECT_EQ(cw, c.cw) << c.conwidth << " " << c.conscale;
        EXPECT_EQ(ch, c.ch) << c.conwidth << " " << c.conscale;
    }
}
