/*
 * Smooths mixed sound in place by convolving it with a low-pass kernel that depends on the chosen
 * quality. The entry point works out kernel size and cutoff, rebuilds the kernel and clears the
 * history if either changed, then applies the filter. Applying it joins the remembered inputs to
 * the new ones, saves the newest for the next call and overwrites the samples. The phase ties
 * successive calls together, so the blocks of one side must arrive in order and with the same
 * filter object.
 */
#include "audio/lowpass.h"

#include <cmath>
#include <numbers>

#include "audio/sound.h"
#include "core/numbers.h"

namespace {

constexpr float INPUT_SCALE = 1.0f / 8388608.0f;  // 2^-23
// Together the two scales multiply by 4, which makes up for each output summing just a quarter of
// a kernel whose taps add up to 1.
constexpr float OUTPUT_SCALE = 33554432.0f;       // 2^25

}  // namespace

void S_LowpassFilter(int64_t* samples, int stride, int count, lowpassfilter_t& filter) {
    int taps;
    float factor;
    switch (FloatToInt<int>(snd_filterquality.value)) {
        case 1: taps = 126, factor = 0.9f; break;
        case 2: taps = 150, factor = 0.915f; break;
        case 3: taps = 174, factor = 0.93f; break;
        case 4: taps = 198, factor = 0.945f; break;
        default: taps = 222, factor = 0.96f; break;
    }
    // The cutoff is a fraction of the output rate: a factor of 0.96 gives 10584 × 0.5 / 44100 =
    // 0.12, or 5292 Hz.
    const float cutoff = static_cast<float>(static_cast<double>(factor * 11025.0f) * 0.5 / 44100.0);
    // A new filter has zero taps, so its first call builds the kernel.
    if (cutoff != filter.cutoff || taps != filter.taps) {
        filter.cutoff = cutoff;
        filter.taps = taps;
        filter.phase = 0;
        // Rounds up to a multiple of 16 that holds all taps + 1 values: 222 gives 222 - 15 + 17 =
        // 224, and 150 gives 150 - 7 + 17 = 160.
        filter.kernel_length = taps - ((taps + 1) % 16) + 17;
        filter.memory.assign(static_cast<size_t>(filter.kernel_length), 0.0f);
        filter.kernel.assign(static_cast<size_t>(filter.kernel_length), 0.0f);
        filter.work.clear();
        filter.work.reserve(static_cast<size_t>(filter.kernel_length) + 2048);
        S_BuildLowpassKernel(filter.kernel.data(), taps, cutoff);
    }
    S_ApplyLowpass(filter, samples, stride, count);
}

void S_BuildLowpassKernel(float* kernel, int taps, float cutoff) {
    const double pi = std::numbers::pi;
    const int middle = taps / 2;
    for (int i = 0; i <= taps; ++i) {
        // The general formula would divide zero by zero here. This is its limit, with the window
        // at its peak of 0.42 + 0.5 + 0.08 = 1.
        if (i == middle) {
            kernel[i] = static_cast<float>(2 * pi * cutoff);
            continue;
        }
        const double window = 0.42 - 0.5 * std::cos(2 * pi * i / taps) + 0.08 * std::cos(4 * pi * i / taps);
        kernel[i] = static_cast<float>(window * std::sin(2 * pi * cutoff * (i - middle)) / (i - middle));
    }
    float sum = 0;
    // Scaled to a sum of 1, so that cutoff and length do not change the loudness.
    for (int i = 0; i <= taps; ++i) sum += kernel[i];
    for (int i = 0; i <= taps; ++i) kernel[i] /= sum;
}

namespace {

bool AllZero(const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (values[i] != 0) return false;
    return true;
}

bool AllZero(const int64_t* samples, int stride, int count) {
    for (int j = 0; j < count; ++j)
        if (samples[j * stride] != 0) return false;
    return true;
}

}  // namespace

void S_ApplyLowpass(lowpassfilter_t& filter, int64_t* samples, int stride, int count) {
    const size_t length = static_cast<size_t>(filter.kernel_length);
    // Silence in and silence remembered give silence out, and leave the memory silent.
    if (AllZero(filter.memory.data(), length) && AllZero(samples, stride, count)) {
        // The phase counts silent frames too, or the next sound would be filtered from the wrong
        // frames.
        filter.phase = (filter.phase + count) % 4;
        return;
    }
    std::vector<float>& work = filter.work;
    work.resize(length + static_cast<size_t>(count));
    for (size_t i = 0; i < length; ++i) work[i] = filter.memory[i];
    for (int j = 0; j < count; ++j) work[length + j] = static_cast<float>(samples[j * stride]) * INPUT_SCALE;
    // Keeps the newest `length` values; with 224 taps and 100 new frames, 124 old ones stay.
    for (size_t i = 0; i < length; ++i) filter.memory[i] = work[count + i];

    // Each output sums its own taps in order. Four neighbouring outputs are summed side by side, so that their
    // chains of additions overlap; the kernel's length is a multiple of 16, so every phase has as many taps.
    const float* kernel = filter.kernel.data();
    const size_t taps_per_phase = length / 4;
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        const float* input[4];
        const float* taps[4];
        for (int q = 0; q < 4; ++q) {
            // Picks the first tap so that phase + output + tap is a multiple of 4. From phase 0,
            // output 0 starts at tap 0, output 1 at tap 3 and output 2 at tap 2, so outputs 1 to 4
            // all start from input 4 and the frames between are never read.
            const size_t first = static_cast<size_t>((4 - (filter.phase + q) % 4) % 4);
            input[q] = work.data() + j + q + first;
            taps[q] = kernel + first;
        }
        float sum[4] = {0, 0, 0, 0};
        for (size_t m = 0; m < taps_per_phase * 4; m += 4) {
            sum[0] += input[0][m] * taps[0][m];
            sum[1] += input[1][m] * taps[1][m];
            sum[2] += input[2][m] * taps[2][m];
            sum[3] += input[3][m] * taps[3][m];
        }
        for (int q = 0; q < 4; ++q) samples[(j + q) * stride] = FloatToInt<int64_t>(sum[q] * OUTPUT_SCALE);
    }
    // The last one to three outputs, by the same sum.
    for (; j < count; ++j) {
        const float* input = work.data() + j;
        float sum = 0;
        for (size_t k = static_cast<size_t>((4 - (filter.phase + j) % 4) % 4); k < length; k += 4)
            sum += input[k] * kernel[k];
        samples[j * stride] = FloatToInt<int64_t>(sum * OUTPUT_SCALE);
    }
    filter.phase = (filter.phase + count) % 4;
}
