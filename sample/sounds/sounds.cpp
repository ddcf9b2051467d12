/*
 * Makes every effect, both ambient loops and both music tracks as sample buffers, then adds them
 * to the build as WAV files. Each maker sizes a buffer, sums tones and noise into it, and
 * normalises it, so the levels inside a maker only set the balance between its layers. The final
 * loudness comes from the peak given to Synth_Normalise. Fades come last, and pieces meant to
 * repeat go without them. Noise seeds are fixed, so the same code gives the same sounds.
 */
#include "sounds/sounds.h"

#include <cmath>
#include <numbers>
#include <string>

#include "sounds/synth.h"

namespace {

// Slow swells of filtered noise whose period divides the loop, so the loop has no seam in its loudness.
SynthBuffer AmbientLoop(double seconds, double cutoff, double swell_hz, double bubble_level, uint32_t seed) {
    SynthBuffer b = Synth_Make(seconds);
    // No attack and a decay of 1e9 seconds leave the noise at an even level, so the swell below is
    // the only change in loudness.
    Synth_AddNoise(b, 0, seconds, cutoff, cutoff, 1, 0, 1e9, seed);
    for (size_t i = 0; i < b.samples.size(); ++i) {
        const double t = static_cast<double>(i) / b.rate;
        // The factor moves between 0.2 and 1. For a seamless loop, seconds * swell_hz must be
        // whole: 4 s at 0.5 Hz and 6 s at a third of a hertz both give 2 swells.
        b.samples[i] *= 0.6 + 0.4 * std::sin(2 * std::numbers::pi * swell_hz * t);
    }
    // Bubbles: short rising chirps at fixed places.
    for (int k = 0; bubble_level > 0 && k < static_cast<int>(seconds * 6); ++k) {
        // The k % 3 term makes the spacing uneven: 0, 0.42, 0.84, 1.11, 1.53 seconds.
        const double at = (k * 0.37 + (k % 3) * 0.05);
        // A chirp lasts 0.06 s, so stopping 0.1 s before the end keeps one from being cut off
        // where the loop restarts. A 4 s loop gets 11 bubbles.
        if (at > seconds - 0.1) break;
        // Scatters the pitches over 300 to 699 Hz without a random source: 300, 397, 494, 591,
        // 688, 385.
        const double pitch = 300 + (k * 97 % 400);
        Synth_AddTone(b, at, 0.06, pitch, pitch * 1.8, bubble_level, 0.005, 0.02);
    }
    // There is no fade here, since it would be heard as a dip at each repeat.
    Synth_Normalise(b, 0.5);
    return b;
}

SynthBuffer Click(double frequency, double length, double level) {
    SynthBuffer b = Synth_Make(length);
    Synth_AddTone(b, 0, length, frequency, frequency * 0.9, 1, 0.001, length / 3);
    // The overtone starts just off the octave, falls a little faster than the base tone and dies
    // in half the time.
    Synth_AddTone(b, 0, length, frequency * 2.01, frequency * 1.8, 0.3, 0.001, length / 6);
    Synth_Normalise(b, level);
    return b;
}

SynthBuffer Chime(double first, double second) {
    SynthBuffer b = Synth_Make(0.4);
    Synth_AddTone(b, 0, 0.2, first, first, 1, 0.005, 0.08);
    // The second note enters while the first still rings, and ends at 0.39 s, just inside the
    // buffer.
    Synth_AddTone(b, 0.09, 0.3, second, second, 1, 0.005, 0.1);
    Synth_AddTone(b, 0.09, 0.3, second * 2, second * 2, 0.2, 0.005, 0.05);
    Synth_Normalise(b, 0.6);
    return b;
}

// Struck metal: a few partials that do not fit one pitch.
SynthBuffer Tink(double base) {
    SynthBuffer b = Synth_Make(0.35);
    // The higher a partial, the shorter its decay, so the ring loses its brightness first.
    Synth_AddTone(b, 0, 0.35, base, base, 1, 0.001, 0.06);
    Synth_AddTone(b, 0, 0.35, base * 2.76, base * 2.76, 0.5, 0.001, 0.04);
    Synth_AddTone(b, 0, 0.35, base * 5.4, base * 5.4, 0.25, 0.001, 0.02);
    // A very short burst of noise stands for the blow itself.
    Synth_AddNoise(b, 0, 0.03, 4000, 2000, 0.4, 0, 0.01, 7);
    Synth_Normalise(b, 0.7);
    return b;
}

// A ricochet: a burst, then a whine that falls away.
SynthBuffer Ricochet(double from, double to, double length, uint32_t seed) {
    SynthBuffer b = Synth_Make(length);
    Synth_AddNoise(b, 0, 0.05, 5000, 1500, 0.8, 0, 0.02, seed);
    // Shortened by its late start, the whine ends with the buffer. In a 0.45 s sound it has by
    // then fallen to about 9 percent, which would click without the fade below.
    Synth_AddTone(b, 0.01, length - 0.01, from, to, 0.6, 0.01, length / 2.5);
    Synth_Normalise(b, 0.7);
    Synth_FadeEnds(b, 0.005);
    return b;
}

SynthBuffer Explosion() {
    SynthBuffer b = Synth_Make(1.4);
    // Three layers: a burst that grows duller as its cut-off falls, a tone sinking from 90 to 35
    // Hz, and a softer rumble that comes in slightly later.
    Synth_AddNoise(b, 0, 1.4, 3000, 200, 1, 0.004, 0.35, 31);
    Synth_AddTone(b, 0, 0.8, 90, 35, 0.8, 0.004, 0.25);
    Synth_AddNoise(b, 0.05, 1.0, 600, 100, 0.5, 0.05, 0.4, 32);
    Synth_Normalise(b, 0.9);
    Synth_FadeEnds(b, 0.01);
    return b;
}

// A blow landing on something alive: a thud with a wet edge, or a crackle for the shielded kind.
SynthBuffer Hit(double thump, double edge, uint32_t seed) {
    SynthBuffer b = Synth_Make(0.35);
    // The thud drops an octave while the cut-off of the edge falls to a third: 180 to 90 Hz and
    // 3000 to 1000 Hz for the first of the two hits.
    Synth_AddTone(b, 0, 0.3, thump, thump * 0.5, 1, 0.002, 0.07);
    Synth_AddNoise(b, 0, 0.2, edge, edge / 3, 0.7, 0.001, 0.05, seed);
    Synth_Normalise(b, 0.8);
    Synth_FadeEnds(b, 0.003);
    return b;
}

SynthBuffer Splash() {
    SynthBuffer b = Synth_Make(0.7);
    Synth_AddNoise(b, 0, 0.7, 2500, 600, 1, 0.01, 0.18, 41);
    // Rising chirps start every 0.07 s and last 0.08 s, so each runs into the next. The last
    // climbs from 850 to 1500 Hz and ends at 0.48 s.
    for (int k = 0; k < 6; ++k) Synth_AddTone(b, 0.05 + 0.07 * k, 0.08, 400 + 90 * k, 900 + 120 * k, 0.25, 0.005, 0.02);
    Synth_Normalise(b, 0.7);
    Synth_FadeEnds(b, 0.005);
    return b;
}

SynthBuffer Landing() {
    SynthBuffer b = Synth_Make(0.6);
    Synth_AddTone(b, 0, 0.5, 70, 40, 1, 0.003, 0.12);
    Synth_AddNoise(b, 0, 0.4, 800, 150, 0.6, 0.002, 0.1, 51);
    Synth_Normalise(b, 0.9);
    Synth_FadeEnds(b, 0.003);
    return b;
}

SynthBuffer Pulse() {
    SynthBuffer b = Synth_Make(0.3);
    Synth_AddTone(b, 0, 0.3, 1800, 300, 1, 0.002, 0.06);
    // Both ends are 1.5 times those of the first tone, so the two stay a fifth apart during the
    // whole glide.
    Synth_AddTone(b, 0, 0.3, 2700, 450, 0.4, 0.002, 0.04);
    Synth_AddNoise(b, 0, 0.08, 6000, 2000, 0.5, 0, 0.02, 81);
    Synth_Normalise(b, 0.7);
    Synth_FadeEnds(b, 0.003);
    return b;
}

SynthBuffer Launch() {
    SynthBuffer b = Synth_Make(0.6);
    Synth_AddTone(b, 0, 0.3, 110, 60, 0.9, 0.003, 0.08);
    // The noise opens up from 400 to 2500 Hz while the tone under it falls.
    Synth_AddNoise(b, 0, 0.6, 400, 2500, 0.8, 0.02, 0.2, 82);
    Synth_Normalise(b, 0.75);
    Synth_FadeEnds(b, 0.004);
    return b;
}

SynthBuffer Shimmer() {
    SynthBuffer b = Synth_Make(0.8);
    // The fifth tone starts at 0.32 s and would last until 0.82 s; Synth_AddTone stops it at the
    // buffer's end, and the fade smooths the cut.
    for (int k = 0; k < 5; ++k) Synth_AddTone(b, 0.08 * k, 0.5, 600 + 150 * k, 700 + 180 * k, 0.5, 0.02, 0.15);
    Synth_AddNoise(b, 0, 0.8, 5000, 5000, 0.1, 0.2, 0.3, 83);
    Synth_Normalise(b, 0.5);
    Synth_FadeEnds(b, 0.01);
    return b;
}

// The warden's voice: low tones that beat against each other, with breath.
SynthBuffer Growl(double pitch, double length, double fall, uint32_t seed) {
    SynthBuffer b = Synth_Make(length);
    Synth_AddTone(b, 0, length, pitch, pitch * fall, 1, 0.03, length / 2);
    // Six percent above the first tone, it beats at 0.06 * pitch: 4.2 times a second at 70 Hz.
    // Both glide by the same factor `fall`, which raises the pitch when above 1: 1.2 takes 70 Hz
    // to 84.
    Synth_AddTone(b, 0, length, pitch * 1.06, pitch * 1.06 * fall, 0.8, 0.03, length / 2);
    Synth_AddTone(b, 0, length, pitch * 2.02, pitch * 2.02 * fall, 0.3, 0.05, length / 3);
    Synth_AddNoise(b, 0, length, 900, 300, 0.6, 0.02, length / 2, seed);
    Synth_Normalise(b, 0.8);
    Synth_FadeEnds(b, 0.01);
    return b;
}

SynthBuffer Swipe() {
    SynthBuffer b = Synth_Make(0.4);
    // The long attack lets the noise swell in while its cut-off rises, rather than start with a
    // blow.
    Synth_AddNoise(b, 0, 0.4, 300, 4000, 1, 0.12, 0.15, 84);
    Synth_Normalise(b, 0.7);
    Synth_FadeEnds(b, 0.01);
    return b;
}

// Track 1, "The Gate": slower and lower than the deep below, on A, with a figure that climbs.
SynthBuffer GateTrack() {
    constexpr double kSeconds = 16;
    constexpr int kRate = 22050;
    SynthBuffer b = Synth_Make(kSeconds, kRate);
    // Rounds to a multiple of 1/16 Hz so that the drone completes whole cycles in the track: 82.4
    // becomes 82.375, which is 1318 cycles.
    auto whole = [&](double hz) { return std::round(hz * kSeconds) / kSeconds; };
    for (double hz : {55.0, 82.4, 110.0}) Synth_AddTone(b, 0, kSeconds, whole(hz), whole(hz), 0.3, 0, 1e9);
    // The swell scales what is in the buffer so far, the drone alone. The notes and the noise must
    // be added after it to keep their own levels.
    for (size_t i = 0; i < b.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b.samples[i] *= 0.75 + 0.25 * std::sin(2 * std::numbers::pi * t / 16);
    }
    // A 0 is a rest. It also keeps the end free: the last note starts at 12 s and ends at 14.5 s,
    // so none is cut off at the loop.
    constexpr double kFigure[8] = {220.0, 261.6, 293.7, 329.6, 293.7, 261.6, 246.9, 0};
    for (int k = 0; k < 8; ++k) {
        if (kFigure[k] == 0) continue;
        Synth_AddTone(b, 2 * k, 2.5, kFigure[k], kFigure[k], 0.3, 0.05, 0.8);
        // An octave echo enters half a second after its note and ends together with it.
        Synth_AddTone(b, 2 * k + 0.5, 2.0, kFigure[k] * 2, kFigure[k] * 2, 0.08, 0.02, 0.3);
    }
    Synth_AddNoise(b, 0, kSeconds, 120, 120, 0.2, 0, 1e9, 72);
    Synth_Normalise(b, 0.7);
    return b;
}

// Track 2, "The Deep": a drone on D and A that breathes, under a slow bell figure. The drone's frequencies
// make whole cycles in the track's 16 seconds, so the music loops without a seam.
SynthBuffer DeepTrack() {
    constexpr double kSeconds = 16;
    constexpr int kRate = 22050;
    SynthBuffer b = Synth_Make(kSeconds, kRate);
    auto whole = [&](double hz) { return std::round(hz * kSeconds) / kSeconds; };
    for (double hz : {73.4, 110.0, 146.8}) Synth_AddTone(b, 0, kSeconds, whole(hz), whole(hz), 0.3, 0, 1e9);
    for (size_t i = 0; i < b.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Two breaths in the 16 seconds, between 0.4 and 1, so the drone is back at its starting
        // loudness when the track repeats. Only the drone is in the buffer yet.
        b.samples[i] *= 0.7 + 0.3 * std::sin(2 * std::numbers::pi * t / 8);
    }
    // D minor, one bell a second, each with a quieter fifth above; the last ones fade before the loop.
    constexpr double kFigure[16] = {293.7, 349.2, 440.0, 392.0, 349.2, 293.7, 261.6, 293.7,
                                    220.0, 261.6, 293.7, 349.2, 329.6, 293.7, 0,     0};
    for (int k = 0; k < 16; ++k) {
        if (kFigure[k] == 0) continue;
        // Each bell rings 1.9 s against a new one each second, so neighbours overlap. The last
        // starts at 13 s and ends at 14.9 s.
        Synth_AddTone(b, k, 1.9, kFigure[k], kFigure[k], 0.35, 0.01, 0.45);
        Synth_AddTone(b, k, 1.9, kFigure[k] * 1.5, kFigure[k] * 1.5, 0.08, 0.01, 0.3);
        // A partial outside the chord that dies almost at once gives each bell its metallic
        // strike.
        Synth_AddTone(b, k, 1.0, kFigure[k] * 2.76, kFigure[k] * 2.76, 0.05, 0.002, 0.08);
    }
    Synth_AddNoise(b, 0, kSeconds, 180, 180, 0.15, 0, 1e9, 71);
    Synth_Normalise(b, 0.7);
    return b;
}

void Add(SampleBuild& build, const std::string& name, const SynthBuffer& b, bool loop = false) {
    Sample_AddFile(build, "sound/" + name + ".wav", Synth_Wav(b, loop));
}

}  // namespace

void Sounds_Add(SampleBuild& build) {
    Add(build, "ambience/water1", AmbientLoop(4, 500, 0.5, 0.2, 11), true);
    // A bubble level of 0 skips the chirps, leaving plain swelling noise.
    Add(build, "ambience/wind2", AmbientLoop(6, 250, 1.0 / 3, 0, 12), true);
    Add(build, "misc/talk", Chime(660, 880));
    Add(build, "misc/menu1", Click(1400, 0.05, 0.5));
    Add(build, "misc/menu2", Chime(520, 780));
    Add(build, "misc/menu3", Click(900, 0.06, 0.4));
    Add(build, "weapons/tink1", Tink(1800));
    Add(build, "weapons/ric1", Ricochet(2400, 900, 0.45, 21));
    Add(build, "weapons/ric2", Ricochet(3000, 1400, 0.35, 22));
    Add(build, "weapons/ric3", Ricochet(1900, 700, 0.55, 23));
    Add(build, "weapons/r_exp3", Explosion());
    Add(build, "wizard/hit", Hit(180, 3000, 61));
    Add(build, "hknight/hit", Hit(120, 6000, 62));
    Add(build, "misc/h2ohit1", Splash());
    Add(build, "demon/dland2", Landing());
    // The sounds of the game program: its weapons, pickups and the warden.
    Add(build, "weapons/pulse", Pulse());
    Add(build, "weapons/ember", Launch());
    Add(build, "items/pickup", Chime(784, 1175));
    Add(build, "items/respawn", Shimmer());
    Add(build, "warden/sight", Growl(70, 1.0, 1.2, 85));
    Add(build, "warden/strike", Swipe());
    Add(build, "warden/pain", Growl(90, 0.35, 0.8, 86));
    Add(build, "warden/death", Growl(80, 1.6, 0.5, 87));
    // The maps name tracks 1 and 2 with their "sounds" key.
    Sample_AddFile(build, "music/track01.wav", Synth_Wav(GateTrack(), false));
    // Like the first track, this one is written without a loop point; only the two ambience sounds
    // above have one.
    Sample_AddFile(build, "music/track02.wav", Synth_Wav(DeepTrack(), false));
}
