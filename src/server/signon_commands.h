// The commands a client sends while it joins a level (prespawn, spawn, begin), and the two that act on a player
// for the server's operator or another player: kick and give.
#pragma once

// Registers all five for clients (and so for the console too).
void SV_InitSignonCommands();

void Host_PreSpawn_f();
void Host_Spawn_f();
void Host_Begin_f();
void Host_Kick_f();
void Host_Give_f();
