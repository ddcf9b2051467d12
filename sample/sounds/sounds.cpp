#include "sounds/sounds.h"

void Sounds_Add(SampleBuild&) {}
