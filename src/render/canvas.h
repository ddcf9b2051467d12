// 2D coordinate systems: each canvas maps a fixed virtual area onto a rectangle of the window, through an
// orthographic projection pushed to the bound pipeline and a viewport.
#pragma once

#include <array>

enum canvastype_t : int {
    CANVAS_NONE = 0,
    CANVAS_FULL = 1,
    CANVAS_CONSOLE = 2,
    CANVAS_MENU = 3,
    CANVAS_STATUSBAR = 4,
    CANVAS_WARP = 5,
    CANVAS_CROSSHAIR = 6,
    CANVAS_BOTTOM_LEFT = 7,
    CANVAS_BOTTOM_RIGHT = 8,
    CANVAS_TOP_RIGHT = 9,
    CANVAS_SCRIPT = 10,
};

constexpr int CANVAS_INVALID = -1;  // no canvas applied yet: the next selection always takes effect

struct canvasinputs_t {
    float screen_width;  // W, H: the drawable size
    float screen_height;
    float console_width;  // CW, CH
    float console_height;
    float console_lines;  // the console's current height in window lines
    float menuscale;
    float sbarscale;
    float crosshairscale;
    int view_x, view_y, view_width, view_height;
    bool deathmatch;
};

struct canvasrect_t {
    float left, right, bottom, top;  // the projection
    float x, y, width, height;       // the viewport, y from the top of the window
};

// Fatal "GL_SetCanvas: bad canvas type" outside 1..10.
canvasrect_t GL_CanvasRect(int canvas, const canvasinputs_t& in);
std::array<float, 16> GL_OrthoMatrixValues(float left, float right, float bottom, float top, float znear, float zfar);

// Pushes the projection to the layout of the bound pipeline.
void GL_OrthoMatrix(float left, float right, float bottom, float top, float znear, float zfar);
void GL_SetCanvas(int canvas);
// Forgets the applied canvas, so that the next selection pushes its projection again.
void GL_InvalidateCanvas();
int GL_CurrentCanvas();
