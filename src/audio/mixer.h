// The mixer: once per frame it places every channel against the listener, folds equal static sounds into one,
// and mixes the channels and the decoded music into the device's output ring, a little ahead of the position
// the device is playing. All of its arithmetic is integer except the optional low-pass filter. The whole mix
// runs under the audio lock; placement and the music ring are main-thread state that the callback never reads.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

constexpr int PAINTBUFFER_SIZE = 2048;  // frames mixed per chunk
constexpr int MAX_RAW_SAMPLES = 8192;   // frames of the music ring

struct portable_samplepair_t {
    int64_t left;
    int64_t right;
};

extern int32_t paintedtime;  // output frames mixed so far
extern int32_t soundtime;    // output frames the device has consumed
extern int32_t s_rawend;     // the frame time up to which the music ring is filled
extern portable_samplepair_t s_rawsamples[MAX_RAW_SAMPLES];

// `ambient` is the listener leaf's four ambient levels, or null while the client has no world to stand in.
void S_Update(const vec3_t& origin, const vec3_t& forward, const vec3_t& right, const vec3_t& up,
              const uint8_t* ambient);
// One more mix in the middle of long drawing work, unless `snd_noextraupdate` is set.
void S_ExtraUpdate();
void S_MixAhead();
void S_MixChannels(int32_t endtime);
void S_WriteMixBuffer(int32_t endtime);
// Appends decoded music at any rate, 8 (unsigned) or 16 bits, mono or stereo; `volume` 0..1.
void S_AddRawSamples(int samples, int rate, int width, int channels, const uint8_t* data, float volume);
void S_BuildVolumeTable();
// Clears the mixer's clocks and the music ring; for a fresh start of the sound system.
void S_ResetMixer();
