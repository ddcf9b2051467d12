// Typed script values as text: parsed from entity text, saved games and the console, and written back as save
// text (saved games, cvar defaults) or display text (dumps, statement printing). Works on the active instance.
#pragma once

#include "vm/progs.h"

// Stores the parsed text at base + the definition's slot; base is an edict's fields or the globals. String
// values become level strings, or zone copies the instance owns when `zone` is set. 1 on success, 0 on failure.
int ED_ParseKeyValue(kcvalue_t* base, const progsdef_t* def, const char* text, bool zone);

// False for a field slot or function number that names nothing; saves leave such a pair out.
bool PR_ValueHasText(int type, const kcvalue_t* value);
// Both return a static buffer that the next call of the same function reuses.
const char* PR_ValueToSaveText(int type, const kcvalue_t* value);
const char* PR_ValueToDisplayText(int type, const kcvalue_t* value);
