// The game window and its video mode: the video cvars and their early reading, window creation and
// reconfiguration, the video restart that rebuilds the swapchain after a change, the lock that keeps start-up
// scripts from restarting video, and the commands that describe modes. VID_Init also brings the renderer up.
#pragma once

#include <SDL_video.h>

#include <vector>

#include "client/video_modes.h"
#include "core/cvar.h"

extern cvar_t vid_fullscreen;
extern cvar_t vid_width;
extern cvar_t vid_height;
extern cvar_t vid_refreshrate;
extern cvar_t vid_bpp;
extern cvar_t vid_desktopfullscreen;
extern cvar_t vid_borderless;

extern SDL_Window* main_window;
extern bool video_locked;
extern bool vid_initialized;
extern std::vector<viddisplaymode_t> vid_display_modes;

// The distinct resolutions of the display modes, in their order, for the video menu.
struct vidresolution_t {
    int width;
    int height;
};
constexpr size_t MAX_MENU_RESOLUTIONS = 600;
extern std::vector<vidresolution_t> vid_menu_resolutions;
// Appends each mode's size when it is new, up to MAX_MENU_RESOLUTIONS.
void VID_BuildMenuResolutions(const std::vector<viddisplaymode_t>& modes, std::vector<vidresolution_t>& list);

// What the window code needs from the rest of the client and the screen; each defaults to nothing.
struct windowhooks_t {
    void (*SetScreenEnabled)(bool enabled);  // screen updates off while the mode changes
    void (*PauseMusic)(bool paused);
    void (*UpdateMouseCapture)();  // release the mouse in a window, capture it in full screen
    void (*ConwidthChanged)();     // recompute the console size after a restart
};

extern windowhooks_t window_hooks;

// `colormap` is the host's colour map, kept for alias-model drawing.
void VID_Init(const unsigned char* colormap);
void VID_Shutdown();
bool VID_SetMode(int width, int height, int refreshrate, int bpp, bool fullscreen);
// Fills `mode` with the matching display mode of display 0; false when there is none.
bool VID_GetDisplayMode(int width, int height, int refreshrate, int bpp, SDL_DisplayMode* mode);
void VID_Restart(bool set_mode);
// Alt+Enter: a window goes full screen (desktop full screen with `vid_desktopfullscreen`) and back; false when
// SDL refuses, and then nothing changed.
bool VID_ToggleFullscreen();
void VID_SyncCvars();
// Whether a video cvar changed since the last restart or synchronisation.
bool VID_ModeChanged();
// The window's real state: drawable size, rate (60 when unknown), depth and `vid_fullscreen`'s value for it.
struct vidcurrentmode_t {
    int width;
    int height;
    int refreshrate;
    int bpp;
    int fullscreen;  // 0 window, 1 full screen, 2 exclusive full screen
};
vidcurrentmode_t VID_CurrentMode();
void VID_Changed(cvar_t* var);

extern const unsigned char* vid_colormap;
