// Client slots: taking one for a new connection or a bot, removing the current client, and the text writers
// that every command and builtin use to reach clients.
#pragma once

// Sets up slot `slot`, whose `connection` the caller has set (none for a bot), and sends it the server
// information.
void SV_ConnectClient(int slot);

// Removes `current_client`. Without `crash` the client is told when its channel can send, the program's
// ClientDisconnect runs for a spawned client, and the removal is printed; with it nobody is told.
void SV_RemoveClient(bool crash);
// Releases the delta frames and lists of the current client.
void SV_FreeEntityFrames();
// Copies the program's parm1-parm16 and, where it defines them, parm17-parm64 (as raw words; 0 where absent)
// into the current client's spawn parameters.
void SV_SaveSpawnParms();

// svc_print to `current_client`, to every active spawned slot, and svc_stufftext (a command line the client runs)
// to `current_client`. The text is cut to 1023 characters.
[[gnu::format(printf, 1, 2)]] void SV_PrintToClient(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void SV_PrintToAll(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void SV_StuffToClient(const char* format, ...);
