/*
 * Opens an SDL playback device, or just the memory for one, and feeds it from a ring buffer.
 * Opening picks the format, fills in the one device record, allocates the ring and publishes the
 * record through `shm` before playback starts. From then on the callback copies from the ring and
 * moves the read position, wrapping at the end. Closing runs the other way: SDL stops first, then
 * the ring is freed. The lock and pause calls act only while an SDL device is open, so with the
 * memory device they do nothing.
 */
#include "audio/device.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sound.h"
#include "core/console.h"
#include "core/numbers.h"

sounddevice_t* shm = nullptr;
int32_t buffersize = 0;

namespace {

sounddevice_t sn;
bool use_memory_device = false;
bool sdl_open = false;  // an SDL device is behind `shm`

constexpr int FALLBACK_RATE = 44100;

// The block grows with the rate so that its duration stays close: 256 frames at 11025 Hz, 512 at
// 22050 and 1024 at 44100 each last about 23 ms.
int CallbackFrames(int rate) {
    if (rate <= 11025) return 256;
    if (rate <= 22050) return 512;
    if (rate <= 44100) return 1024;
    if (rate <= 56000) return 2048;
    return 4096;
}

// Room for ten callbacks, rounded up to a power of two so that positions can wrap with a mask:
// 1024 frames of 2 channels need 20480 samples and get 32768.
int32_t RingSamples(int frames, int channels) {
    int32_t samples = frames * channels * 10;
    int32_t power = 1;
    while (power < samples) power <<= 1;
    return power;
}

// SDL accepts a rate of 0, which the mixer would divide by, and hangs on a negative one.
int RequestedRate() {
    const int rate = FloatToInt<int>(snd_mixspeed.value);
    return rate > 0 ? rate : FALLBACK_RATE;
}

bool OpenSdlDevice(const SDL_AudioSpec& desired) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Con_Printf("Couldn't init SDL audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted = desired;
    // With no second spec to fill in, SDL converts to the wanted format itself, so the caller can
    // go on describing the ring by `desired`.
    if (SDL_OpenAudio(&wanted, nullptr) == -1) {
        Con_Printf("Couldn't open SDL audio: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sdl_open = true;
    return true;
}

void CloseSdlDevice() {
    if (!sdl_open) return;
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdl_open = false;
}

}  // namespace

void S_UseMemoryDevice(bool enabled) {
    use_memory_device = enabled;
}

int S_OpenAudioDevice() {
    SDL_AudioSpec desired{};
    desired.freq = RequestedRate();
    desired.format = loadas8bit.value != 0 ? AUDIO_U8 : AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = static_cast<Uint16>(CallbackFrames(desired.freq));
    desired.callback = S_AudioCallback;

    // SDL opens the device paused, so the callback does not run while the ring is still being set
    // up.
    if (!use_memory_device && !OpenSdlDevice(desired)) return 0;

    sn = {};
    sn.samplebits = SDL_AUDIO_BITSIZE(desired.format);
    sn.signed8 = desired.format == AUDIO_S8 ? 1 : 0;
    sn.speed = desired.freq;
    sn.channels = desired.channels;
    sn.samples = RingSamples(desired.samples, desired.channels);
    sn.samplepos = 0;
    sn.submission_chunk = 1;

    Con_Printf("SDL audio spec  : %d Hz, %d samples, %d channels\n", desired.freq, desired.samples, desired.channels);
    const char* driver = use_memory_device ? "memory" : SDL_GetCurrentAudioDriver();
    const char* device = use_memory_device ? nullptr : SDL_GetAudioDeviceName(0, SDL_FALSE);
    char drivername[128];
    std::snprintf(drivername, sizeof drivername, "%s - %s", driver ? driver : "(UNKNOWN)",
                  device ? device : "(UNKNOWN)");
    // In bytes: 32768 samples of 16 bits make 65536.
    buffersize = sn.samplebits / 8 * sn.samples;
    Con_Printf("SDL audio driver: %s, %d bytes buffer\n", drivername, buffersize);

    sn.buffer = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(buffersize)));
    if (!sn.buffer) {
        CloseSdlDevice();
        shm = nullptr;
        Con_Printf("Failed allocating memory for SDL audio\n");
        return 0;
    }
    // Published only once the buffer exists, and before playback is unpaused, so the first
    // callback finds a complete ring.
    shm = &sn;
    if (sdl_open) SDL_PauseAudio(0);
    return 1;
}

void S_CloseAudioDevice() {
    if (!shm) return;
    Con_Printf("Shutting down SDL sound\n");
    // SDL has to stop its audio thread before the ring is freed, or a callback could still be
    // copying from it.
    CloseSdlDevice();
    std::free(sn.buffer);
    sn.buffer = nullptr;
    shm = nullptr;
}

// Runs on SDL's audio thread with the audio lock held; it never writes the ring.
void S_AudioCallback(void*, uint8_t* stream, int len) {
    if (!shm || !shm->buffer) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    const int bytes_per_sample = shm->samplebits / 8;
    int pos = shm->samplepos * bytes_per_sample;
    if (pos >= buffersize || pos < 0) shm->samplepos = pos = 0;

    const int tobufend = buffersize - pos;
    const int first = len < tobufend ? len : tobufend;
    std::memcpy(stream, shm->buffer + pos, static_cast<size_t>(first));
    // The request runs over the end. With a ring of 65536 bytes, a position of 65000 and 4096
    // bytes wanted, 536 come from the tail and 3560 from the start, and samplepos becomes 1780 for
    // 16-bit samples.
    if (len > tobufend) {
        // A request longer than the whole ring repeats it rather than reading past it.
        int remaining = len - tobufend;
        uint8_t* out = stream + tobufend;
        while (remaining > buffersize) {
            std::memcpy(out, shm->buffer, static_cast<size_t>(buffersize));
            out += buffersize;
            remaining -= buffersize;
        }
        std::memcpy(out, shm->buffer, static_cast<size_t>(remaining));
        shm->samplepos = remaining / bytes_per_sample;
    } else {
        shm->samplepos += first / bytes_per_sample;
    }
    // A copy that stops exactly at the ring's end leaves the position equal to its length, which
    // is the start again.
    if (shm->samplepos >= shm->samples) shm->samplepos = 0;
}

void S_LockAudio() {
    if (sdl_open) SDL_LockAudio();
}

void S_UnlockAudio() {
    if (sdl_open) SDL_UnlockAudio();
}

void S_PauseAudio(bool paused) {
    if (sdl_open) SDL_PauseAudio(paused ? 1 : 0);
}
