#include "client/hooks.h"
#include "client/window_modes.h"
#include "core/hooks.h"
#include "host/build_info.h"
#include "host/host.h"
#include "render/hooks.h"
#include "render/screen_state.h"
#include "ui/console_draw.h"
#include "ui/screen.h"

void Host_InstallScreenHooks() {
    con_version_text = build_program;
    core_hooks.UpdateScreen = SCR_UpdateScreen;
    render_hooks.UpdateScreen = SCR_UpdateScreen;
    client_hooks.ConsoleForcedUp = [] { return scr_con_forcedup; };
    client_hooks.ConsoleHeight = [] { return scr_con_current; };
    window_hooks.SetScreenEnabled = SCR_SetScreenEnabled;
    window_hooks.ConwidthChanged = [] { SCR_ConwidthChanged(nullptr); };
}
