// Reading, typing and registering console variables from scripts (the setting and plain reading builtins are
// standard ones).
#pragma once

void PF_cvar_string();
void PF_cvar_defstring();
void PF_cvar_type();
void PF_cvar_description();
void PF_registercvar();
// What a name is: 1 a local command, 2 an alias, 3 a cvar, 0 nothing.
void PF_checkcommand();
