// A small synthesiser for the sample's sounds: a buffer of samples in -1..1, noise from a fixed generator,
// oscillators, envelopes and one-pole filters, and the conversion to a 16-bit WAV file.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/bytes.h"

struct SynthBuffer {
    int rate = 11025;
    std::vector<double> samples;
};

SynthBuffer Synth_Make(double seconds, int rate = 11025);

// Repeatable white noise in -1..1.
struct SynthNoise {
    uint32_t state;
    double Next();
};

// Adds a sine that glides from `from` to `to` Hz over the sound, shaped by an attack and an exponential decay
// (`decay` seconds to fall to a third).
void Synth_AddTone(SynthBuffer& b, double start, double length, double from, double to, double level, double attack,
                   double decay);
// Adds noise through a low-pass filter whose cut-off glides from `from` to `to` Hz, with the same envelope.
void Synth_AddNoise(SynthBuffer& b, double start, double length, double from, double to, double level, double attack,
                    double decay, uint32_t seed);
// Scales the sound so that its loudest sample is `peak`.
void Synth_Normalise(SynthBuffer& b, double peak);
// Fades the ends in and out over `seconds`, so that a loop or a cut makes no click.
void Synth_FadeEnds(SynthBuffer& b, double seconds);

// Mono, 16 bits; `loop` puts a cue point at the first sample, for sounds that repeat.
kit::Bytes Synth_Wav(const SynthBuffer& b, bool loop);
