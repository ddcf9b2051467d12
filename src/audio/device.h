// The audio device: an output ring that the mixer fills ahead of time on the main thread, and the callback that
// SDL's audio thread calls to copy the next bytes out of it. Every main-thread access to the ring and to
// `samplepos` happens between S_LockAudio and S_UnlockAudio, a recursive lock that excludes the callback.
#pragma once

#include <cstdint>

struct sounddevice_t {
    int32_t channels;  // always 2
    int32_t samples;   // ring length in samples of all channels, a power of two
    int32_t submission_chunk;
    int32_t samplepos;  // the read position in samples; moved by the callback
    int32_t samplebits;
    int32_t signed8;  // the 8-bit format is signed
    int32_t speed;
    uint8_t* buffer;
};

// Null while no device is open.
extern sounddevice_t* shm;
extern int32_t buffersize;  // of the ring, in bytes

// 1 when the device runs, 0 after the message when it cannot be opened.
int S_OpenAudioDevice();
void S_CloseAudioDevice();
// Fills `len` bytes from the ring; without a device, with silence.
void S_AudioCallback(void* userdata, uint8_t* stream, int len);
void S_LockAudio();
void S_UnlockAudio();
void S_PauseAudio(bool paused);

// From now on S_OpenAudioDevice makes the ring that it would make for SDL, with the same format and messages
// (the driver named "memory"), but no device behind it: the caller runs the mixer and the callback by turns, with no
// clock and no thread.
void S_UseMemoryDevice(bool enabled);
