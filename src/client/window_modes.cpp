/*
 * Keeps the SDL window, the mode cvars and the swapchain in step. Editing a mode cvar only raises
 * a changed flag; `vid_restart` later turns the cvars into a mode, checks it, tears the swapchain
 * resources down, reconfigures the window and builds them again. The window's real state is then
 * written back into the cvars, which lowers the flag. Start-up runs the same window step once
 * before Vulkan is brought up, because the renderer needs a window to attach to, and shutdown goes
 * in the opposite order.
 */
#include "client/window_modes.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_vulkan.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "client/key_events.h"
#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/file_handle.h"
#include "core/numbers.h"
#include "render/device.h"
#include "render/hooks.h"
#include "render/render_cvars.h"
#include "render/samplers.h"
#include "render/staging.h"
#include "render/swapchain.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

// Zero is a window, any other value full screen; from 2 upward it also asks for exclusive full
// screen.
cvar_t vid_fullscreen = {"vid_fullscreen", "0", CVAR_ARCHIVE};
cvar_t vid_width = {"vid_width", "800", CVAR_ARCHIVE};
cvar_t vid_height = {"vid_height", "600", CVAR_ARCHIVE};
cvar_t vid_refreshrate = {"vid_refreshrate", "60", CVAR_ARCHIVE};
// VID_Init replaces this default with the desktop's depth before config.cfg is read, so 16 holds
// only until then.
cvar_t vid_bpp = {"vid_bpp", "16", CVAR_ARCHIVE};
cvar_t vid_desktopfullscreen = {"vid_desktopfullscreen", "0", CVAR_ARCHIVE};
cvar_t vid_borderless = {"vid_borderless", "0", CVAR_ARCHIVE};

SDL_Window* main_window;
// Set at the end of VID_Init and cleared by `vid_unlock`; while it is set, `vid_restart` does
// nothing.
bool video_locked;
bool vid_initialized;
std::vector<viddisplaymode_t> vid_display_modes;
std::vector<vidresolution_t> vid_menu_resolutions;
const unsigned char* vid_colormap;

// The empty functions let the code below call each hook without a null test. Their order must
// match the fields of windowhooks_t.
windowhooks_t window_hooks = {
    [](bool) {},
    [](bool) {},
    [] {},
    [] {},
};

namespace {

constexpr const char* WINDOW_TITLE = "Halvern 1.13.0";

struct windowstate_t {
    // Raised by VID_Changed, lowered by VID_SetMode and VID_SyncCvars; without it `vid_restart`
    // has nothing to do.
    bool changed;
    int mode_state;  // 1 window, 2 full screen
    // What VID_SetMode puts back when it ends. VID_Restart lowers it first, so the nested
    // VID_SetMode leaves the screen off until the swapchain exists again.
    bool screen_enabled = true;
    // Owned here from SetWindowIcon until VID_Shutdown frees it.
    SDL_Surface* icon;
};

windowstate_t window;

int Truncated(const cvar_t& var) {
    return FloatToInt<int>(var.value);
}

// Xvfb and some drivers report 0 for a rate that they do not know.
int RefreshRate(const SDL_DisplayMode& mode) {
    return mode.refresh_rate ? mode.refresh_rate : 60;
}

// Before the window exists, or when SDL cannot tell which display holds it (a negative index),
// display 0 is asked; a failed query gives 60.
int CurrentRefreshRate() {
    SDL_DisplayMode mode;
    const int display = main_window ? SDL_GetWindowDisplayIndex(main_window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 60;
    return RefreshRate(mode);
}

int WindowBpp() {
    return main_window ? static_cast<int>(SDL_BITSPERPIXEL(SDL_GetWindowPixelFormat(main_window))) : 0;
}

// SDL's desktop full-screen flag contains the plain full-screen bit, so this test is true for both
// kinds.
bool WindowIsFullscreen() {
    return main_window && (SDL_GetWindowFlags(main_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The whole mask has to match: plain full screen shares one bit with it, and a mere non-zero test
// would take that for desktop full screen.
bool WindowIsDesktopFullscreen() {
    return main_window &&
           (SDL_GetWindowFlags(main_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

vidmode_t CvarMode() {
    return {Truncated(vid_width), Truncated(vid_height), Truncated(vid_refreshrate), Truncated(vid_bpp),
            vid_fullscreen.value != 0};
}

// Needs the cvars registered first. The closing null of the list ends the command-line loop.
void ReadEarlyConfig() {
    static const char* const names[] = {
        "vid_fullscreen",        "vid_width",    "vid_height", "vid_refreshrate", "vid_bpp", "vid_vsync",
        "vid_desktopfullscreen", "vid_fsaamode", "vid_fsaa",   "vid_borderless",  nullptr};
    if (fshandle_t* handle = FS_Open("config.cfg")) {
        Cvar_ReadFromConfig(handle, names);
        FS_Close(handle);
    }
    // "+vid_width 1280" on the command line wins over config.cfg, before the window opens.
    for (int n = 0; names[n]; ++n) {
        // The plus sign, at most 62 characters of the name and the terminator fill the 64 bytes
        // exactly.
        char option[64];
        std::snprintf(option, sizeof(option), "+%.62s", names[n]);
        // Stops one short of the last argument, so that reading the value at i + 1 stays inside
        // the array.
        for (int i = 1; i < com_argc - 1; ++i) {
            if (std::strcmp(com_argv[i], option) != 0) continue;
            const char* value = com_argv[i + 1];
            // A following word that starts with + or - counts as the next option, not as a value.
            // Either way the search ends at the first occurrence of the option.
            if (value[0] != '+' && value[0] != '-') Cvar_Set(names[n], value);
            break;
        }
    }
}

// Lists display 0 only. A negative count from SDL skips the loop and leaves the list empty, and a
// mode that cannot be queried is left out.
void ReadDisplayModes() {
    vid_display_modes.clear();
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        vid_display_modes.push_back(
            {mode.w, mode.h, RefreshRate(mode), static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
}

// A small icon of our own: a dark square with a bright diagonal band.
void SetWindowIcon() {
    constexpr int size = 32;
    window.icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    // Without a surface the window simply keeps its default icon.
    if (!window.icon) return;
    auto* pixels = static_cast<uint32_t*>(window.icon->pixels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool band = std::abs(x - y) < 5;
            // The pitch is in bytes and a pixel takes four, hence the division. The band covers
            // differences of -4 to 4, nine pixels in a row away from the edges.
            pixels[y * (window.icon->pitch / 4) + x] = band ? SDL_MapRGBA(window.icon->format, 220, 160, 40, 255)
                                                            : SDL_MapRGBA(window.icon->format, 40, 24, 16, 255);
        }
    SDL_SetWindowIcon(main_window, window.icon);
}

void CreateWindow(int width, int height, bool fullscreen) {
    // The window stays hidden until VID_SetMode has sized and placed it, so it is not seen
    // jumping.
    Uint32 flags = SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN;
    // Borderless wins over resizable: such a window gets no resize flag even when it is not full
    // screen.
    if (vid_borderless.value != 0)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (!fullscreen)
        flags |= SDL_WINDOW_RESIZABLE;
    main_window =
        SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!main_window) Sys_Error("Couldn't create window: %s", SDL_GetError());
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the structure already carries the SDL version it was
    // compiled against.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(main_window, &info)) Sys_Error("Couldn't get window wm info: %s", SDL_GetError());
}

// The drawable size in pixels can differ from the size asked for, so it is read back from SDL
// rather than copied from the cvars.
void ReadDrawableSize() {
    SDL_Vulkan_GetDrawableSize(main_window, &vid.width, &vid.height);
    // The console width is rounded down to a multiple of 8 and the height follows the aspect
    // ratio: 1366x768 gives 1360x764. A zero width would otherwise divide by zero.
    vid.conwidth = vid.width & ~7;
    vid.conheight = vid.width > 0 ? vid.conwidth * vid.height / vid.width : 0;
    vid.numpages = 2;
}

void VID_DescribeCurrentMode_f() {
    if (!main_window) return;
    Con_Printf("%dx%dx%d %dHz %s\n", vid.width, vid.height, WindowBpp(), CurrentRefreshRate(),
               WindowIsFullscreen() ? "fullscreen" : "windowed");
}

void VID_DescribeModes_f() {
    int printed = 0;
    const viddisplaymode_t* last = nullptr;
    for (const viddisplaymode_t& mode : vid_display_modes) {
        // Neighbouring modes that differ only in rate share one line, which shows the first one's
        // rate. The total printed at the end therefore counts lines, not modes.
        if (last && last->width == mode.width && last->height == mode.height && last->bpp == mode.bpp) continue;
        if (last) Con_SafePrintf("\n");
        Con_SafePrintf("   %4i x %4i x %i : %i", mode.width, mode.height, mode.bpp, mode.refreshrate);
        last = &mode;
        ++printed;
    }
    Con_Printf("\n%i modes\n", printed);
}

void VID_Unlock_f() {
    video_locked = false;
    // Values set while video was locked are overwritten with the window's real state, so they do
    // not wait as a pending change.
    VID_SyncCvars();
}

void VID_Restart_f() {
    if (video_locked || !window.changed) return;
    VID_Restart(true);
}

}  // namespace

void VID_Changed(cvar_t*) {
    window.changed = true;
}

void VID_BuildMenuResolutions(const std::vector<viddisplaymode_t>& modes, std::vector<vidresolution_t>& list) {
    list.clear();
    for (const viddisplaymode_t& mode : modes) {
        if (list.size() == MAX_MENU_RESOLUTIONS) break;
        // Rate and depth are ignored: 1920x1080 at 60 Hz and at 144 Hz makes one entry.
        const bool known = std::any_of(list.begin(), list.end(), [&](const vidresolution_t& r) {
            return r.width == mode.width && r.height == mode.height;
        });
        if (!known) list.push_back({mode.width, mode.height});
    }
}

// All four values must match. A mode whose rate SDL reports as 0 matches 60, as in the mode list.
// `found` may be null when only the existence matters.
bool VID_GetDisplayMode(int width, int height, int refreshrate, int bpp, SDL_DisplayMode* found) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        if (mode.w == width && mode.h == height && RefreshRate(mode) == refreshrate &&
            static_cast<int>(SDL_BITSPERPIXEL(mode.format)) == bpp) {
            if (found) *found = mode;
            return true;
        }
    }
    return false;
}

// Creates the window on the first call and reconfigures it later. Failing to enter or leave full
// screen ends in Sys_Error, so a return is always true.
bool VID_SetMode(int width, int height, int refreshrate, int bpp, bool fullscreen) {
    const bool screen_was_enabled = window.screen_enabled;
    window_hooks.SetScreenEnabled(false);
    window_hooks.PauseMusic(true);

    if (!main_window) CreateWindow(width, height, fullscreen);
    // Full screen is left first, because the size and position set below are meant for a plain
    // window.
    if (WindowIsFullscreen() && SDL_SetWindowFullscreen(main_window, 0) != 0)
        Sys_Error("Couldn't set fullscreen state mode: %s", SDL_GetError());

    SDL_SetWindowSize(main_window, width, height);
    const int display = SDL_GetWindowDisplayIndex(main_window);
    SDL_SetWindowPosition(main_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
    SDL_DisplayMode mode;
    // With no matching mode SDL gets null and uses the window's size with the desktop's format and
    // rate for full screen.
    SDL_SetWindowDisplayMode(main_window, VID_GetDisplayMode(width, height, refreshrate, bpp, &mode) ? &mode : nullptr);
    SDL_SetWindowBordered(main_window, vid_borderless.value == 0 ? SDL_TRUE : SDL_FALSE);

    if (fullscreen) {
        // Desktop full screen keeps the desktop's resolution, so the display mode set above
        // matters only to the other kind.
        const Uint32 flag = vid_desktopfullscreen.value != 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
        if (SDL_SetWindowFullscreen(main_window, flag) != 0)
            Sys_Error("Couldn't set fullscreen state mode: %s", SDL_GetError());
    }

    SDL_ShowWindow(main_window);
    SDL_RaiseWindow(main_window);
    // Read only after the last change of size or full-screen state, so that `vid` holds what the
    // window really got.
    ReadDrawableSize();
    window.mode_state = WindowIsFullscreen() ? 2 : 1;
    vid_window_fullscreen = WindowIsFullscreen();

    window_hooks.PauseMusic(false);
    // Restores the state found on entry instead of switching the screen on: during a restart there
    // is no swapchain yet.
    window_hooks.SetScreenEnabled(screen_was_enabled);
    // A key let go while the window changes may never send its release, and would otherwise stay
    // held.
    Key_ReleaseAll();
    window.changed = false;
    vid.recalc_refdef = true;
    return true;
}

bool VID_ToggleFullscreen() {
    if (!main_window) return false;
    Uint32 flag = 0;
    if (!WindowIsFullscreen())
        flag = vid_desktopfullscreen.value != 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
    // A refusal returns before `vid`, the cvars or the recorded state are touched.
    if (SDL_SetWindowFullscreen(main_window, flag) != 0) return false;
    ReadDrawableSize();
    window.mode_state = WindowIsFullscreen() ? 2 : 1;
    vid_window_fullscreen = WindowIsFullscreen();
    // Must follow ReadDrawableSize, since it copies the size in `vid` to the cvars.
    VID_SyncCvars();
    window_hooks.UpdateMouseCapture();
    return true;
}

// With `set_mode` false the window stays as it is: only its drawable size is read again and the
// swapchain resources are rebuilt. The renderer's RestartVideo hook uses this form.
void VID_Restart(bool set_mode) {
    const vidmode_t mode = CvarMode();
    vulkan_globals.want_full_screen_exclusive = vid_fullscreen.value >= 2;
    // Desktop full screen skips the check, because it takes the desktop's resolution whatever the
    // width and height cvars say.
    if (set_mode && !(mode.fullscreen && vid_desktopfullscreen.value != 0) &&
        !VID_ValidMode(mode, false, vid_display_modes)) {
        Con_Printf("%dx%dx%d %dHz %s is not a valid mode\n", mode.width, mode.height, mode.bpp, mode.refreshrate,
                   mode.fullscreen ? "fullscreen" : "windowed");
        // The swapchain is still intact here, and the changed flag stays raised, so a corrected
        // mode can be tried with another `vid_restart`.
        return;
    }

    window.screen_enabled = false;
    window_hooks.SetScreenEnabled(false);
    // The GPU may still be using the swapchain resources, which must not be destroyed before it
    // finishes.
    GL_WaitForDeviceIdle();
    VID_DestroySwapchainResources();
    if (set_mode)
        VID_SetMode(mode.width, mode.height, mode.refreshrate, mode.bpp, mode.fullscreen);
    else
        ReadDrawableSize();
    VID_CreateSwapchainResources();
    window_hooks.ConwidthChanged();
    VID_SyncCvars();
    window_hooks.UpdateMouseCapture();
    R_InitSamplers();
    window.screen_enabled = true;
    window_hooks.SetScreenEnabled(true);
}

bool VID_ModeChanged() {
    return window.changed;
}

vidcurrentmode_t VID_CurrentMode() {
    // Exclusive is reported from what the swapchain has, whereas VID_SyncCvars writes back what
    // was asked for.
    const int fullscreen = !WindowIsFullscreen() ? 0 : vulkan_globals.swap_chain_full_screen_exclusive ? 2 : 1;
    return {vid.width, vid.height, CurrentRefreshRate(), WindowBpp(), fullscreen};
}

void VID_SyncCvars() {
    if (main_window) {
        // In desktop full screen the drawable is as large as the desktop. Writing it back would
        // lose the chosen size, such as 800x600.
        if (!WindowIsDesktopFullscreen()) {
            Cvar_SetValueQuick(&vid_width, static_cast<float>(vid.width));
            Cvar_SetValueQuick(&vid_height, static_cast<float>(vid.height));
        }
        Cvar_SetValueQuick(&vid_refreshrate, static_cast<float>(CurrentRefreshRate()));
        Cvar_SetValueQuick(&vid_bpp, static_cast<float>(WindowBpp()));
        const char* fullscreen = !WindowIsFullscreen() ? "0" : vulkan_globals.want_full_screen_exclusive ? "2" : "1";
        Cvar_SetQuick(&vid_fullscreen, fullscreen);
    }
    // Setting the cvars above can run VID_Changed, so the flag is lowered last.
    window.changed = false;
}

void VID_Init(const unsigned char* colormap) {
    for (cvar_t* var : {&vid_fullscreen, &vid_width, &vid_height, &vid_refreshrate, &vid_bpp, &vid_vsync, &vid_filter,
                        &vid_anisotropic, &vid_fsaamode, &vid_fsaa, &vid_desktopfullscreen, &vid_borderless}) {
        Cvar_RegisterVariable(var);
        // Filter and anisotropy go to the sampler callback and do not raise the changed flag, so
        // they need no video restart.
        const bool samplers = var == &vid_filter || var == &vid_anisotropic;
        Cvar_SetCallback(var, samplers ? R_SamplerSettingsChanged : VID_Changed);
    }
    Cmd_AddCommand("vid_unlock", VID_Unlock_f);
    Cmd_AddCommand("vid_restart", VID_Restart_f);
    Cmd_AddCommand("vid_describecurrentmode", VID_DescribeCurrentMode_f);
    Cmd_AddCommand("vid_describemodes", VID_DescribeModes_f);

    setenv("SDL_VIDEO_CENTERED", "center", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) Sys_Error("Couldn't init SDL video: %s", SDL_GetError());
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        Sys_Error("Could not get desktop display mode: %s\n", SDL_GetError());
    // Set before the early config, so that a depth given there or on the command line still wins.
    Cvar_SetValueQuick(&vid_bpp, static_cast<float>(SDL_BITSPERPIXEL(desktop.format)));

    ReadEarlyConfig();
    ReadDisplayModes();

    const vidmode_t desktop_mode = {desktop.w, desktop.h, RefreshRate(desktop),
                                    static_cast<int>(SDL_BITSPERPIXEL(desktop.format)), true};
    const vidmode_t mode = VID_ChooseStartupMode(CvarMode(), desktop_mode, vid_desktopfullscreen.value != 0,
                                                 vid_display_modes, com_argc, com_argv);
    vulkan_globals.want_full_screen_exclusive = vid_fullscreen.value >= 2;
    vid_colormap = colormap;
    // The window has to exist before VID_InitVulkan, which receives it below.
    VID_SetMode(mode.width, mode.height, mode.refreshrate, mode.bpp, mode.fullscreen);
    SetWindowIcon();

    render_hooks.RestartVideo = [] { VID_Restart(false); };
    VID_InitVulkan(main_window);

    Cvar_RegisterVariable(&vid_gamma);
    Cvar_RegisterVariable(&vid_contrast);
    VID_BuildMenuResolutions(vid_display_modes, vid_menu_resolutions);
    // Locked only now: the start-up mode is already in place, and `vid_restart` stays without
    // effect until `vid_unlock`.
    video_locked = true;
    vid_initialized = true;
}

void VID_Shutdown() {
    // Also cleans up after a start that created the window but did not finish; a second call
    // returns here.
    if (!vid_initialized && !main_window) return;
    // The Vulkan surface depends on the window, so the renderer goes first.
    VID_ShutdownVulkan();
    if (main_window) SDL_DestroyWindow(main_window);
    main_window = nullptr;
    if (window.icon) SDL_FreeSurface(window.icon);
    window.icon = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    vid_initialized = false;
}
