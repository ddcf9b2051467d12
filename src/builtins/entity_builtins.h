// Searching the edicts by field, converting between entities and numbers, reading and writing fields by their
// definition, filling an entity from entity text, calling a script function by name, and the clocks.
#pragma once

void PF_wasfreed();
void PF_copyentity();
void PF_edict_num();
void PF_num_for_edict();
void PF_findchain();
void PF_findchainfloat();
void PF_findchainflags();
void PF_findfloat();
void PF_findflags();
void PF_numentityfields();
void PF_findentityfield();
void PF_entityfieldref();
void PF_entityfieldname();
void PF_entityfieldtype();
void PF_getentityfieldstring();
void PF_putentityfieldstring();
void PF_parseentitydata();
void PF_callfunction();
void PF_isfunction();
void PF_gettime();
