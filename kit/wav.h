// RIFF WAVE sound files: PCM samples with an optional cue point (where a looping sound restarts) and an optional
// marked loop length (where it ends).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/bytes.h"

namespace kit {

struct WavSound {
    int rate = 11025;
    int bits = 8;  // 8: unsigned samples 0-255, 16 (or 24): signed samples
    int channels = 1;
    // Stored as given, interleaved when there are several channels; values outside the width keep their low bits.
    std::vector<int32_t> samples;
    int loop_start = -1;  // a cue point at this sample frame; none when negative
    int loop_length = 0;  // with a cue point, a "mark" label of this many frames; none when 0
};

// Chunks in the order fmt, data, cue, LIST.
Bytes WavFile(const WavSound& sound);

}  // namespace kit
