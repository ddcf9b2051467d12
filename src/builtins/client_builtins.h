// The builtins that speak to client slots: printed and centred text, command lines, text to everybody, and the
// spawn parameters a slot keeps from level to level.
#pragma once

void PF_sprint();
void PF_centerprint();
void PF_setspawnparms();
void PF_stuffcmd();
void PF_bprint();
