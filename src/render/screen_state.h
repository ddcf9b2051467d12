// The screen's state that 2D drawing reads and the screen composition writes: the view rectangle, the console's
// current height, whether the console is forced open, whether the game is deathmatch, and the scale cvars.
#pragma once

#include "core/cvar.h"

struct viewrect_t {
    int x;
    int y;
    int width;
    int height;
};

struct viewdef_t {
    viewrect_t vrect;  // the 3D view inside the window, in pixels
    float fov_x;       // fields of view in degrees
    float fov_y;
};

extern viewdef_t r_refdef;
extern float scr_con_current;  // the console's visible height in window lines
extern bool scr_con_forcedup;  // the console covers the screen because no game is shown
extern bool scr_deathmatch;    // the status bar spans the window in deathmatch

extern cvar_t scr_menuscale;
extern cvar_t scr_sbarscale;
extern cvar_t scr_crosshairscale;
extern cvar_t scr_conalpha;
