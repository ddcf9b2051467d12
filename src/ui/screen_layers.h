// The 2D layers of a frame in which the game is shown: crosshair, warning icons, the pause picture, the centre
// print, the status bar, the development statistics, the frame rate and the clock; and the finale's picture.
// They draw through the status bar's output table, so that tests can record them.
#pragma once

#include "render/pictures.h"

// The warning icons from gfx.wad, loaded by the screen's start-up.
struct screenicons_t {
    kpic_t* ram;  // cache thrashing: nothing reports it, so it is never drawn
    kpic_t* net;
    kpic_t* turtle;
};
extern screenicons_t scr_icons;

// Starts a centre print of the first 1023 characters of `text` for `scr_centertime` seconds, and logs it.
void SCR_SetCenterPrint(const char* text);
// The centre print as centred lines on the menu canvas; during an intermission it appears a few characters a
// second.
void SCR_DrawCenterString();

// Every layer in front of the console and the menu, in their order.
void SCR_DrawGameLayers();
// The finale: its picture, and the centre print while it lasts.
void SCR_DrawFinale();
