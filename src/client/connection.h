// The client's connection: clearing the per-map records for a new server info, connecting to a server,
// answering its sign-on stages, leaving it again, and the loop of start-up demos. The records themselves are in
// scene/client_state.h.
#pragma once

#include "core/cvar.h"

extern cvar_t cl_name;   // `_cl_name`: the player's name, sent at sign-on
extern cvar_t cl_color;  // `_cl_color`: shirt colour x 16 + pants colour
extern cvar_t cl_startdemos;

// Resets everything the client knows about the current map; the server info parser calls it first.
void CL_ClearState();
// Leaves the server or stops the demo; safe to call in any state.
void CL_Disconnect();
// `disconnect`.
void CL_Disconnect_f();
// Connects to `host` ("local" for the program's own server); a failure is the host error "CL_Connect: connect
// failed\n". Does nothing on a dedicated server or while a demo plays.
void CL_EstablishConnection(const char* host);
// Queues the answer to the sign-on stage just reached.
void CL_SignonReply();
// Queues one "setinfo" for a user-info pair; "name" and keys beginning with '*' are never sent.
void CL_SendSetinfo(const char* key, const char* value);
// Plays the next entry of the start-up demo loop, if the loop runs.
void CL_NextDemo();
// Ends the demo loop and leaves the current game, before `map` starts a new one.
void CL_LeaveForNewMap();
// While connected, prints "Current map: LEVEL ( MAP )" and says so.
bool CL_PrintCurrentMap();
// The spawn parameters become the command's arguments from `first` on, each followed by a space.
void CL_SetSpawnParms(int first);
// Registers the cvars of the connection.
void CL_InitConnection();
