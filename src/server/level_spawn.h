// Starting a level, stopping the server, and releasing everything that belongs to one level.
#pragma once

// Starts a new level on the server's instance, which the caller has made active. A map that cannot be spawned
// leaves the server inactive and every client removed; a host error inside the spawn does the same and goes on.
void SV_SpawnServer(const char* name);
// Stops a running server: the local client disconnects, pending reliable data is flushed for at most 3 s,
// every client is told and removed. `crash` removes them without telling the program.
void Host_ShutdownServer(bool crash);
// Releases the current level on both sides: models to reload, the hunk to the host mark, the server's program
// and records, and the client's map state.
void Host_ClearMapMemory();
