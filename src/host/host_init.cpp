/*
 * Starts the host once, in dependency order. Host_Init first fills the hooks that join the
 * network, the server, the commands and the models, then hands the main memory block to the hunk
 * and starts the subsystems one after another. The client side follows only when host_dedicated is
 * false. At the end the hunk level is recorded, host_initialized is set and the first scripts are
 * queued. A failed step leaves through Sys_Error instead of returning a status.
 */
#include <cstdint>

#include "audio/music.h"
#include "audio/sound.h"
#include "builtins/registry.h"
#include "client/input_events.h"
#include "client/key_events.h"
#include "client/temp_entities.h"
#include "client/view.h"
#include "client/window_modes.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hooks.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/localization.h"
#include "core/name_lists.h"
#include "core/strings.h"
#include "core/wad.h"
#include "effects/effect_sets.h"
#include "effects/effect_types.h"
#include "host/build_info.h"
#include "host/host.h"
#include "models/hooks.h"
#include "models/model_table.h"
#include "net/net.h"
#include "render/pictures.h"
#include "render/textures.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "ui/screen.h"
#include "ui/status_bar.h"
#include "vm/kcvm.h"
#include "world/setup.h"

namespace {

// In bytes: 0x550000 / 1048576 is 5.3125 megabytes, and the mission pack figure is exactly one
// megabyte more.
constexpr int MINIMUM_MEMORY = 0x550000;
// The mission packs need room for their larger levels.
constexpr int MINIMUM_MEMORY_MISSIONPACK = 0x650000;

// Registered in this order, which `cvarlist` and config.cfg do not depend on but scripts may.
cvar_t* const host_cvars[] = {
    &pr_engine,   &host_framerate, &host_speeds, &host_maxfps, &host_timescale, &cl_nocskc, &max_edicts, &devstats,
    &sys_ticrate, &serverprofile,  &fraglimit,   &timelimit,   &teamplay,       &samelevel, &noexit,     &skill,
    &developer,   &coop,           &deathmatch,  &campaign,    &horde,          &pausable,  &temp1,
};

void InitMemory() {
    // One of the three switches is enough to raise the minimum.
    const bool missionpack = COM_CheckParm("-sorvanic") || COM_CheckParm("-valke") || COM_CheckParm("-murne");
    const int minimum = missionpack ? MINIMUM_MEMORY_MISSIONPACK : MINIMUM_MEMORY;
    // -minmemory only ever shrinks the block that is used; a smaller block stays too small.
    if (COM_CheckParm("-minmemory") && host_parms->memsize > minimum) host_parms->memsize = minimum;
    // The test is strict, so a block that -minmemory has just cut to exactly the minimum passes.
    if (host_parms->memsize < minimum)
        Sys_Error("Only %4.1f megs of memory available, can't execute game", host_parms->memsize / 1048576.0);
    Memory_Init(host_parms->membase, host_parms->memsize);
}

// What a client needs besides the server: the colour map, the name lists of the menus, the window and the screen.
void InitClientSide() {
    // Loaded before VID_Init, which takes the table as its argument.
    host_colormap = COM_LoadHunkFile("gfx/colormap.lmp", nullptr);
    if (!host_colormap) Sys_Error("Couldn't load gfx/colormap.lmp");
    Host_InitMenus();
    Host_BuildMapList();
    Host_BuildModList();
    Host_BuildDemoList();
    // The window hooks are filled before VID_Init, so a call it makes through them finds them set.
    Host_InstallScreenHooks();
    VID_Init(host_colormap);
    IN_Init();
    TexMgr_Init();
    // LoadTexture and the freeing hooks lead into the texture manager, so they go in once
    // TexMgr_Init has run.
    Host_InstallModelHooks();
    Draw_Init();
    SCR_Init();
    R_Init();
    S_Init();
    // Set after S_Init, so that a talk sound cannot reach the sound code before it has started.
    core_hooks.TalkSound = [] { S_LocalSound("misc/talk.wav"); };
    Con_Printf("CDAudio disabled at compile time\n");
    BGM_Init();
    Sbar_Init();
    CL_InitTEnts();
}

// The named marker is allocated before the mark is read, so host_hunklevel lies above it and above
// what start-up took from the low hunk.
void MarkHostLevel() {
    Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
    host_hunklevel = Hunk_LowMark();
}

void QueueFirstScripts() {
    if (!host_dedicated) {
        // Inserted at the front of the buffer, ahead of text already waiting, while vid_unlock
        // goes to the end and so runs after the script.
        Cbuf_InsertText("exec korva.rc\n");
        Cbuf_AddText("\n\nvid_unlock\n");
        return;
    }
    Cbuf_AddText("exec autoexec.cfg\n");
    Cbuf_AddText("stuffcmds\n");
    // Run at once rather than in the first frame: a script or the command line may start a level,
    // and `map start` is queued only if none did.
    Cbuf_Execute();
    if (!sv.active) Cbuf_AddText("map start\n");
}

}  // namespace

void Host_Init() {
    Host_LinkNetworkToServer();
    Host_LinkServerToLocalClient();
    Host_LinkCommandsToServer();
    Host_LinkModelsToServer();
    InitMemory();
    Cbuf_Init();
    Cmd_Init();
    if (COM_CheckParm("-condebug")) Con_OpenDebugLog();
    Cvar_Init();
    COM_Init();
    COM_InitFilesystem();
    Host_InitLocal();
    // Read through the file system, so it has to follow COM_InitFilesystem.
    W_LoadWadFile("gfx.wad");
    if (!host_dedicated) {
        Key_Init();
        Con_Init();
    }
    PR_Init();
    PR_InitBuiltins();
    Mod_Init();
    NET_Init();
    SV_Init();
    Host_InitClient();
    Con_Printf("Exe: %s %s\n", build_time, build_date);
    Con_Printf("%4.1f megabyte heap\n", host_parms->memsize / 1048576.0);
    if (!host_dedicated) InitClientSide();
    PSys_RegisterCvarsAndCommands();
    model_hooks.ApplyModelEffects = PSys_ApplyModelEffects;
    LOC_LoadFile("localization/loc_english.txt");
    MarkHostLevel();
    // Set before the scripts, because a dedicated server already executes commands inside
    // QueueFirstScripts.
    host_initialized = true;
    Con_Printf("\n========= Korva Initialized =========\n\n");
    QueueFirstScripts();
}

void Host_InitLocal() {
    Cmd_AddCommand("version", Host_Version_f);
    Cmd_AddCommand("game", COM_Game_f);
    Host_InitCommands();
    // Registration comes first; the callbacks below are attached to variables that are already
    // known.
    for (cvar_t* var : host_cvars) Cvar_RegisterVariable(var);
    Cvar_SetCallback(&host_maxfps, Host_MaxFpsChanged);
    Cvar_SetCallback(&max_edicts, Host_MaxEdictsChanged);
    for (cvar_t* var : {&fraglimit, &timelimit, &teamplay, &noexit}) Cvar_SetCallback(var, Host_NotifyCvarChanged);
    Host_SetupMaxClients();
}

void Host_Version_f() {
    Con_Printf("Korva Version %4.2f\n", 1.09);
    Con_Printf("Compiled with %s\n", build_compiler);
    Con_Printf("%s\n", build_program);
    Con_Printf("Exe: %s %s\n", build_time, build_date);
}
