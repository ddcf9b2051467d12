// The one seedable pseudo-random generator of the engine: 0..32767, the same sequence on every machine.
#pragma once

constexpr int COM_RAND_MAX = 32767;

void COM_SeedRandom(unsigned int seed);
int COM_Rand();
