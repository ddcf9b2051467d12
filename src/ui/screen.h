// Screen composition: each frame opens its slot, places the console, clears the scene or draws the view, and then
// draws the 2D layers in their fixed order before the frame is presented. Also the screen's cvars, the console
// size and the view rectangle that follow the window and those cvars.
#pragma once

#include "core/cvar.h"

extern cvar_t scr_sbaralpha;
extern cvar_t scr_conwidth;
extern cvar_t scr_conscale;
extern cvar_t scr_showfps;
extern cvar_t scr_clock;
extern cvar_t scr_fov;  // "fov"
extern cvar_t scr_fov_adapt;
extern cvar_t scr_viewsize;  // "viewsize"
extern cvar_t scr_conspeed;
extern cvar_t scr_showram;
extern cvar_t scr_showturtle;
extern cvar_t scr_showpause;
extern cvar_t scr_centertime;
extern cvar_t scr_printspeed;
extern cvar_t gl_triplebuffer;
extern cvar_t cl_gun_fovscale;

extern bool scr_initialized;
// Set while the loading plaque is the frame's only 2D layer.
extern bool scr_drawloading;
// The real time at which screen updates were last switched off, for the give-up after a minute.
extern double scr_disabled_time;
// The status bar's height in window lines, from the last view rectangle.
extern int scr_sbar_lines;

// After the renderer's pictures: the cvars, `screenshot`, `sizeup`, `sizedown` and the screen's pictures.
void SCR_Init();
// The screen's own pictures from gfx.wad, again after a game-directory change.
void SCR_LoadPics();
// One whole frame; returns at once while another is being composed.
void SCR_UpdateScreen();
void SCR_CalcViewRect();
void SCR_ViewRectChanged(cvar_t* var);
void SCR_ConwidthChanged(cvar_t* var);
// `sizeup` and `sizedown`: `viewsize` 10 larger or smaller.
void SCR_SizeUp_f();
void SCR_SizeDown_f();
// Screen updates off (while loading or while the window changes) or on again.
void SCR_SetScreenEnabled(bool enabled);
