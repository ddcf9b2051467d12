// Typed access to the system fields of an edict that the server's collision and physics code read and write.
#pragma once

#include <cstring>

#include "core/mathlib.h"
#include "vm/edict.h"

inline vec3_t ED_Vec(edict_t* ed, int slot) {
    vec3_t v;
    std::memcpy(v.v, ED_Vector(ed, slot), sizeof v.v);
    return v;
}

inline void ED_SetVec(edict_t* ed, int slot, const vec3_t& v) {
    std::memcpy(ED_Vector(ed, slot), v.v, sizeof v.v);
}

enum : int {
    SOLID_NOT = 0,
    SOLID_TRIGGER = 1,
    SOLID_BBOX = 2,
    SOLID_SLIDEBOX = 3,
    SOLID_BSP = 4,
};

constexpr int MOVETYPE_PUSH = 7;

enum : int {
    FL_MONSTER = 32,
    FL_ITEM = 256,
};
