#include "audio/mixer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/device.h"
#include "audio/lowpass.h"
#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "core/console.h"
#include "core/numbers.h"

int32_t paintedtime = 0;
int32_t soundtime = 0;

namespace {

constexpr int64_t PAINT_MIN = -0x800000;  // -32768 × 256
constexpr int64_t PAINT_MAX = 0x7FFF00;   // 32767 × 256
constexpr int32_t CLOCK_RESET = 0x40000000;
// Beyond this a volume only saturates the output, and the 8-bit table stays within 32 bits.
constexpr float MAX_VOLUME = 256.0f;

portable_samplepair_t paintbuffer[PAINTBUFFER_SIZE];
int32_t snd_scaletable[32][256];
int snd_vol = 0;
int32_t buffers = 0;  // passes of the device over its ring
int32_t oldsamplepos = 0;
lowpassfilter_t lowpass_left, lowpass_right;
bool mixing = false;  // a load message can draw a frame, whose menu code asks for another mix

float ClampedVolume() {
    const float value = volume.value;
    if (!(value > -MAX_VOLUME)) return value != value ? 0.0f : -MAX_VOLUME;
    return std::min(value, MAX_VOLUME);
}

// The first static slot of each sound this frame, marked with the frame's stamp instead of being cleared.
struct firststatic_t {
    uint32_t stamp;
    int slot;
};
firststatic_t first_static[SOUND_MAX_SFX];
uint32_t merge_stamp = 0;

void MergeStaticSounds() {
    ++merge_stamp;
    for (int i = SOUND_AMBIENT_CHANNELS; i < total_channels; ++i) {
        soundchannel_t* ch = &snd_channels[i];
        if (!ch->sfx) continue;
        S_SpatializeChannel(ch);
        if (i < SOUND_FIRST_STATIC) continue;
        firststatic_t& first = first_static[ch->sfx - known_sfx];
        if (first.stamp != merge_stamp) first = {merge_stamp, i};
        if ((!ch->leftvol && !ch->rightvol) || first.slot == i) continue;
        // Equal static sounds play once, from the lowest slot holding the sound, at their summed volume.
        soundchannel_t& combine = snd_channels[first.slot];
        combine.leftvol += ch->leftvol;
        combine.rightvol += ch->rightvol;
        ch->leftvol = ch->rightvol = 0;
    }
}

void ShowAudibleChannels() {
    int audible = 0;
    for (int i = 0; i < total_channels; ++i) {
        const soundchannel_t& ch = snd_channels[i];
        if (ch.sfx && (ch.leftvol || ch.rightvol)) ++audible;
    }
    Con_Printf("----(%i)----\n", audible);
}

// A chunk is painted into 32-bit sums when no sum can leave their range, which halves the memory the hot loop
// walks; otherwise into the 64-bit paint buffer. Both give the same sums.
struct narrowpair_t {
    int32_t left;
    int32_t right;
};
narrowpair_t narrowbuffer[PAINTBUFFER_SIZE];

template <typename pair_t>
void PaintChannel8(soundchannel_t* ch, const sfxdata_t* sc, pair_t* out, int count) {
    ch->leftvol = std::clamp(ch->leftvol, 0, 255);
    ch->rightvol = std::clamp(ch->rightvol, 0, 255);
    const int32_t* lscale = snd_scaletable[ch->leftvol >> 3];
    const int32_t* rscale = snd_scaletable[ch->rightvol >> 3];
    const uint8_t* sfx = sc->data + ch->pos;
    for (int i = 0; i < count; ++i) {
        out[i].left += lscale[sfx[i]];
        out[i].right += rscale[sfx[i]];
    }
}

// GCC vectorizes this loop at -O2 only when asked; clang does so anyway and knows no such attribute.
#if defined(__clang__)
#define PAINT_VECTORIZED
#else
#define PAINT_VECTORIZED [[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]]
#endif

template <typename pair_t, typename product_t>
PAINT_VECTORIZED void PaintSamples16(const int16_t* sfx, product_t lv, product_t rv, pair_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i].left += sfx[i] * lv;
        out[i].right += sfx[i] * rv;
    }
}

int64_t SideVolume16(int32_t sidevol) {
    return static_cast<int64_t>(sidevol) * snd_vol / 256;
}

template <typename pair_t>
void PaintChannel16(const soundchannel_t* ch, const sfxdata_t* sc, pair_t* out, int count) {
    const int64_t lv = SideVolume16(ch->leftvol);
    const int64_t rv = SideVolume16(ch->rightvol);
    const auto* sfx = reinterpret_cast<const int16_t*>(sc->data) + ch->pos;
    constexpr int64_t narrow = 65535;  // a product with any sample still fits in 32 bits
    if (lv >= -narrow && lv <= narrow && rv >= -narrow && rv <= narrow)
        PaintSamples16(sfx, static_cast<int32_t>(lv), static_cast<int32_t>(rv), out, count);
    else
        PaintSamples16(sfx, lv, rv, out, count);
}

// Paints `count` frames and moves the channel on by as many. A file changed on disk may have reloaded shorter
// than the channel expected: painting stops at the data's end.
template <typename pair_t>
void PaintChannel(soundchannel_t* ch, const sfxdata_t* sc, pair_t* out, int count) {
    const int available = ch->pos >= 0 ? std::max(0, sc->length - ch->pos) : 0;
    const int painted = std::min(count, available);
    if (painted > 0) {
        if (sc->width == 1)
            PaintChannel8(ch, sc, out, painted);
        else
            PaintChannel16(ch, sc, out, painted);
    }
    ch->pos += count;
}

template <typename pair_t>
void MixChannel(soundchannel_t* ch, const sfxdata_t* sc, pair_t* buffer, int32_t end) {
    int32_t ltime = paintedtime;
    while (ltime < end) {
        const int32_t count = std::min(ch->end, end) - ltime;
        if (count > 0) {
            PaintChannel(ch, sc, buffer + (ltime - paintedtime), count);
            ltime += count;
        }
        if (ltime >= ch->end) {
            if (sc->loopstart >= 0) {
                ch->pos = sc->loopstart;
                ch->end = ltime + sc->length - sc->loopstart;
            } else {
                ch->sfx = nullptr;
                return;
            }
        }
    }
}

bool Audible(const soundchannel_t& ch) {
    return ch.sfx && (ch.leftvol || ch.rightvol);
}

// The largest magnitude any one frame's sum could reach, were every audible channel at its loudest sample.
int64_t LoudestSum() {
    int64_t sum = 0;
    for (int i = 0; i < total_channels; ++i) {
        const soundchannel_t& ch = snd_channels[i];
        if (!Audible(ch)) continue;
        const int64_t wide = 32768 * std::max(std::abs(SideVolume16(ch.leftvol)), std::abs(SideVolume16(ch.rightvol)));
        const int row = std::clamp(std::max(ch.leftvol, ch.rightvol), 0, 255) >> 3;
        const int64_t byte = std::abs(static_cast<int64_t>(snd_scaletable[row][128]));
        sum += std::max(wide, byte);
    }
    return sum;
}

template <typename pair_t>
void PaintChunk(pair_t* buffer, int32_t end) {
    for (int i = 0; i < total_channels; ++i) {
        soundchannel_t* ch = &snd_channels[i];
        if (!Audible(*ch)) continue;
        const sfxdata_t* sc = S_LoadSfx(ch->sfx);
        if (!sc) continue;
        MixChannel(ch, sc, buffer, end);
    }
}

void PaintChannels(int32_t end) {
    const int count = end - paintedtime;
    if (LoudestSum() > INT32_MAX) {
        std::memset(paintbuffer, 0, static_cast<size_t>(count) * sizeof paintbuffer[0]);
        PaintChunk(paintbuffer, end);
        return;
    }
    std::memset(narrowbuffer, 0, static_cast<size_t>(count) * sizeof narrowbuffer[0]);
    PaintChunk(narrowbuffer, end);
    for (int i = 0; i < count; ++i) paintbuffer[i] = {narrowbuffer[i].left, narrowbuffer[i].right};
}

void ClampAndHalve(int count) {
    for (int i = 0; i < count; ++i) {
        paintbuffer[i].left = std::clamp(paintbuffer[i].left, PAINT_MIN, PAINT_MAX) / 2;
        paintbuffer[i].right = std::clamp(paintbuffer[i].right, PAINT_MIN, PAINT_MAX) / 2;
    }
}

void AddMusic(int32_t end) {
    if (s_rawend < paintedtime) return;
    const int32_t stop = std::min(end, s_rawend);
    for (int32_t t = paintedtime; t < stop; ++t) {
        const portable_samplepair_t& raw = s_rawsamples[t & (MAX_RAW_SAMPLES - 1)];
        paintbuffer[t - paintedtime].left += raw.left / 2;
        paintbuffer[t - paintedtime].right += raw.right / 2;
    }
}

int OutputSample(int64_t sum) {
    return static_cast<int>(std::clamp<int64_t>(sum / 256, -32768, 32767));
}

}  // namespace

void S_Update(const vec3_t& origin, const vec3_t& forward, const vec3_t& right, const vec3_t& up,
              const uint8_t* ambient) {
    if (!sound_started || snd_blocked > 0) return;
    listener_origin = origin;
    listener_forward = forward;
    listener_right = right;
    listener_up = up;
    S_UpdateAmbientSounds(ambient);
    MergeStaticSounds();
    if (snd_show.value != 0) ShowAudibleChannels();
    S_MixAhead();
}

void S_ExtraUpdate() {
    if (snd_noextraupdate.value != 0) return;
    S_MixAhead();
}

namespace {

// The audio lock and the mark of a mix in progress, released however the mix ends: a fatal error from a sound
// that fails to load must not leave the audio thread waiting on the lock through shutdown.
struct MixingScope {
    MixingScope() {
        S_LockAudio();
        mixing = true;
    }
    ~MixingScope() {
        mixing = false;
        S_UnlockAudio();
    }
    MixingScope(const MixingScope&) = delete;
};

}  // namespace

void S_MixAhead() {
    if (!sound_started || snd_blocked > 0 || mixing) return;
    const MixingScope scope;
    if (!shm || !shm->buffer) return;
    const int32_t fullsamples = shm->samples / shm->channels;
    const int32_t samplepos = shm->samplepos;
    if (samplepos < oldsamplepos) {
        ++buffers;
        if (paintedtime > CLOCK_RESET) {
            // The clocks restart before they could overflow, with every sound stopped.
            buffers = 0;
            paintedtime = fullsamples;
            S_StopAllSounds();
        }
    }
    oldsamplepos = samplepos;
    soundtime = static_cast<int32_t>(static_cast<int64_t>(buffers) * fullsamples + samplepos / shm->channels);
    if (paintedtime < soundtime) paintedtime = soundtime;

    const int64_t most = shm->samples >> (shm->channels - 1);
    const int64_t ahead = std::clamp<int64_t>(FloatToInt<int64_t>(_snd_mixahead.value * shm->speed), 0, most);
    S_MixChannels(static_cast<int32_t>(soundtime + ahead));
}

void S_MixChannels(int32_t endtime) {
    snd_vol = FloatToInt<int>(ClampedVolume() * 256.0f);
    while (paintedtime < endtime) {
        const int32_t end = std::min(endtime, paintedtime + PAINTBUFFER_SIZE);
        const int count = end - paintedtime;
        PaintChannels(end);
        ClampAndHalve(count);
        if (sndspeed.value == 11025 && shm->speed == 44100) {
            S_LowpassFilter(&paintbuffer[0].left, 2, count, lowpass_left);
            S_LowpassFilter(&paintbuffer[0].right, 2, count, lowpass_right);
        }
        AddMusic(end);
        S_WriteMixBuffer(end);
        paintedtime = end;
    }
}

void S_WriteMixBuffer(int32_t endtime) {
    const portable_samplepair_t* in = paintbuffer;
    if (shm->samplebits == 16 && shm->channels == 2) {
        auto* ring = reinterpret_cast<int16_t*>(shm->buffer);
        const int32_t frames = shm->samples / 2;
        for (int32_t t = paintedtime; t < endtime; ++t, ++in) {
            const int32_t at = t & (frames - 1);
            ring[at * 2] = static_cast<int16_t>(OutputSample(in->left));
            ring[at * 2 + 1] = static_cast<int16_t>(OutputSample(in->right));
        }
        return;
    }
    const int32_t mask = shm->samples - 1;
    int32_t out = (paintedtime * shm->channels) & mask;
    const int32_t count = (endtime - paintedtime) * shm->channels;
    const int64_t* source = &in->left;
    const int step = shm->channels == 2 ? 1 : 2;
    for (int32_t i = 0; i < count; ++i, source += step) {
        const int v = OutputSample(*source);
        if (shm->samplebits == 16)
            reinterpret_cast<int16_t*>(shm->buffer)[out] = static_cast<int16_t>(v);
        else if (shm->signed8)
            shm->buffer[out] = static_cast<uint8_t>(v / 256);
        else
            shm->buffer[out] = static_cast<uint8_t>(v / 256 + 128);
        out = (out + 1) & mask;
    }
}

void S_BuildVolumeTable() {
    const float vol = ClampedVolume();
    for (int r = 0; r < 32; ++r) {
        const int32_t scale = FloatToInt<int32_t>(static_cast<float>(r * 2048) * vol);
        for (int j = 0; j < 256; ++j) snd_scaletable[r][j] = scale * (j < 128 ? j : j - 256);
    }
}

void S_ResetMixer() {
    paintedtime = soundtime = 0;
    buffers = oldsamplepos = 0;
    s_rawend = 0;
}
