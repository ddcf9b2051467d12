// The builtins that end the running level: the change to the next map, asked for once per level.
#pragma once

void PF_changelevel();
