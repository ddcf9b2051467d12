// The world entity's keys (the first block of a map's entity text), read by everyone who takes settings from it:
// the liquid alphas, the fog and the sky. Keys lose one leading underscore and their trailing blanks.
#pragma once

#include <functional>

// Calls `visit` with each key and value of the first block, in order. Nothing when the text does not start with
// "{". Keys are cut to 127 characters, values to 4095.
void R_ForEachWorldspawnKey(const char* entitytext,
                            const std::function<void(const char* key, const char* value)>& visit);
