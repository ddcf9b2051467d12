// The level's precache lists of models and sounds: found or added by name, in the order the program names them.
// The lists hold the caller's text pointers, which live as long as the level.
#pragma once

// The index of the model, added and loaded when new; 0 when the list is full. An addition while the level runs
// is announced to the clients that can take it.
int SV_AddModelPrecache(const char* name);
// The index of the sound, added when new (the server loads no sounds); 0 when the list is full. While the level
// runs, any precache is reported as too late, and an addition is announced as for models.
int SV_AddSoundPrecache(const char* name);
