/*
 * Checks the arithmetic behind 2D drawing without opening a window: canvas rectangles, their scale
 * limits, the orthographic matrix and the packing of small pictures into a shared page. Screen640
 * gives a 640 by 480 baseline that the canvas tests change where needed.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "render/canvas.h"
#include "render/pictures.h"

namespace {

canvasinputs_t Screen640() {
    canvasinputs_t in = {};
    in.screen_width = 640;
    in.screen_height = 480;
    in.console_width = 640;
    in.console_height = 480;
    in.console_lines = 240;
    in.menuscale = 1;
    in.sbarscale = 1;
    in.crosshairscale = 1;
    in.view_x = 0;
    in.view_y = 0;
    in.view_width = 640;
    // Leaves 48 of the 480 rows below the view, the height of the unscaled status bar.
    in.view_height = 432;
    return in;
}

}  // namespace

TEST(Canvas, RectanglesMapTheVirtualAreaOntoTheWindow) {
    canvasinputs_t in = Screen640();
    in.menuscale = 2;
    const struct {
        int canvas;
        canvasrect_t expected;
    } cases[] = {
        {CANVAS_FULL, {0, 640, 480, 0, 0, 0, 640, 480}},
        {CANVAS_CONSOLE, {0, 640, 720, 240, 0, 0, 640, 480}},
        {CANVAS_MENU, {0, 640, 200, 0, 0, 40, 1280, 400}},
        {CANVAS_STATUSBAR, {0, 320, 48, 0, 160, 432, 320, 48}},
        {CANVAS_WARP, {0, 128, 0, 128, 0, 0, 512, 512}},
        {CANVAS_BOTTOM_RIGHT, {0, 320, 200, 0, 320, 280, 320, 200}},
        {CANVAS_TOP_RIGHT, {0, 320, 200, 0, 320, 0, 320, 200}},
        {CANVAS_SCRIPT, {0, 640, 480, 0, 0, 0, 640, 480}},
    };
    // The menu has scale 2 here: 200 rows become 400, centred at (480 - 400) / 2 = 40. The
    // half-open console shows rows 240 to 720, which moves its lower half to the top of the
    // window. The status bar is centred at (640 - 320) / 2 = 160.
    for (const auto& c : cases) {
        const canvasrect_t r = GL_CanvasRect(c.canvas, in);
        EXPECT_EQ(r.left, c.expected.left) << c.canvas;
        EXPECT_EQ(r.right, c.expected.right) << c.canvas;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.canvas;
        EXPECT_EQ(r.top, c.expected.top) << c.canvas;
        EXPECT_EQ(r.x, c.expected.x) << c.canvas;
        EXPECT_EQ(r.y, c.expected.y) << c.canvas;
        EXPECT_EQ(r.width, c.expected.width) << c.canvas;
        EXPECT_EQ(r.height, c.expected.height) << c.canvas;
    }
    EXPECT_THROW(GL_CanvasRect(11, in), SysError);
}

TEST(Canvas, ScalesAreClampedToTheirRanges) {
    canvasinputs_t in = Screen640();
    in.crosshairscale = 20;
    const canvasrect_t wide = GL_CanvasRect(CANVAS_CROSSHAIR, in);
    EXPECT_EQ(wide.right, 32.0f);  // 320 / 10
    in.crosshairscale = 0.5f;
    // A scale below 1 counts as 1, so half the width, 320, stays.
    EXPECT_EQ(GL_CanvasRect(CANVAS_CROSSHAIR, in).right, 320.0f);
    in.menuscale = 0.5f;
    EXPECT_EQ(GL_CanvasRect(CANVAS_MENU, in).width, 640.0f);
    in.sbarscale = 3;
    in.deathmatch = true;
    const canvasrect_t bar = GL_CanvasRect(CANVAS_STATUSBAR, in);
    EXPECT_EQ(bar.right, 640.0f / 2);  // limited to W / 320
    EXPECT_EQ(bar.height, 96.0f);
}

TEST(Canvas, OrthoMatrixMapsTheAreaToClipSpace) {
    const std::array<float, 16> m = GL_OrthoMatrixValues(0, 640, 480, 0, -99999, 99999);
    EXPECT_FLOAT_EQ(m[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(m[5], 2.0f / 480);
    // x runs from -1 at 0 to 2 - 1 = 1 at 640, and y likewise up to 480, so row 0 lands at -1.
    EXPECT_FLOAT_EQ(m[12], -1.0f);
    EXPECT_FLOAT_EQ(m[13], -1.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    EXPECT_FLOAT_EQ(m[1], 0.0f);
}

TEST(Scrap, PicturesStackInTheLowestColumnsAndFillThePage) {
    int allocated[SCRAP_SIZE] = {};
    int x = -1, y = -1;
    // Each successful call raises the heights in allocated for the columns it uses, so the results
    // below depend on the order of the calls.
    ASSERT_TRUE(Scrap_Place(allocated, 63, 63, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(Scrap_Place(allocated, 63, 10, &x, &y));
    EXPECT_EQ(x, 63);
    EXPECT_EQ(y, 0);
    // Columns 0-125 are taken up to 63 and 10 high; a 130 wide picture fits beside them only at the bottom of
    // the tallest column it covers.
    ASSERT_TRUE(Scrap_Place(allocated, 130, 5, &x, &y));
    // At column 126 the height would be 0, but 126 + 130 = 256 makes that the last possible start,
    // which is not tried.
    EXPECT_EQ(x, 63);
    EXPECT_EQ(y, 10);
    // The last column is never tried, so a picture of the full width never fits.
    EXPECT_FALSE(Scrap_Place(allocated, 256, 1, &x, &y));
    int full[SCRAP_SIZE];
    // 250 + 8 passes the page height of 256 in every column.
    for (int& h : full) h = 250;
    EXPECT_FALSE(Scrap_Place(full, 8, 8, &x, &y));
}
