// Client slots: removing the current client, and the per-client memory that a removal releases.
#pragma once

// Removes `current_client`. Without `crash` the client is told when its channel can send, the program's
// ClientDisconnect runs for a spawned client, and the removal is printed; with it nobody is told.
void SV_RemoveClient(bool crash);
// Releases the delta frames and lists of the current client.
void SV_FreeEntityFrames();
// Copies the program's parm1-parm16 and, where it defines them, parm17-parm64 (as raw words; 0 where absent)
// into the current client's spawn parameters.
void SV_SaveSpawnParms();
