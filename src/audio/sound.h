// The sound system: start-up and shutdown, the table of named sound effects, the channels that play them and the
// rules that choose a channel, stereo placement against the listener, looping static sounds and the four
// ambient channels. The caller tells it the view entity and, each frame, the listener and its leaf's ambient
// levels; mixing, the device and sample loading live in their own files.
#pragma once

#include <cstdint>

#include "core/cache.h"
#include "core/cvar.h"
#include "core/mathlib.h"

constexpr int SOUND_MAX_SFX = 1024;
constexpr int MAX_CHANNELS = 1024;
constexpr int SOUND_AMBIENT_CHANNELS = 4;
constexpr int SOUND_DYNAMIC_CHANNELS = 128;
constexpr int SOUND_FIRST_STATIC = SOUND_AMBIENT_CHANNELS + SOUND_DYNAMIC_CHANNELS;  // 132
constexpr float SOUND_NOMINAL_CLIP_DIST = 1000.0f;
constexpr int SOUND_NAME_LENGTH = 64;

struct sfx_t {
    char name[SOUND_NAME_LENGTH];  // below sound/, compared case-sensitively
    cacheuser_t cache;             // reaches the sfxdata_t while it is cached
};

struct soundchannel_t {
    sfx_t* sfx;  // null: free or finished
    int32_t leftvol;
    int32_t rightvol;
    int32_t end;  // the output frame at which the sound ends or loops
    int32_t pos;  // the next sample frame of the data
    int32_t entnum;
    int32_t entchannel;  // 0: no particular channel; -1: any channel of the entity
    vec3_t origin;
    float dist_mult;
    int32_t master_vol;  // 0..255 before placement
};

extern soundchannel_t snd_channels[MAX_CHANNELS];
extern int total_channels;

extern bool snd_initialized;
extern int sound_started;
extern int snd_blocked;
extern sfx_t* ambient_sfx[SOUND_AMBIENT_CHANNELS];
extern float ambient_levels[SOUND_AMBIENT_CHANNELS];
extern vec3_t listener_origin, listener_forward, listener_right, listener_up;
// Set by the client: its own sounds are placed at the listener and kept from being stolen.
extern int sound_viewentity;

extern cvar_t nosound;
extern cvar_t volume;
extern cvar_t precache;
extern cvar_t loadas8bit;
extern cvar_t bgmvolume;
extern cvar_t ambient_level;
extern cvar_t ambient_fade;
extern cvar_t snd_noextraupdate;
extern cvar_t snd_show;
extern cvar_t _snd_mixahead;
extern cvar_t sndspeed;
extern cvar_t snd_mixspeed;
extern cvar_t snd_filterquality;

// Registers the cvars; unless in safe mode or -nosound, also the commands, and opens the device.
void S_Init();
void S_Shutdown();

// Finds or adds the record of a name; fatal for a null name, one of 64 or more characters, or the 1025th name.
sfx_t* S_FindName(const char* name);
extern sfx_t* known_sfx;
extern int num_sfx;
// Null while sound is off; with `precache` set, the data is loaded now.
sfx_t* S_PrecacheSound(const char* name);

// `fvol` 0..1; `attenuation` 0 heard everywhere, 1 normal, larger nearer.
void S_StartSound(int entnum, int entchannel, sfx_t* sfx, const vec3_t& origin, float fvol, float attenuation);
// A looping sound of the level: `vol` 0..255, `attenuation` in 64ths, as the static-sound message sends them.
void S_StaticSound(sfx_t* sfx, const vec3_t& origin, int vol, int attenuation);
void S_StopSound(int entnum, int entchannel);
void S_StopAllSounds();
void S_ClearBuffer();
void S_LocalSound(const char* name);
void S_SpatializeChannel(soundchannel_t* ch);

// The ambient channels follow `levels` (the listener leaf's four ambient bytes); null while the client is not
// fully signed on or has no world, which leaves them as they are.
void S_UpdateAmbientSounds(const uint8_t* levels);

// Focus lost and regained: the device pauses and the ring is silenced.
void S_BlockSound();
void S_UnblockSound();

// Registers the console commands play, playvol, stopsound, soundlist and soundinfo.
void S_RegisterCommands();
