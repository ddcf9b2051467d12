// The sample game's sounds, all made by code.
#pragma once

#include "generator/sample_build.h"

void Sounds_Add(SampleBuild& build);
