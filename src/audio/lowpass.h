// The low-pass filter of sound effects: a Blackman-windowed sinc against the aliasing of 11025 Hz effects played
// at 44100 Hz. Each output uses every fourth tap, with a phase that advances per frame and carries over between
// calls, for a net gain of 4. One filter per output side keeps its history from one mix to the next.
#pragma once

#include <cstdint>
#include <vector>

struct lowpassfilter_t {
    std::vector<float> memory;  // the last `kernel_length` inputs of the previous call
    std::vector<float> kernel;  // taps 0..M, then zeros
    std::vector<float> work;    // the history followed by the new inputs, kept to spare an allocation per mix
    int32_t kernel_length = 0;
    int32_t taps = 0;
    int32_t phase = 0;
    float cutoff = 0;
};

// Filters `count` sums spaced `stride` apart, rebuilding the kernel first when `snd_filterquality` changed it.
void S_LowpassFilter(int64_t* samples, int stride, int count, lowpassfilter_t& filter);
void S_BuildLowpassKernel(float* kernel, int taps, float cutoff);
void S_ApplyLowpass(lowpassfilter_t& filter, int64_t* samples, int stride, int count);
