// Background music: one stream at most, played by name from the music directory or as the replacement of a CD
// track. Once per frame the pump decodes enough to keep the mixer's music ring full ahead of the mix.
#pragma once

#include "core/cvar.h"

extern cvar_t bgm_extmusic;

// After S_Init: the cvar, the commands, -noextmusic and the formats the codec list can play.
void BGM_Init();
void BGM_Shutdown();
void BGM_Play(const char* name);
// The replacement music/trackNN.<ext> of a CD track; the newest game directory wins over the format order.
void BGM_PlayTrack(int track);
void BGM_Stop();
void BGM_Pause();
void BGM_Resume();
// Every frame, before S_Update: keeps `bgmvolume` within 0..1 and decodes ahead.
void BGM_Update();
