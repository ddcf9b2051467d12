// Channels: which slot a new sound takes, where it is heard from, and stopping.
#include <cstring>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "core/console.h"
#include "core/numbers.h"
#include "core/random.h"

// Ambient channels come first, then those that S_StartSound shares out, and static sounds from
// SOUND_FIRST_STATIC up to total_channels.
soundchannel_t snd_channels[MAX_CHANNELS];
int total_channels = 0;
int sound_viewentity = 0;

namespace {

// Beyond this a volume only saturates the mix, and the integer sums stay far from their limits.
constexpr float MAX_VOLUME = 256.0f;

float ClampVolume(float value) {
    // The negated test also catches NaN, for which every ordered comparison is false; NaN alone
    // differs from itself and becomes 0.
    if (!(value > -MAX_VOLUME)) return value != value ? 0.0f : -MAX_VOLUME;
    return value < MAX_VOLUME ? value : MAX_VOLUME;
}

// A sound replaces an earlier one of the same entity and channel. Channel 0 never does so, and -1
// matches whichever channel that entity uses. Otherwise the slot with the least left to play is
// taken. The result is null if each slot holds a sound of the player that may not be taken.
soundchannel_t* SND_PickChannel(int entnum, int entchannel) {
    int first_to_die = -1;
    int life_left = INT32_MAX;
    for (int i = SOUND_AMBIENT_CHANNELS; i < SOUND_FIRST_STATIC; ++i) {
        soundchannel_t& ch = snd_channels[i];
        if (entchannel != 0 && ch.entnum == entnum && (ch.entchannel == entchannel || entchannel == -1)) {
            first_to_die = i;
            break;
        }
        // Other entities never steal the player's own playing sounds.
        if (ch.entnum == sound_viewentity && entnum != sound_viewentity && ch.sfx) continue;
        // Cleared slots have end 0 and so win: at paintedtime 5000 one counts as -5000, while a
        // sound ending at 5300 has 300 left.
        const int life = ch.end - paintedtime;
        if (life < life_left) {
            life_left = life;
            first_to_die = i;
        }
    }
    return first_to_die == -1 ? nullptr : &snd_channels[first_to_die];
}

// Two starts of one sound in a frame would sound as one louder sound; the later one starts a little in.
void OffsetRepeatedStart(soundchannel_t* target, const sfxdata_t* sc) {
    for (int i = SOUND_AMBIENT_CHANNELS; i < SOUND_FIRST_STATIC; ++i) {
        soundchannel_t& check = snd_channels[i];
        // A position of 0 marks a sound that has not advanced since it started.
        if (&check == target || check.sfx != target->sfx || check.pos != 0) continue;
        // At most a tenth of a second, or the sound's length if shorter: 2205 samples at a speed
        // of 22050.
        int skip = FloatToInt<int>(0.1 * (shm ? shm->speed : 0));
        if (sc->length < skip) skip = sc->length;
        // The test keeps the remainder from dividing by zero when there is no device or the sound
        // is empty.
        if (skip > 0) skip = COM_Rand() % skip;
        target->pos += skip;
        // What is skipped at the front no longer has to be played, so the end moves closer by the
        // same amount.
        target->end -= skip;
        break;
    }
}

}  // namespace

void S_SpatializeChannel(soundchannel_t* ch) {
    // The listener's own sounds play at full volume on both sides, wherever their origin is.
    if (ch->entnum == sound_viewentity) {
        ch->leftvol = ch->master_vol;
        ch->rightvol = ch->master_vol;
        return;
    }
    vec3_t source = ch->origin - listener_origin;
    // Distance as a share of the audible range: at 1 the volume reaches zero, and beyond it the
    // negative results are raised to 0 below.
    float dist = VectorNormalizeInPlace(source) * ch->dist_mult;
    const float dot = DotProduct(listener_right, source);
    float rscale = 1.0f;
    float lscale = 1.0f;
    if (shm && shm->channels != 1) {
        rscale = 1.0f + dot;
        lscale = 1.0f - dot;
    }
    const float scale = 1.0f - dist;
    // With dot 0.5, dist 0.25 and a master volume of 200, the right side gets 225 and the left 75.
    ch->rightvol = FloatToInt<int32_t>(rscale * scale * static_cast<float>(ch->master_vol));
    if (ch->rightvol < 0) ch->rightvol = 0;
    ch->leftvol = FloatToInt<int32_t>(lscale * scale * static_cast<float>(ch->master_vol));
    if (ch->leftvol < 0) ch->leftvol = 0;
}

void S_StartSound(int entnum, int entchannel, sfx_t* sfx, const vec3_t& origin, float fvol, float attenuation) {
    if (!sound_started || !sfx || nosound.value != 0) return;
    soundchannel_t* target = SND_PickChannel(entnum, entchannel);
    if (!target) return;

    *target = {};
    target->origin = origin;
    target->entnum = entnum;
    target->entchannel = entchannel;
    target->master_vol = FloatToInt<int32_t>(ClampVolume(fvol) * 255.0f);
    target->dist_mult = attenuation / SOUND_NOMINAL_CLIP_DIST;
    // Needs the origin, master volume and dist_mult set above. It runs before the sample is
    // loaded, so an inaudible sound costs no loading; the slot's former sound has been cleared by
    // then all the same.
    S_SpatializeChannel(target);
    // An inaudible sound is not started at all, even if the listener comes closer later.
    if (!target->leftvol && !target->rightvol) return;

    const sfxdata_t* sc = S_LoadSfx(sfx);
    if (!sc) return;
    // Set only once the data has loaded, so a failed load leaves the channel empty.
    target->sfx = sfx;
    target->pos = 0;
    target->end = paintedtime + sc->length;
    OffsetRepeatedStart(target, sc);
}

void S_StaticSound(sfx_t* sfx, const vec3_t& origin, int vol, int attenuation) {
    if (!sfx) return;
    if (total_channels == MAX_CHANNELS) {
        Con_Printf("total_channels == MAX_CHANNELS\n");
        return;
    }
    soundchannel_t* ss = &snd_channels[total_channels++];
    const sfxdata_t* sc = S_LoadSfx(sfx);
    if (!sc) return;
    // Static sounds play on without being started again, so they need a loop point.
    if (sc->loopstart == -1) {
        Con_Printf("Sound %s not looped\n", sfx->name);
        return;
    }
    ss->sfx = sfx;
    ss->origin = origin;
    ss->master_vol = vol;
    // Attenuation arrives in 64ths: 64 means 1.0 and 192 means 3.0.
    ss->dist_mult = (static_cast<float>(attenuation) / 64.0f) / SOUND_NOMINAL_CLIP_DIST;
    ss->end = paintedtime + sc->length;
    S_SpatializeChannel(ss);
}

void S_StopSound(int entnum, int entchannel) {
    for (int i = SOUND_AMBIENT_CHANNELS; i < SOUND_FIRST_STATIC; ++i) {
        if (snd_channels[i].entnum == entnum && snd_channels[i].entchannel == entchannel) {
            // An end of 0 also makes this slot one of the first to be picked again.
            snd_channels[i].end = 0;
            snd_channels[i].sfx = nullptr;
            return;
        }
    }
}

void S_StopAllSounds() {
    if (!sound_started) return;
    // Drops the static sounds too; the next S_StaticSound starts from the first static slot.
    total_channels = SOUND_FIRST_STATIC;
    std::memset(snd_channels, 0, sizeof snd_channels);
    // Clearing the channels alone would leave sound that is already mixed in the buffer to be
    // heard.
    S_ClearBuffer();
}

void S_ClearBuffer() {
    if (!sound_started) return;
    S_LockAudio();
    if (shm && shm->buffer) {
        s_rawend = 0;
        // Unsigned 8-bit samples rest at the middle of their range, so zeros there would not be
        // silence.
        const int silence = shm->samplebits == 8 && !shm->signed8 ? 0x80 : 0;
        std::memset(shm->buffer, silence, static_cast<size_t>(buffersize));
    }
    S_UnlockAudio();
}

void S_LocalSound(const char* name) {
    if (nosound.value != 0 || !sound_started) return;
    sfx_t* sfx = S_PrecacheSound(name);
    // Played as the view entity, so the origin and attenuation have no effect on its volume, and
    // -1 lets it replace a sound of that entity.
    S_StartSound(sound_viewentity, -1, sfx, vec3_origin, 1.0f, 1.0f);
}
