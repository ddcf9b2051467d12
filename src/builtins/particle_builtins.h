// Scripted particle effects by number. The server's program numbers effect names in the level's list and sends
// trail and point messages that clients play; the client-side program numbers them in the client's lists
// (positive: the server's numbering, negative: its own) and plays them at once.
#pragma once

void PF_sv_particleeffectnum();
void PF_sv_trailparticles();
void PF_sv_pointparticles();
void PF_cl_particleeffectnum();
void PF_cl_trailparticles();
void PF_cl_pointparticles();

// The effect type of a client-side effect number; -1 for 0, numbers out of range and unknown names.
int PR_ClientEffectType(int number);
// The late-precache warning counts again from zero: an instance's extension state was freed.
void PR_ResetParticleWarnings();
