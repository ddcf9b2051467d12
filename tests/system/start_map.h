// A game directory that a dedicated server can start: "map start" finds a one-room map and a program whose
// worldspawn does nothing.
#pragma once

#include "support/scratch_dir.h"

void WriteStartMap(ScratchDir& game);
