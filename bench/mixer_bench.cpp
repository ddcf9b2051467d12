// The mixer with 128 looping channels and the low-pass filter on: it should mix at least 100 times faster than
// the sound plays, and allocate nothing once warm.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "allocation_count.h"
#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "bench_core.h"
#include "core/command_line.h"
#include "core/console.h"
#include "scaling.h"

namespace {

// A looping sound of `frames` 16-bit samples at the output rate, put straight into the cache.
sfx_t* CachedSound(int index, int frames) {
    char name[32];
    std::snprintf(name, sizeof name, "bench%d.wav", index);
    sfx_t* sfx = S_FindName(name);
    const int size = static_cast<int>(sizeof(sfxdata_t)) + frames * 2;
    auto* sc = static_cast<sfxdata_t*>(Cache_Alloc(&sfx->cache, size, name));
    *sc = {frames, 0, 44100, 2, 0};
    auto* samples = reinterpret_cast<int16_t*>(sc->data);
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>((i * (index + 7) * 131) % 60000 - 30000);
    return sfx;
}

// Mixes and plays `seconds` of sound as a frame loop would, 1024 frames per callback.
double MixSeconds(double seconds) {
    const vec3_t origin = {{0, 0, 0}}, forward = {{1, 0, 0}}, right = {{0, -1, 0}}, up = {{0, 0, 1}};
    uint8_t block[1024 * 4];
    const int callbacks = static_cast<int>(seconds * 44100 / 1024);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < callbacks; ++i) {
        S_Update(origin, forward, right, up, nullptr);
        S_AudioCallback(nullptr, block, sizeof block);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    StartBenchCore(64, 1);
    const char* argv[] = {"halvern"};
    COM_InitCommandLine(1, argv);
    Con_BeginRedirect([](const char*) {});
    S_UseMemoryDevice(true);
    S_Init();

    for (int i = 0; i < SOUND_DYNAMIC_CHANNELS; ++i) {
        const vec3_t origin = {{static_cast<float>(i * 3), static_cast<float>(i * 2 - 128), 0}};
        S_StartSound(100 + i, 0, CachedSound(i, 5000 + 37 * i), origin, 0.5f, 0.5f);
    }
    MixSeconds(1.0);  // warm: the filter's arrays
    const long warm = allocations;
    const double wall = MixSeconds(10.0);
    const long steady = allocations - warm;
    Con_EndRedirect();

    const double ratio = 10.0 / wall;
    bool met = ReportTarget("mixing 128 channels with the filter, against real time", ratio, TARGET_AT_LEAST, 100, "x");
    met &= ReportNoAllocations("mixing 128 channels, allocations while warm", steady);
    return met ? 0 : 1;
}
