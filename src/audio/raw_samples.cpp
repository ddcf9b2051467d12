// The music ring: decoded music at the output rate, ahead of the mix, which adds it after the effects.
#include <algorithm>

#include "audio/device.h"
#include "audio/mixer.h"
#include "core/numbers.h"

int32_t s_rawend = 0;
portable_samplepair_t s_rawsamples[MAX_RAW_SAMPLES];

namespace {

// Music volume is 0..1 in play; the limit only keeps the ring's values far from overflow.
constexpr float MAX_MUSIC_VOLUME = 64.0f;

}  // namespace

void S_AddRawSamples(int samples, int rate, int width, int channels, const uint8_t* data, float volume) {
    if (!shm || rate <= 0) return;
    if (s_rawend < paintedtime) s_rawend = paintedtime;
    const float scale = static_cast<float>(rate) / static_cast<float>(shm->speed);
    const float clamped = volume != volume ? 0.0f : std::clamp(volume, -MAX_MUSIC_VOLUME, MAX_MUSIC_VOLUME);
    const int64_t ivol = FloatToInt<int>(clamped * 256.0f);
    const auto* words = reinterpret_cast<const int16_t*>(data);

    for (int i = 0;; ++i) {
        const int64_t src = FloatToInt<int64_t>(static_cast<float>(i) * scale);
        if (src >= samples || src < 0) break;
        portable_samplepair_t& out = s_rawsamples[s_rawend & (MAX_RAW_SAMPLES - 1)];
        if (channels == 2 && width == 2) {
            out.left = ivol * words[2 * src];
            out.right = ivol * words[2 * src + 1];
        } else if (channels == 2 && width == 1) {
            out.left = (data[2 * src] - 128) * (ivol << 8);
            out.right = (data[2 * src + 1] - 128) * (ivol << 8);
        } else if (channels == 1 && width == 2) {
            out.left = out.right = ivol * words[src];
        } else if (channels == 1 && width == 1) {
            out.left = out.right = (data[src] - 128) * (ivol << 8);
        } else {
            return;
        }
        ++s_rawend;
    }
}
