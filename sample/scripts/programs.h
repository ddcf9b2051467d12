// The sample game's programs, compiled from the script sources: progs.dat into the pack, and the client-side
// program that draws its own status display into the second game directory, hud/.
#pragma once

#include "generator/sample_build.h"

void Programs_Add(SampleBuild& build);
