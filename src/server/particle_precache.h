// The level's list of particle-effect names: numbered from 1 in the order they are first asked for, the numbers
// that the server's effect messages and the entities' trail and emit fields carry to the clients.
#pragma once

// The name's number, added when new; 0 when all 2047 numbers are taken. An addition while the level runs is
// announced to the clients that speak the replacement deltas.
int SV_ParticleEffectIndex(const char* name);
// The number of an effect already listed, or the first free number (0 when none is free); `found` says which.
int SV_FindParticleEffect(const char* name, bool* found);
// Lists the name at a free number and, while the level runs, announces it.
void SV_StoreParticleEffect(int index, const char* name);
