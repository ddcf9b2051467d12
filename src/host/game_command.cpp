#include <strings.h>

#include "builtins/script_drawing.h"
#include "client/window_modes.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/name_lists.h"
#include "core/wad.h"
#include "host/host.h"
#include "render/pictures.h"
#include "ui/hud_pictures.h"
#include "ui/screen.h"

namespace {

void SwitchGames(const char* list) {
    Host_WriteConfig();
    COM_SetGameDirs(list);
    Cache_Flush_f();
    PR_CsFreePics();  // the client-side program's pictures may come from the game that was left
    if (scr_initialized) {
        // The new game's gfx.wad and palette replace every 2D picture, the status bar's among them.
        Draw_ReloadPictures();
        SCR_LoadPics();
        Sbar_LoadHudPics();
    } else if (!host_dedicated) {
        W_LoadWadFile("gfx.wad");
    }
    // Built afresh, so that the maps and demos of a modification that was left are no longer offered.
    Host_FreeNameList(&extralevels);
    Host_FreeNameList(&demolist);
    Host_BuildMapList();
    Host_BuildDemoList();
    Con_Printf("\"game\" changed to \"%s\"\n", COM_GameList());
    // The new game's scripts may change the video settings; vid_unlock applies them once, after the scripts.
    video_locked = true;
    Cbuf_AddText("exec korva.rc\n");
    Cbuf_AddText("vid_unlock\n");
}

}  // namespace

void COM_Game_f() {
    if (Cmd_Argc() < 2) {
        Con_Printf("\"game\" is \"%s\"\n", COM_GameList());
        return;
    }
    char list[sizeof com_gamenames];
    if (!COM_GameListFromArgs(list, sizeof list)) return;
    if (strcasecmp(list, COM_GameList()) == 0) {
        Con_Printf("\"game\" is already \"%s\"\n", COM_GameList());
        return;
    }
    SwitchGames(list);
}
