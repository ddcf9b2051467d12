// Start-up and shutdown of the sound system, its cvars and console commands.
#include <cstdio>
#include <cstring>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "audio/stream.h"
#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/strings.h"

cvar_t nosound = {"nosound", "0", CVAR_NONE};
cvar_t volume = {"volume", "0.7", CVAR_ARCHIVE};
cvar_t precache = {"precache", "1", CVAR_NONE};
cvar_t loadas8bit = {"loadas8bit", "0", CVAR_NONE};
cvar_t bgmvolume = {"bgmvolume", "1", CVAR_ARCHIVE};
cvar_t ambient_level = {"ambient_level", "0.3", CVAR_NONE};
cvar_t ambient_fade = {"ambient_fade", "100", CVAR_NONE};
cvar_t snd_noextraupdate = {"snd_noextraupdate", "0", CVAR_NONE};
cvar_t snd_show = {"snd_show", "0", CVAR_NONE};
cvar_t _snd_mixahead = {"_snd_mixahead", "0.1", CVAR_ARCHIVE};
cvar_t sndspeed = {"sndspeed", "11025", CVAR_NONE};
cvar_t snd_mixspeed = {"snd_mixspeed", "44100", CVAR_NONE};
cvar_t snd_filterquality = {"snd_filterquality", "5", CVAR_NONE};

bool snd_initialized = false;
int sound_started = 0;
int snd_blocked = 0;
vec3_t listener_origin, listener_forward, listener_right, listener_up;

namespace {

constexpr int MIN_MEMORY_FOR_16BIT = 0x800000;

void S_VolumeChanged(cvar_t*) {
    S_BuildVolumeTable();
}

void S_FilterQualityChanged(cvar_t* var) {
    if (var->value < 1 || var->value > 5) {
        Con_Printf("snd_filterquality must be between 1 and 5\n");
        Cvar_SetQuick(var, "5");
    }
}

void SetFromCommandLine(const char* option, cvar_t* var) {
    const int i = COM_CheckParm(option);
    if (i && i < com_argc - 1) Cvar_SetQuick(var, com_argv[i + 1]);
}

}  // namespace

void S_Init() {
    if (snd_initialized) {
        Con_Printf("Sound is already initialized\n");
        return;
    }
    for (cvar_t* var : {&nosound, &volume, &precache, &loadas8bit, &bgmvolume, &ambient_level, &ambient_fade,
                        &snd_noextraupdate, &snd_show, &_snd_mixahead, &sndspeed, &snd_mixspeed, &snd_filterquality})
        Cvar_RegisterVariable(var);

    if (safemode || COM_CheckParm("-nosound")) return;

    Con_Printf("\nSound Initialization\n");
    S_RegisterCommands();
    SetFromCommandLine("-sndspeed", &sndspeed);
    SetFromCommandLine("-mixspeed", &snd_mixspeed);
    if (host_parms && host_parms->memsize < MIN_MEMORY_FOR_16BIT) {
        Cvar_SetQuick(&loadas8bit, "1");
        Con_Printf("loading all sounds as 8bit\n");
    }
    Cvar_SetCallback(&volume, S_VolumeChanged);
    Cvar_SetCallback(&snd_filterquality, S_FilterQualityChanged);
    S_BuildVolumeTable();

    known_sfx = static_cast<sfx_t*>(Hunk_Alloc(SOUND_MAX_SFX * sizeof(sfx_t), "sfx_t"));
    num_sfx = 0;
    snd_initialized = true;

    S_ResetMixer();
    sound_started = S_OpenAudioDevice();
    if (!sound_started) {
        Con_Printf("Failed initializing sound\n");
        return;
    }
    Con_Printf("Audio: %d bit, %s, %d Hz\n", shm->samplebits, shm->channels == 2 ? "stereo" : "mono", shm->speed);

    ambient_sfx[0] = S_PrecacheSound("ambience/water1.wav");
    ambient_sfx[1] = S_PrecacheSound("ambience/wind2.wav");
    S_CodecInit();
    S_StopAllSounds();
}

void S_Shutdown() {
    if (!sound_started) return;
    sound_started = 0;
    snd_blocked = 0;
    S_CodecShutdown();
    S_CloseAudioDevice();
}

void S_BlockSound() {
    if (!sound_started || snd_blocked != 0) return;
    snd_blocked = 1;
    S_ClearBuffer();
    if (shm) S_PauseAudio(true);
}

void S_UnblockSound() {
    if (!sound_started || snd_blocked != 1) return;
    snd_blocked = 0;
    S_PauseAudio(false);
    S_ClearBuffer();
}

namespace {

void PlaySounds(int& entnum, bool with_volume) {
    const int step = with_volume ? 2 : 1;
    for (int i = 1; i < Cmd_Argc(); i += step) {
        char name[256];
        std::snprintf(name, sizeof name, "%s", Cmd_Arg(i));
        if (!std::strchr(Cmd_Arg(i), '.')) std::snprintf(name, sizeof name, "%s.wav", Cmd_Arg(i));
        sfx_t* sfx = S_PrecacheSound(name);
        const float vol = with_volume ? static_cast<float>(COM_ParseFloat(Cmd_Arg(i + 1))) : 1.0f;
        S_StartSound(entnum++, 0, sfx, listener_origin, vol, 1.0f);
    }
}

void S_Play_f() {
    static int hash = 345;
    PlaySounds(hash, false);
}

void S_PlayVol_f() {
    static int hash = 543;
    PlaySounds(hash, true);
}

void S_SoundList_f() {
    int total = 0;
    for (int i = 0; i < num_sfx; ++i) {
        const auto* sc = static_cast<const sfxdata_t*>(Cache_Check(&known_sfx[i].cache));
        if (!sc) continue;
        const int size = sc->length * sc->width * (sc->stereo + 1);
        total += size;
        Con_SafePrintf("%s(%2db) %6i : %s\n", sc->loopstart >= 0 ? "L" : " ", sc->width * 8, size, known_sfx[i].name);
    }
    Con_Printf("%i sounds, %i bytes\n", num_sfx, total);
}

void S_SoundInfo_f() {
    if (!sound_started || !shm) {
        Con_Printf("sound system not started\n");
        return;
    }
    Con_Printf("%d bit, %s, %d Hz\n", shm->samplebits, shm->channels == 2 ? "stereo" : "mono", shm->speed);
    Con_Printf("%5d samples\n", shm->samples);
    Con_Printf("%5d samplepos\n", shm->samplepos);
    Con_Printf("%5d submission_chunk\n", shm->submission_chunk);
    Con_Printf("%5d total_channels\n", total_channels);
    Con_Printf("%p dma buffer\n", static_cast<void*>(shm->buffer));
}

}  // namespace

void S_RegisterCommands() {
    Cmd_AddCommand("play", S_Play_f);
    Cmd_AddCommand("playvol", S_PlayVol_f);
    Cmd_AddCommand("stopsound", S_StopAllSounds);
    Cmd_AddCommand("soundlist", S_SoundList_f);
    Cmd_AddCommand("soundinfo", S_SoundInfo_f);
}
