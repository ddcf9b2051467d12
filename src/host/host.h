// The host: start-up of every subsystem in its order, the frame, shutdown and the configuration file.
#pragma once

struct cvar_t;

void Host_Init();
// The host's own cvars and commands.
void Host_InitLocal();
// The console commands that steer several layers at once.
void Host_InitCommands();
// maps, mods, games, mapname, randmap, status and quit, in the order the command list keeps.
void Host_InitInfoCommands();
// The demo loop's commands and the view-entity commands.
void Host_InitDemoCommands();
// `map`, `restart` and `changelevel`.
void Host_InitMapCommands();
// Queues `map` with a level chosen at random from the map list.
void Host_Randmap_f();
// `save` and `load` of single-player games.
void Host_InitSaveCommands();
// Tells the network layer about the server's slots and level.
void Host_LinkNetworkToServer();
// Tells the server what it needs of the local client.
void Host_LinkServerToLocalClient();
// Tells the command system whose line a client command is.
void Host_LinkCommandsToServer();
// Points the lower layers' screen hooks at the screen composition, before the video layer starts.
void Host_InstallScreenHooks();
// The client's hooks and commands, and on a client its start-up.
void Host_InitClient();
// The client's steps of the host frame: before the ticks (the pending prespawn, key turning), in each tick
// (the move), after the ticks (the server's messages) and with the sound update (the listener).
void Host_ClientGatherInput();
void Host_ClientSendMove();
void Host_ClientReadFromServer();
// The client-side program's own physics, between the ticks and the server's messages.
void Host_ClientRunProgramPhysics();
void Host_ClientUpdateAudio();
// Before `map` spawns its level: the mouse is the game's again, keys go to the game, the plaque goes up.
void Host_ClientAwaitNewMap();
// What a host error and the end of a game do to the client.
void Host_ClientAfterError();
void Host_ClientEndGame();
// Silences the sound and, in a game, draws the loading plaque once and holds the screen until the map is ready.
void SCR_ShowLoadingPlaque();
// Gives the model loaders the texture manager, the image readers and the alias models' GPU buffers, and the
// cache the freeing of an evicted model's skins.
void Host_InstallModelHooks();
// Tells the map loader the server's map, whose external visibility file it may read.
void Host_LinkModelsToServer();
// Runs at most once; also inside a fatal error, when it writes no configuration.
void Host_Shutdown();
// One frame of `elapsed` seconds; a Host_Error or Host_EndGame inside it ends only the frame.
void Host_Frame(double elapsed);
void Host_FrameBody(double elapsed);
// config.cfg in the game directory: the archived cvars, replacing the old file only once the new one is whole.
void Host_WriteConfig();
void Host_MaxFpsChanged(cvar_t* var);
// A new edict limit applies from the next map; says so while a game is under way.
void Host_MaxEdictsChanged(cvar_t* var);
void Host_Version_f();
// `game`: replaces the modification directories and reloads what came from them.
void COM_Game_f();

extern double netaccumulator;  // time gathered for fixed-length network ticks
extern int host_tickcount;     // network ticks run since start
// A client's menus: their commands, and the key handling's way to them.
void Host_InitMenus();
