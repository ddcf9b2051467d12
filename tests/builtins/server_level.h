// A spawned server level for the builtins that need one: a room with a door, a light and a two-frame alias
// model on disk, the given program loaded and active, as the map command leaves it.
#pragma once

#include <string>

#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "vm/edict.h"
#include "vm/progs.h"

struct ServerLevel {
    explicit ServerLevel(const char* program);
    ~ServerLevel();

    // Runs the script function and returns what was printed since the last call.
    std::string Call(const char* function);
    kcvalue_t* Global(const char* name);

    ScratchDir dir;
    CoreFixture core;
    std::string spawn_output;
};

bool Contains(const std::string& text, const std::string& part);
