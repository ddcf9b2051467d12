// The builtins that speak to one client slot: printed and centred text, and the spawn parameters the slot keeps
// from level to level.
#pragma once

void PF_sprint();
void PF_centerprint();
void PF_setspawnparms();
