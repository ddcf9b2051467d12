// The sample game's sounds and its music tracks (music/track01.wav and track02.wav), all made by code.
#pragma once

#include "generator/sample_build.h"

void Sounds_Add(SampleBuild& build);
