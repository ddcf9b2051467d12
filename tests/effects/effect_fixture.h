// The scripted effects over a scratch game directory, without a GPU: files written before the file system
// starts, the cvars and commands registered, the model table ready, and the sets started as at a new map.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/core_fixture.h"
#include "support/scratch_dir.h"

struct EffectFixture {
    explicit EffectFixture(const std::vector<std::pair<std::string, std::string>>& files = {});

    // `r_particledesc` set to `sets`, then the start of a map.
    void StartMap(const char* sets);
    // Frames of the update (geometry into process memory), `dt` seconds each.
    void RunFrames(int frames, double dt);
    // The console output of a command.
    std::string Run(const char* command);
    // Particles and decals on a type's live lists.
    static int Particles(const char* name);

    ScratchDir dir;
    CoreFixture core;
};
