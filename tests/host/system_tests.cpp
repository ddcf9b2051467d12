/*
 * Checks two host decisions through tables of inputs and expected results: whether an SDL version
 * can be used, and how long a client sleeps before its frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/system.h"

TEST(SdlVersion, NeedsAtLeast206AndBelow3) {
    // The major number decides first, so 1.9.9 is too old. The patch matters at 2.0, where 5 fails
    // and 6 passes, but 2.10.0 is usable.
    const struct {
        int major, minor, patch;
        sdlversion_t verdict;
    } cases[] = {
        {2, 0, 5, SDLVERSION_TOO_OLD},      {1, 9, 9, SDLVERSION_TOO_OLD},      {2, 0, 6, SDLVERSION_USABLE},
        {2, 10, 0, SDLVERSION_USABLE},      {2, 26, 5, SDLVERSION_USABLE},      {2, 99, 99, SDLVERSION_USABLE},
        {3, 0, 0, SDLVERSION_INCOMPATIBLE}, {4, 1, 0, SDLVERSION_INCOMPATIBLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sys_CheckSDLVersion(c.major, c.minor, c.patch), c.verdict)
            << c.major << "." << c.minor << "." << c.patch;
}

// A window that is not shown adds 32; lacking both kinds of focus or being paused adds 16 once.
// Hidden and paused therefore gives 48, not 64.
TEST(MainLoop, AClientInTheBackgroundSleepsBeforeItsFrame) {
    const struct {
        uint32_t flags;
        bool paused;
        int sleep;
    } cases[] = {
        {SDL_WINDOW_SHOWN | SDL_WINDOW_INPUT_FOCUS, false, 0},
        {SDL_WINDOW_SHOWN | SDL_WINDOW_MOUSE_FOCUS, false, 0},
        {SDL_WINDOW_SHOWN, false, 16},
        {SDL_WINDOW_SHOWN | SDL_WINDOW_INPUT_FOCUS, true, 16},
        {SDL_WINDOW_INPUT_FOCUS, false, 32},
        {SDL_WINDOW_HIDDEN, true, 48},
        {0, false, 48},
    };
    for (const auto& c : cases) EXPECT_EQ(Sys_ClientSleep(c.flags, c.paused), c.sleep) << c.flags << " " << c.paused;
}
