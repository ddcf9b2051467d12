// WAV files as sound effects and as music: whatever the chunks say, loading reads only the file's bytes, a sound's
// loop lies inside it, and a music stream ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "audio/stream.h"
#include "core/cache.h"
#include "core/errors.h"
#include "fuzz_support.h"

namespace {

void LoadAsEffect() {
    sfx_t sfx{};
    std::strcpy(sfx.name, "fuzz.wav");
    try {
        if (const sfxdata_t* sc = S_LoadSfx(&sfx)) {
            if (sc->length <= 0 || sc->loopstart < -1 || sc->loopstart >= sc->length) std::abort();
            volatile uint8_t sum = 0;
            for (int32_t i = 0; i < sc->length * sc->width; ++i) sum = sum + sc->data[i];
        }
    } catch (const SysError&) {
        // A marked loop longer than the data is fatal by design.
    }
    if (sfx.cache.data) Cache_Free(&sfx.cache, false);
}

void PlayAsMusic(size_t size) {
    soundstream_t* stream = S_OpenStreamFile("music/fuzz.wav", &wav_codec, 1);
    if (!stream) return;
    if (!wav_codec.open(stream)) {
        S_StreamCloseFile(stream);
        return;
    }
    static uint8_t buffer[16384];
    size_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int got;
        while ((got = wav_codec.read(stream, sizeof buffer, buffer)) > 0) total += static_cast<size_t>(got);
        if (got < 0 || total > 2 * size) std::abort();
        if (wav_codec.rewind(stream) != 0) std::abort();
    }
    wav_codec.close(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_WriteFile("ux1/sound/fuzz.wav", data, size);
    Fuzz_WriteFile("ux1/music/fuzz.wav", data, size);
    LoadAsEffect();
    PlayAsMusic(size);
    return 0;
}
