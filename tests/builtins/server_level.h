// A spawned server level for the builtins that need one: a map (a room with a door and a light unless another is
// given) and a two-frame alias model on disk, the given program loaded and active, as the map command leaves it.
#pragma once

#include <string>

#include "kit/map_builder.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "vm/edict.h"
#include "vm/progs.h"

struct ServerLevel {
    explicit ServerLevel(const char* program, const kit::Map& map = kit::DoorRoom());
    ~ServerLevel();

    // Runs the script function and returns what was printed since the last call.
    std::string Call(const char* function);
    kcvalue_t* Global(const char* name);

    ScratchDir dir;
    CoreFixture core;
    std::string spawn_output;
};

bool Contains(const std::string& text, const std::string& part);

// The server's start-up as the host runs it, over game files already on the search path: the cvars that a level
// reads, the builtins, the model table, the server and its slots, and the mark that a level change frees back to.
void StartServer();
// Spawns maps/<map>.bsp with the server's instance active, as the map command leaves it.
void SpawnLevel(const char* map);

// A plain open room from -256 -256 0 to 256 256 192, with one light.
kit::Map LitRoom();
