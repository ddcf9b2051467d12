// Sound effect samples: a RIFF WAVE file under sound/ is parsed, converted to the output rate and width and kept
// in the cache, which may evict it at any time; the next use loads it again.
#pragma once

#include <cstdint>
#include <span>

struct sfx_t;

// One cache block per loaded sound, followed by `length` × `width` bytes of samples.
struct sfxdata_t {
    int32_t length;     // sample frames at the output rate
    int32_t loopstart;  // where a looping sound restarts; -1 for a one-shot sound
    int32_t speed;
    int32_t width;   // 1: signed 8-bit, 2: signed 16-bit in host order
    int32_t stereo;  // 0: only mono sounds are kept
    uint8_t data[];
};

// What the parser found; all 0 (and `loopstart` -1 once "fmt " was read) when it gave up.
struct wavformat_t {
    int32_t rate;
    int32_t width;
    int32_t channels;
    int32_t loopstart;  // -1: no cue point
    int32_t samples;
    int32_t dataofs;  // of the first sample, from the start of the file
};

// The sound's data, loaded when it is not cached; null after a message when it cannot be.
sfxdata_t* S_LoadSfx(sfx_t* sfx);
// `name` names the sound in messages. A marked loop longer than the data is fatal.
wavformat_t S_ParseWavInfo(const char* name, std::span<const uint8_t> wav);
// Converts raw samples of the file into the sound's cache block, to the output rate and the stored width.
void S_ResampleSfx(sfx_t* sfx, int inrate, int inwidth, const uint8_t* data);
