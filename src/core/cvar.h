// Console variables: named texts with a numeric reading, registered once, kept in one list sorted by name, set
// from the console, scripts, the command line and config.cfg. Archived ones are written back at shutdown.
#pragma once

#include <cstdint>

enum : uint32_t {
    CVAR_NONE = 0,
    CVAR_ARCHIVE = 0x1,
    CVAR_NOTIFY = 0x2,
    CVAR_SERVERINFO = 0x4,
    CVAR_CHANGED = 0x10,
    CVAR_READONLY = 0x40,
    CVAR_LOCKED = 0x100,
    CVAR_REGISTERED = 0x400,
    CVAR_CALLBACK = 0x10000,
    CVAR_USERDEFINED = 0x20000,
    CVAR_AUTOCVAR = 0x40000,
};

struct cvar_t;
using cvarcallback_t = void (*)(cvar_t* var);

struct cvar_t {
    const char* name;
    const char* string;  // before registration the initial text; afterwards a zone copy
    uint32_t flags;
    float value;
    const char* default_string;
    cvarcallback_t callback;
    cvar_t* next;
};

void Cvar_Init();
void Cvar_RegisterVariable(cvar_t* var);
// The cvar of that name or a new user-defined one; null when the name belongs to a command.
cvar_t* Cvar_Create(const char* name, const char* value);
// Exact, case-sensitive match; null when absent.
cvar_t* Cvar_FindVar(const char* name);
// The first cvar after `prev` in name order, or the first of all when `prev` is null.
cvar_t* Cvar_FindVarAfter(const char* prev);
const char* Cvar_VariableString(const char* name);
float Cvar_VariableValue(const char* name);
void Cvar_SetQuick(cvar_t* var, const char* value);
void Cvar_SetValueQuick(cvar_t* var, float value);
void Cvar_Set(const char* name, const char* value);
void Cvar_SetValue(const char* name, float value);
void Cvar_SetCallback(cvar_t* var, cvarcallback_t callback);
void Cvar_Reset(const char* name);

struct fshandle_t;
// Applies the listed cvars (a null-terminated list of at most 10 names) from the lines `name "value"` of an open
// config.cfg, before any script runs; at most 10 lines are applied. The handle is rewound for its owner.
void Cvar_ReadFromConfig(fshandle_t* handle, const char* const* names);
