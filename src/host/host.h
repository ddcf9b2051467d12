// The host: start-up of every subsystem in its order, the frame, shutdown and the configuration file.
#pragma once

struct cvar_t;

void Host_Init();
// The host's own cvars and commands.
void Host_InitLocal();
// The console commands that steer several layers at once.
void Host_InitCommands();
// `map` and the other commands that start, change and join games.
void Host_InitMapCommands();
// Tells the network layer about the server's slots and level.
void Host_LinkNetworkToServer();
// Tells the command system whose line a client command is.
void Host_LinkCommandsToServer();
// Points the lower layers' screen hooks at the screen composition, before the video layer starts.
void Host_InstallScreenHooks();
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
