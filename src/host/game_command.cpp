#include <strings.h>

#include <string>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/name_lists.h"
#include "core/wad.h"
#include "host/host.h"

namespace {

constexpr char BASE_GAME[] = "ux1";
constexpr size_t MAX_GAME_LIST = 1023;

std::string CurrentGames() {
    return com_gamenames[0] ? std::string(BASE_GAME) + ";" + com_gamenames : std::string(BASE_GAME);
}

// The base game, then the names given with '-' and then the others, each pass in command-line order; false with
// the list left unfinished when a name is not a plain directory name.
bool BuildGameList(std::string& list) {
    list = BASE_GAME;
    for (const bool dashed : {true, false}) {
        for (int i = 1; i < Cmd_Argc(); ++i) {
            const char* name = Cmd_Arg(i);
            if ((name[0] == '-') != dashed) continue;
            if (dashed) ++name;
            if (!name[0]) continue;  // stands for the base game
            if (!COM_IsValidGameDirName(name)) {
                Con_Printf("gamedir should be a single directory name, not a path\n");
                return false;
            }
            if (strcasecmp(name, BASE_GAME) == 0) continue;
            list += ';';
            list += name;
        }
    }
    if (list.size() > MAX_GAME_LIST) list.resize(MAX_GAME_LIST);
    return true;
}

void SwitchGames(const std::string& list) {
    Host_WriteConfig();
    COM_SetGameDirs(list.c_str());
    Cache_Flush_f();
    if (!host_dedicated) W_LoadWadFile("gfx.wad");
    // Built afresh, so that the maps and demos of a modification that was left are no longer offered.
    Host_FreeNameList(&extralevels);
    Host_FreeNameList(&demolist);
    Host_BuildMapList();
    Host_BuildDemoList();
    Con_Printf("\"game\" changed to \"%s\"\n", CurrentGames().c_str());
    Cbuf_AddText("exec korva.rc\n");
    Cbuf_AddText("vid_unlock\n");
}

}  // namespace

void COM_Game_f() {
    if (Cmd_Argc() < 2) {
        Con_Printf("\"game\" is \"%s\"\n", CurrentGames().c_str());
        return;
    }
    std::string list;
    if (!BuildGameList(list)) return;
    if (strcasecmp(list.c_str(), CurrentGames().c_str()) == 0) {
        Con_Printf("\"game\" is already \"%s\"\n", CurrentGames().c_str());
        return;
    }
    SwitchGames(list);
}
