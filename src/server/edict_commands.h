// Console commands that look into the running level's program: its edicts and its profile counts.
#pragma once

// Registers `edict`, `edicts`, `edictcount` and `profile` for local use.
void SV_InitEdictCommands();

void ED_ListAll_f();
void ED_ShowOne_f();
void ED_CountStats_f();
void PR_ProfileReport_f();
