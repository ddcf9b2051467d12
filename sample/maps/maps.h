// The sample game's maps: what they add to the build.
#pragma once

#include "generator/sample_build.h"

// maps/NAME.bsp, and maps/NAME.lit beside each lit one.
void Maps_Add(SampleBuild& build);
