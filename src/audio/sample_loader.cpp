#include "audio/sample_loader.h"

#include <cstdint>
#include <cstdio>

#include "audio/device.h"
#include "audio/sound.h"
#include "core/cache.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/numbers.h"

namespace {

constexpr int STACK_FILE_SIZE = 1024;
// What a cache block needs beside its contents, with room to spare for the alignment.
constexpr int64_t CACHE_BLOCK_OVERHEAD = 256;

int OutputRate() {
    return shm ? shm->speed : 44100;
}

// Frames at the output rate for `frames` at the input rate; the same arithmetic for the length and the loop.
int64_t ScaledFrames(int64_t frames, float stepscale) {
    return FloatToInt<int64_t>(static_cast<double>(frames) / static_cast<double>(stepscale));
}

// The cache would rather end the program than fail, so a sound larger than all of its room is refused here.
bool CacheCanHold(int64_t bytes) {
    return bytes + CACHE_BLOCK_OVERHEAD <= Hunk_HighEnd() - Hunk_LowEnd();
}

}  // namespace

sfxdata_t* S_LoadSfx(sfx_t* sfx) {
    if (auto* cached = static_cast<sfxdata_t*>(Cache_Check(&sfx->cache))) return cached;

    char path[256];
    std::snprintf(path, sizeof path, "sound/%s", sfx->name);
    uint8_t stackbuf[STACK_FILE_SIZE];
    const uint8_t* data = COM_LoadStackFile(path, stackbuf, sizeof stackbuf, nullptr);
    if (!data) {
        Con_Printf("Couldn't load %s\n", path);
        return nullptr;
    }

    const wavformat_t info = S_ParseWavInfo(sfx->name, {data, static_cast<size_t>(com_filesize)});
    if (info.channels != 1) {
        Con_Printf("%s is a stereo sample\n", sfx->name);
        return nullptr;
    }
    if (info.width != 1 && info.width != 2) {
        Con_Printf("%s is not 8 or 16 bit\n", sfx->name);
        return nullptr;
    }
    if (info.rate <= 0) {
        Con_Printf("Couldn't load %s\n", path);
        return nullptr;
    }

    const float stepscale = static_cast<float>(info.rate) / static_cast<float>(OutputRate());
    const int64_t len = ScaledFrames(info.samples, stepscale) * info.width;
    if (info.samples == 0 || len == 0) {
        Con_Printf("%s has zero samples\n", sfx->name);
        return nullptr;
    }
    const int64_t blocksize = static_cast<int64_t>(sizeof(sfxdata_t)) + len;
    if (len < 0 || blocksize > INT32_MAX || !CacheCanHold(blocksize)) {
        Con_Printf("Couldn't load %s\n", path);
        return nullptr;
    }

    auto* sc = static_cast<sfxdata_t*>(Cache_Alloc(&sfx->cache, static_cast<int>(blocksize), sfx->name));
    if (!sc) return nullptr;
    sc->length = info.samples;
    sc->loopstart = info.loopstart;
    sc->speed = info.rate;
    sc->width = info.width;
    sc->stereo = info.channels;
    S_ResampleSfx(sfx, info.rate, info.width, data + info.dataofs);
    return sc;
}

void S_ResampleSfx(sfx_t* sfx, int inrate, int inwidth, const uint8_t* data) {
    auto* sc = static_cast<sfxdata_t*>(Cache_Check(&sfx->cache));
    if (!sc) return;

    const int32_t insamples = sc->length;
    const float stepscale = static_cast<float>(inrate) / static_cast<float>(OutputRate());
    sc->length = static_cast<int32_t>(ScaledFrames(sc->length, stepscale));
    if (sc->loopstart != -1) {
        const int64_t loopstart = ScaledFrames(sc->loopstart, stepscale);
        // A loop that starts at or past the end would make the mixer loop without painting, for ever.
        sc->loopstart = loopstart >= 0 && loopstart < sc->length ? static_cast<int32_t>(loopstart) : -1;
    }
    sc->speed = OutputRate();
    sc->width = loadas8bit.value != 0 ? 1 : inwidth;
    sc->stereo = 0;

    if (stepscale == 1.0f && inwidth == 1 && sc->width == 1) {
        for (int32_t i = 0; i < sc->length; ++i) sc->data[i] = static_cast<uint8_t>(static_cast<int>(data[i]) - 128);
        return;
    }

    const int64_t fracstep = FloatToInt<int64_t>(stepscale * 256.0f);
    int64_t samplefrac = 0;
    for (int32_t i = 0; i < sc->length; ++i) {
        int64_t srcsample = samplefrac >> 8;
        samplefrac += fracstep;
        if (srcsample >= insamples) srcsample = insamples - 1;
        int sample;
        if (inwidth == 2) {
            const uint8_t* at = data + srcsample * 2;
            sample = static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
        } else {
            sample = (static_cast<int>(data[srcsample]) - 128) * 256;
        }
        if (sc->width == 2) {
            reinterpret_cast<int16_t*>(sc->data)[i] = static_cast<int16_t>(sample);
        } else {
            sc->data[i] = static_cast<uint8_t>(static_cast<int8_t>(sample >> 8));
        }
    }
}
