// Pushers: brush movers (doors, platforms) that carry what stands on them and shove what they meet, and go
// back when something will not give way, calling their `blocked` function.
#pragma once

#include "vm/edict.h"

// The pusher's move for the frame, up to its next think, and the think when it falls due.
void SV_Physics_Push(edict_t* ent);
// Moves the pusher by its velocity for `movetime`, with everything it carries or shoves.
void SV_PushMove(edict_t* pusher, double movetime);
