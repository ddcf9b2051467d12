// Sounds on entity channels and classic particle bursts. A sound goes at once into the unreliable data of every
// spawned client that can take it; a burst into the tick's shared datagram. Both leave with the next datagram.
#pragma once

#include "core/mathlib.h"

struct edict_t;

// `origin` null: the centre of the entity's box. Volume 0-255, attenuation 0-4, channel 0-255.
void SV_StartSound(edict_t* entity, const vec3_t* origin, int channel, const char* sample, int volume,
                   float attenuation);
void SV_StartParticleEffect(const vec3_t& origin, const vec3_t& direction, int colour, int count);
