// The set-up the collision tests share: a running core over a scratch game directory, a small map loaded into the
// model table, and one VM instance (active) whose collision world covers that map.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/mathlib.h"
#include "kit/map_builder.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "vm/kcvm.h"

extern kcvm_t test_vm;

struct CollisionTest : testing::Test {
    void SetUp() override;
    void TearDown() override;

    // A room of 512 x 512 x 192 inside 16-unit walls (floor at z 0), a 64-unit block standing in the middle,
    // a ramp along +x from x 128 to the east wall (y -64..64, climbing from 0 to 64), and a door "*1", a slab
    // of 16 x 64 x 96 standing on its origin, that the tests place where they want it.
    static kit::Map TestRoom();
    // Builds the map, loads it as model 1 (its submodels follow as 2, 3, ...) and makes it the instance's
    // world. The program's text is compiled and loaded first, with the builtins by number.
    void Start(const kit::Map& map, std::string_view program = "", std::span<const builtin_t> builtins = {});
    // Whether the extended tracer runs.
    void SetExtensions(bool on);

    // A new edict with the box about its origin, linked without touching triggers.
    edict_t* Spawn(const vec3_t& origin, const vec3_t& mins, const vec3_t& maxs, int solid);
    // The number of a function of the loaded program.
    int Function(const char* name);
    // A float global of the loaded program, by name.
    float& GlobalFloat(const char* name);
    int32_t& GlobalInt(const char* name);

    ScratchDir dir;
    CoreFixture core;
};

// The area node whose list holds the edict, or null.
worldsector_t* NodeHolding(edict_t* ed);
