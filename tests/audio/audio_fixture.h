// A started sound system over a scratch game directory, with the output ring in memory: a test mixes and plays
// by turns, in its own thread and without a clock, and reads back what the device would have played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/mathlib.h"
#include "kit/wav.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

struct frame_t {
    int left;
    int right;
    bool operator==(const frame_t&) const = default;
};

struct AudioFixture : testing::Test, CoreFixture {
    using CoreFixture::Run;

    // Writes ux1/sound/<name> under the scratch directory.
    void WriteSound(const std::string& name, const kit::WavSound& sound) const;
    // The file system over the scratch directory, then the sound system with the ring in memory; returns what
    // start-up printed.
    std::string StartSound(std::vector<std::string> arguments = {});
    // One frame's update with the listener at `origin` facing +x, its right axis as given.
    void Update(const vec3_t& origin = vec3_origin, const vec3_t& right = {{0, -1, 0}});
    // Pumps the music, updates and plays 1024 frames at a time until `frames` frames came out of the ring.
    std::vector<frame_t> Play(int frames, const vec3_t& origin = vec3_origin, const vec3_t& right = {{0, -1, 0}});

    ScratchDir dir;
};

// A mono 16-bit sound of `count` samples of one value.
kit::WavSound Constant(int rate, int count, int value);
// The frames that are not silent, from the first such frame to the last.
std::vector<frame_t> Trimmed(const std::vector<frame_t>& frames);
