// The screen's state as plain data: the drawable size, the console size, the window's focus and the flags that
// the frame code and the window code pass to each other. Held here so that every layer above can read it.
#pragma once

#include <cstdint>

struct vidstate_t {
    int width;  // drawable size in pixels
    int height;
    int conwidth;  // console size in virtual pixels
    int conheight;
    int numpages;
    bool recalc_refdef;  // the view rectangle must be worked out again
    bool restart;        // acquisition or presentation asked for a swapchain rebuild
};

extern vidstate_t vid;
// Cleared on focus loss, set on focus gain; starts true.
extern bool vid_window_focused;
// Whether the SDL window is full screen now (exclusive mode needs it).
extern bool vid_window_fullscreen;
