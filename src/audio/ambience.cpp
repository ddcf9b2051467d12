// The four ambient channels: water and wind that fade with the listener's leaf.
#include "audio/sound.h"
#include "core/host_state.h"
#include "core/numbers.h"

sfx_t* ambient_sfx[SOUND_AMBIENT_CHANNELS];
// Kept as fractions between frames: a step can be less than 1, and the whole-numbered master_vol
// would lose it.
float ambient_levels[SOUND_AMBIENT_CHANNELS];

void S_UpdateAmbientSounds(const uint8_t* levels) {
    // Without levels the channels stay as they were.
    if (!levels) return;
    if (ambient_level.value == 0) {
        for (int i = 0; i < SOUND_AMBIENT_CHANNELS; ++i) snd_channels[i].sfx = nullptr;
        return;
    }
    // The fade is in volume units per second: 100 at a frame time of 0.005 s moves the level by
    // 0.5.
    const float step = static_cast<float>(ambient_fade.value * host_frametime);
    for (int i = 0; i < SOUND_AMBIENT_CHANNELS; ++i) {
        soundchannel_t& chan = snd_channels[i];
        chan.sfx = ambient_sfx[i];
        float target = static_cast<float>(FloatToInt<int>(ambient_level.value * levels[i]));
        // Very faint targets count as silence, so the channel fades out fully.
        if (target < 8) target = 0;
        float& level = ambient_levels[i];
        if (level < target) {
            level += step;
            if (level > target) level = target;
        } else if (chan.master_vol > target) {
            level -= step;
            if (level < target) level = target;
        }
        chan.master_vol = FloatToInt<int32_t>(level);
        chan.leftvol = chan.rightvol = chan.master_vol;
    }
}
