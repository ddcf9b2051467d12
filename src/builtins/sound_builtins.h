// The builtins that start sounds and classic particle bursts on the server, and `checkclient`, which tells a
// monster which player it may see this tenth of a second.
#pragma once

void PF_sound();
void PF_particle();
void PF_checkclient();
