// Loading a map file in any of its four variants into a brush model record, with one more record "*N" for each
// brush submodel. Every reference inside the file is checked here, once; a damaged file is refused with a
// host error that names the map and the fault, so the level is abandoned and the program goes on.
#pragma once

#include <cstdint>

struct model_t;

// Fills `model` (the current model) from the whole file.
void Mod_LoadBrushModel(model_t* model, const uint8_t* data, int size);
