// The standard builtins that need only the machine itself: vectors, numbers as text, random numbers, printing,
// cvars, edict walking and the script's own errors. Those that need the server's world come with it.
#pragma once

void PF_makevectors();
void PF_BreakMessage();
void PF_random();
void PF_normalize();
void PF_error();
void PF_objerror();
void PF_vlen();
void PF_vectoyaw();
void PF_spawn();
void PF_remove();
void PF_find();
void PF_dprint();
void PF_ftos();
void PF_vtos();
void PF_StatementTraceEnable();
void PF_StatementTraceDisable();
void PF_PrintEdict();
// Every edict of the active instance, as the `edicts` command lists the server's.
void PF_PrintAllEdicts();
void PF_changeyaw();
void PF_rint();
void PF_floor();
void PF_ceil();
void PF_fabs();
void PF_cvar();
void PF_localcmd();
void PF_nextent();
void PF_vectoangles();
void PF_precache_file();
void PF_cvar_set();
void PF_ReturnZero();
void PF_print();
