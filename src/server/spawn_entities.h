// Spawning a map's entities from its entity text, on the server's instance while the level loads.
#pragma once

// The first block fills the world, every later one a new edict; blocks the game rules leave out are freed
// and counted, and each other entity runs the spawn function named after its classname.
void ED_LoadFromFile(const char* data);
