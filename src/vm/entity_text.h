// Entity text: brace blocks of quoted key/value pairs, as in a map's entity lump and in saved games. One block
// fills one edict; an edict is written back as one block. Works on the active instance.
#pragma once

#include <cstdio>

#include "vm/progs.h"

struct edict_t;

// Fills the edict from the block whose "{" has been read and returns the text after its closing "}". An empty
// block leaves the edict free. String fields become level strings on the server instance and zone copies on the
// client-side one. Only an unquoted "}" closes a block.
const char* ED_ParseEdict(const char* data, edict_t* ed);
// Strings are written with each backslash doubled and a double quote as ', so that they read back.
void ED_WriteToFile(FILE* file, edict_t* ed);
// One "key" "value" line as the writers put it, for saved globals too; nothing for a value that names nothing.
void ED_WritePair(FILE* file, const char* name, int type, const kcvalue_t* value);
void ED_DumpToConsole(edict_t* ed);

// A field that dumps and saves list: not definition 0, and not a name whose next-to-last character is '_'.
bool ED_FieldIsListed(const char* name);
