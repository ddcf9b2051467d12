/*
 * Gives the core, the renderer, the client and the window code their ways to the screen, the music
 * and the mouse, so they need not call the interface directly. InitClientSide runs it before
 * VID_Init, which may need the window hooks.
 */
#include "audio/music.h"
#include "audio/sound.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "client/mouse.h"
#include "client/window_modes.h"
#include "core/hooks.h"
#include "host/build_info.h"
#include "host/host.h"
#include "render/hooks.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "ui/console_draw.h"
#include "ui/screen.h"

namespace {

// After a mode change, while the console or a menu has the keys: a window lets the cursor go, full screen keeps
// the mouse.
void UpdateMouseCapture() {
    // During play the capture is left as it is.
    if (key_dest != KEYDEST_CONSOLE && key_dest != KEYDEST_MENU) return;
    if (vid_window_fullscreen)
        IN_ActivateMouse();
    else
        IN_DeactivateMouse(true);
}

}  // namespace

void Host_InstallScreenHooks() {
    con_version_text = build_program;
    core_hooks.UpdateScreen = SCR_UpdateScreen;
    render_hooks.UpdateScreen = SCR_UpdateScreen;
    client_hooks.ConsoleForcedUp = [] { return scr_con_forcedup; };
    client_hooks.ConsoleHeight = [] { return scr_con_current; };
    window_hooks.SetScreenEnabled = SCR_SetScreenEnabled;
    window_hooks.ConwidthChanged = [] { SCR_ConwidthChanged(nullptr); };
    window_hooks.PauseMusic = [](bool paused) { paused ? BGM_Pause() : BGM_Resume(); };
    window_hooks.UpdateMouseCapture = UpdateMouseCapture;
    client_hooks.ToggleFullscreen = [] {
        // Emptied first, so that old samples do not repeat while the mode change holds up the
        // frame.
        S_ClearBuffer();
        VID_ToggleFullscreen();
    };
}
