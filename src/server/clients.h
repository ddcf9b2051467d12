// Client slots: removing the current client, and the per-client memory that a removal releases.
#pragma once

// Removes `current_client`. Without `crash` the client is told when its channel can send, the program's
// ClientDisconnect runs for a spawned client, and the removal is printed; with it nobody is told.
void SV_RemoveClient(bool crash);
// Releases the delta frames and lists of the current client.
void SV_FreeEntityFrames();
