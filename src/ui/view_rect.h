// The view rectangle and fields of view as a pure function of the screen, the view cvars and the client's state,
// and the console size from the console cvars. The screen update applies the results.
#pragma once

struct viewrectinput_t {
    int screen_width;  // W, H: the screen rectangle
    int screen_height;
    int drawable_width;  // the window's drawable size, for the aspect of fov_adapt
    int drawable_height;
    float viewsize;
    float fov;
    bool fov_adapt;
    float sbarscale;
    float sbaralpha;
    bool intermission;
    bool script_draws_sbar;  // the client-side program draws the status bar
    float zoom;              // the server's view zoom statistic, 0 for none
};

struct viewrectresult_t {
    float viewsize;  // clamped to 30..120
    float fov;       // clamped to 10..170
    bool viewsize_changed;
    bool fov_changed;
    int x, y, width, height;
    float fov_x, fov_y;
    int sbar_lines;
};

// Fatal "Bad fov: %f" when the field of view leaves 1..179 before the zoom.
viewrectresult_t SCR_ComputeViewRect(const viewrectinput_t& in);

// The console width from `scr_conwidth` (used when above 0) or `scr_conscale`, at least 320 and at most the
// drawable width, with the low three bits cleared; the height keeps the drawable's aspect.
void SCR_ComputeConsoleSize(int drawable_width, int drawable_height, float conwidth, float conscale, int* width,
                            int* height);
