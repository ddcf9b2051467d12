// Commands for testing a level on the sender's player: god, notarget, noclip, fly and setpos, and the clients'
// ping times. Typed at a console they go to the connected server; a deathmatch game allows no cheats.
#pragma once

// Registers all six for clients (and so for the console too).
void SV_InitCheatCommands();

void Host_God_f();
void Host_Notarget_f();
void Host_Noclip_f();
void Host_Fly_f();
void Host_SetPos_f();
void Host_Ping_f();
