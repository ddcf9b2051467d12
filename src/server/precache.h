// The level's precache lists of models and sounds: found or added by name, in the order the program names them.
// The lists hold the caller's text pointers, which live as long as the level.
#pragma once

// The index of the model, added and loaded when new; 0 when the list is full. An addition while the level runs
// is announced to the clients that can take it.
int SV_AddModelPrecache(const char* name);
