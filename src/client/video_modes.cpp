/*
 * Settles the start-up video mode by building a candidate from the cvars and the switches, testing
 * it, and falling back step by step. The switches are looked up by name, and those absent leave
 * the cvar values in place. VID_ValidMode judges both the candidate and the plain cvars.
 */
#include "client/video_modes.h"

#include <cstdlib>
#include <cstring>

namespace {

// The search skips argv[0], which leaves 0 free to mean that the switch is absent.
int FindArg(int argc, const char* const* argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], name) == 0) return i;
    return 0;
}

// The number after the switch, when one follows.
bool ArgValue(int argc, const char* const* argv, const char* name, int* value) {
    const int i = FindArg(argc, argv, name);
    // On failure `value` is left untouched, so the caller's default stands.
    if (i == 0 || i + 1 >= argc) return false;
    *value = std::atoi(argv[i + 1]);
    return true;
}

}  // namespace

bool VID_ValidMode(const vidmode_t& mode, bool desktop_fullscreen, std::span<const viddisplaymode_t> modes) {
    // Desktop full screen accepts whatever size, rate and depth the mode holds.
    if (mode.fullscreen && desktop_fullscreen) return true;
    if (mode.width < 320 || mode.height < 200) return false;
    if (mode.bpp != 16 && mode.bpp != 24 && mode.bpp != 32) return false;
    if (!mode.fullscreen) return true;
    for (const viddisplaymode_t& m : modes)
        if (m.width == mode.width && m.height == mode.height && m.refreshrate == mode.refreshrate && m.bpp == mode.bpp)
            return true;
    return false;
}

vidmode_t VID_ChooseStartupMode(const vidmode_t& cvars, const vidmode_t& desktop, bool desktop_fullscreen,
                                std::span<const viddisplaymode_t> modes, int argc, const char* const* argv) {
    vidmode_t chosen = cvars;
    if (FindArg(argc, argv, "-current")) {
        chosen = desktop;
        chosen.fullscreen = true;
    } else {
        const bool width = ArgValue(argc, argv, "-width", &chosen.width);
        const bool height = ArgValue(argc, argv, "-height", &chosen.height);
        // A lone dimension is completed to 4:3 in integers: a width of 1280 gives a height of 960,
        // and a height of 600 gives a width of 800.
        if (width && !height) chosen.height = chosen.width * 3 / 4;
        if (height && !width) chosen.width = chosen.height * 4 / 3;
        ArgValue(argc, argv, "-refreshrate", &chosen.refreshrate);
        ArgValue(argc, argv, "-bpp", &chosen.bpp);
        // The window switches are tested first and win when both kinds are given.
        if (FindArg(argc, argv, "-window") || FindArg(argc, argv, "-w"))
            chosen.fullscreen = false;
        else if (FindArg(argc, argv, "-fullscreen") || FindArg(argc, argv, "-f"))
            chosen.fullscreen = true;
    }
    if (VID_ValidMode(chosen, desktop_fullscreen, modes)) return chosen;
    if (VID_ValidMode(cvars, desktop_fullscreen, modes)) return cvars;
    return {640, 480, desktop.refreshrate, desktop.bpp, false};
}
