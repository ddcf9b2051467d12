// What each key runs: one binding text per key number, kept in the zone, set by the "bind" family of commands and
// written back into config.cfg.
#pragma once

#include <cstdio>

#include "client/key_names.h"
#include "core/cvar.h"

// Null or a zone string per key.
extern char* keybinding[MAX_KEYS];
// When not 0, config.cfg starts with "unbindall".
extern cvar_t cfg_unbindall;

// Replaces the key's binding with a copy of `binding` (cut to 1023 characters); null removes it.
void Key_SetBinding(int keynum, const char* binding);
void Key_UnbindAll();
// Registers "bindlist", "bind", "unbind", "unbindall" and `cfg_unbindall`.
void Key_InitBindings();
// The binding lines of config.cfg: "unbindall" while `cfg_unbindall` is set, then one "bind" per bound key.
void Key_WriteBindings(std::FILE* file);
