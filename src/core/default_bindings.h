// The bindings and settings that `exec default.cfg` runs when the game data has no default.cfg of its own.
#pragma once

extern const char default_bindings_text[];
