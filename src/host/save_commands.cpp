// `save` and `load`: a single-player game to and from a file in the game directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/strings.h"
#include "host/host.h"
#include "scene/client_state.h"
#include "server/hooks.h"
#include "server/level_spawn.h"
#include "server/savegame.h"
#include "server/server.h"
#include "ui/screen.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

namespace {

constexpr size_t MAX_SAVE_PATH = 259;

// "<game directory>/<argument>", with ".sav" unless it already ends so; false when the name would not fit.
bool SavePath(const char* argument, std::string* path) {
    *path = std::string(com_gamedir) + "/" + argument;
    if (path->size() > MAX_SAVE_PATH) return false;
    if (std::strcmp(COM_FileExtension(path->c_str()), "sav") != 0) *path += ".sav";
    return path->size() <= MAX_SAVE_PATH;
}

bool AnyDeadPlayer() {
    for (int i = 0; i < svs.maxclients; ++i) {
        const svclient_t& client = svs.clients[i];
        if (client.active && ED_Float(client.edict, FIELD_HEALTH) <= 0) return true;
    }
    return false;
}

bool SaveRefused() {
    const char* refusal = nullptr;
    if (!sv.active)
        refusal = "Not playing a local game.\n";
    else if (cl.intermission)
        refusal = "Can't save in intermission.\n";
    else if (svs.maxclients != 1)
        refusal = "Can't save multiplayer games.\n";
    else if (Cmd_Argc() != 2)
        refusal = "save <savename> : save a game\n";
    else if (std::strstr(Cmd_Arg(1), ".."))
        refusal = "Relative pathnames are not allowed.\n";
    else if (AnyDeadPlayer())
        refusal = "Can't savegame with a dead player\n";
    if (refusal) Con_Printf("%s", refusal);
    return refusal != nullptr;
}

// The game goes to a file beside the old save, which it replaces only once every byte is written, so a full
// disk or an error on the way never costs the earlier save.
void Host_Savegame_f() {
    if (cmd_source != CMDSRC_LOCAL || SaveRefused()) return;
    std::string path;
    if (!SavePath(Cmd_Arg(1), &path)) {
        Con_Printf("ERROR: couldn't open.\n");
        return;
    }
    Con_Printf("Saving game to %s...\n", path.c_str());
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        Con_Printf("ERROR: couldn't open.\n");
        return;
    }
    char comment[SAVEGAME_COMMENT_LENGTH + 1];
    SV_SaveGameComment(cl.levelname, cl.stats[STAT_KILLEDMONSTERS], cl.stats[STAT_TOTALMONSTERS], comment);
    bool written;
    try {
        ActiveKCVM active(&sv.kcvm);
        written = SV_WriteSaveGame(file, comment);
    } catch (...) {
        std::fclose(file);
        std::remove(temporary.c_str());
        throw;
    }
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        Con_Printf("ERROR: couldn't write.\n");
        return;
    }
    Con_Printf("done.\n");
}

bool ReadWholeFile(const std::string& path, std::vector<char>* text) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        text->assign(static_cast<size_t>(size) + 1, 0);
        const size_t read = std::fread(text->data(), 1, static_cast<size_t>(size), file);
        ok = !std::ferror(file);
        text->resize(read + 1);
        (*text)[read] = 0;
    }
    std::fclose(file);
    return ok;
}

// True when a saved level now runs.
bool LoadGame() {
    if (cmd_source != CMDSRC_LOCAL) return false;
    if (Cmd_Argc() != 2) {
        Con_Printf("load <savename> : load a game\n");
        return false;
    }
    if (std::strstr(Cmd_Arg(1), "..")) {
        Con_Printf("Relative pathnames are not allowed.\n");
        return false;
    }
    cls.nextdemo = -1;
    std::string path;
    const bool fits = SavePath(Cmd_Arg(1), &path);
    Con_Printf("Loading game from %s...\n", path.c_str());
    std::vector<char> text;
    if (!fits || !ReadWholeFile(path, &text)) {
        Con_Printf("ERROR: couldn't open.\n");
        return false;
    }
    savegameheader_t header;
    switch (SV_ReadSaveGameHeader(text.data(), &header)) {
        case SAVE_READ_VERSION:
            Con_Printf("Savegame is version %i, not %i\n", header.version, SAVEGAME_VERSION);
            return false;
        case SAVE_READ_DAMAGED: Con_Printf("ERROR: damaged saved game.\n"); return false;
        case SAVE_READ_OK: break;
    }
    Cvar_SetValueQuick(&skill, static_cast<float>(header.skill));
    current_skill = header.skill;

    if (server_hooks.LocalClientConnected()) server_hooks.DisconnectLocalClient();
    Host_ShutdownServer(false);
    // A saved game has one player; with more slots its entities would land in the other players' edicts.
    svs.maxclients = 1;
    {
        ActiveKCVM active(&sv.kcvm);
        SV_SpawnServer(header.mapname);
        if (!sv.active) {
            Con_Printf("Couldn't load map\n");
            return false;
        }
        sv.paused = 1;
        sv.from_saved_game = 1;
        SV_ReadSaveGameLevel(header);
    }
    // The local client joins the restored level as it joins a new one.
    if (!host_dedicated) Cmd_ExecuteString("connect local", CMDSRC_LOCAL);
    return true;
}

void Host_Loadgame_f() {
    // A refused load brings no signon to end the loading plaque that the load menu showed.
    if (!LoadGame()) SCR_SetScreenEnabled(true);
}

}  // namespace

void Host_InitSaveCommands() {
    Cmd_AddCommand("load", Host_Loadgame_f);
    Cmd_AddCommand("save", Host_Savegame_f);
}
