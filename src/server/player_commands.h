// The commands a player presents and expresses himself with: name, say, say_team, tell, color, kill and pause.
// Typed at a client's console they change its own settings and go on to its server; received from a client they
// act for that client.
#pragma once

// Registers all seven for clients (and so for the console too).
void SV_InitPlayerCommands();

// Writes the names, colours and pause state that changed since the last tick into the data every client gets:
// each once, however often it changed.
void SV_WritePendingPlayerUpdates();

void Host_Name_f();
void Host_Say_f();
void Host_SayTeam_f();
void Host_Tell_f();
void Host_Color_f();
void Host_Kill_f();
void Host_Pause_f();
