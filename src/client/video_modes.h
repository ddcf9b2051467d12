// Video modes as data: the display-mode list, the choice of the start-up mode from the cvars and the command
// line, and the test whether a mode can be set. Pure functions, so the choices are tested without a display.
#pragma once

#include <span>

struct viddisplaymode_t {
    int width;
    int height;
    int refreshrate;
    int bpp;
};

struct vidmode_t {
    int width;
    int height;
    int refreshrate;
    int bpp;
    bool fullscreen;
};

// Full screen needs a display mode of exactly that size, rate and depth; a window only a sane size and depth.
bool VID_ValidMode(const vidmode_t& mode, bool desktop_fullscreen, std::span<const viddisplaymode_t> modes);
// The mode that start-up opens: the command line's switches over the cvars, then the cvars, then 640 x 480
// windowed at the desktop's depth and rate.
vidmode_t VID_ChooseStartupMode(const vidmode_t& cvars, const vidmode_t& desktop, bool desktop_fullscreen,
                                std::span<const viddisplaymode_t> modes, int argc, const char* const* argv);
