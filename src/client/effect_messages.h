// Late precaches and the particle-effect messages: models, sounds and effect names added during play, and the
// trails and point effects that the server starts by effect number.
#pragma once

// Reads one late precache (kind and index word, then the name).
void CL_ParsePrecache();
// Reads one effect message: -1 a trail, 0 a point effect with direction and count, 1 a single point.
void CL_ParseParticleEffect(int kind);
// The number of `name` in the effect list (1..2047), added when absent; 0 when the list is full.
int CL_RegisterParticleEffect(const char* name);
// The first effect message from a server that negotiated no effect names numbers them as the server does.
void CL_RegisterEffectNames();
