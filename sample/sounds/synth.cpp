/*
 * Builds sounds in a buffer of doubles and writes them out as 16-bit WAV data. Tones and noise are
 * added on top of what the buffer holds, clipped at its end and shaped by the same envelope. The
 * sum may pass the range -1 to 1, so Synth_Normalise is meant to follow the last layer and
 * Synth_Wav clamps whatever is left.
 */
#include "sounds/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/wav.h"

namespace {

// The decay runs from t = 0, not from the end of the attack, so a slow attack never reaches full
// level: 0.12 with a decay of 0.15 peaks at about 0.45. `decay` must not be 0.
double Envelope(double t, double attack, double decay) {
    const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

}  // namespace

SynthBuffer Synth_Make(double seconds, int rate) {
    return {rate, std::vector<double>(static_cast<size_t>(seconds * rate), 0.0)};
}

double SynthNoise::Next() {
    // Unsigned overflow wraps, which the generator relies on. The upper 24 bits are used, giving
    // -1 up to just below 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

void Synth_AddTone(SynthBuffer& b, double start, double length, double from, double to, double level, double attack,
                   double decay) {
    // `start` must not be negative, as it is converted to an unsigned index.
    const auto first = static_cast<size_t>(start * b.rate);
    const auto count = static_cast<size_t>(length * b.rate);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < b.samples.size(); ++i) {
        const double t = static_cast<double>(i) / b.rate;
        const double frequency = from + (to - from) * t / length;
        // The phase is summed step by step because the frequency changes; sin(2 * pi * frequency *
        // t) would glide too far.
        phase += 2 * std::numbers::pi * frequency / b.rate;
        b.samples[first + i] += level * Envelope(t, attack, decay) * std::sin(phase);
    }
}

void Synth_AddNoise(SynthBuffer& b, double start, double length, double from, double to, double level, double attack,
                    double decay, uint32_t seed) {
    SynthNoise noise{seed};
    const auto first = static_cast<size_t>(start * b.rate);
    const auto count = static_cast<size_t>(length * b.rate);
    double low = 0;
    for (size_t i = 0; i < count && first + i < b.samples.size(); ++i) {
        const double t = static_cast<double>(i) / b.rate;
        const double cutoff = from + (to - from) * t / length;
        // The filter's share of each new sample: 500 Hz at a rate of 11025 gives about 0.25, and a
        // higher cut-off lets more through.
        const double k = 1 - std::exp(-2 * std::numbers::pi * cutoff / b.rate);
        low += k * (noise.Next() - low);
        b.samples[first + i] += level * Envelope(t, attack, decay) * low;
    }
}

void Synth_Normalise(SynthBuffer& b, double peak) {
    double loudest = 0;
    for (double s : b.samples) loudest = std::max(loudest, std::abs(s));
    // Silence has no peak to scale and would divide by zero.
    if (loudest == 0) return;
    for (double& s : b.samples) s *= peak / loudest;
}

void Synth_FadeEnds(SynthBuffer& b, double seconds) {
    // At most half the buffer, so the two fades never overlap. With n at 0 the loop, and its
    // division, is skipped.
    const auto n = std::min(b.samples.size() / 2, static_cast<size_t>(seconds * b.rate));
    for (size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        b.samples[i] *= g;
        b.samples[b.samples.size() - 1 - i] *= g;
    }
}

kit::Bytes Synth_Wav(const SynthBuffer& b, bool loop) {
    kit::WavSound sound{.rate = b.rate, .bits = 16};
    for (double s : b.samples)
        sound.samples.push_back(static_cast<int32_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
    if (loop) sound.loop_start = 0;
    return kit::WavFile(sound);
}
