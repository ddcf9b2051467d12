// Short-lived effects without entities: the server's program sends a temp-entity message to the clients that
// should see it; the client-side program plays the same effect locally at once.
#pragma once

void PF_sv_te_spike();
void PF_sv_te_superspike();
void PF_sv_te_gunshot();
void PF_sv_te_explosion();
void PF_sv_te_tarexplosion();
void PF_sv_te_lightning1();
void PF_sv_te_lightning2();
void PF_sv_te_wizspike();
void PF_sv_te_knightspike();
void PF_sv_te_lightning3();
void PF_sv_te_lavasplash();
void PF_sv_te_teleport();
void PF_sv_te_explosion2();
void PF_sv_te_beam();
void PF_sv_te_particlerain();
void PF_sv_te_particlesnow();
void PF_te_blood();
void PF_te_bloodkx();
void PF_te_lightningblood();
void PF_sv_pointsound();

void PF_cl_te_spike();
void PF_cl_te_superspike();
void PF_cl_te_gunshot();
void PF_cl_te_explosion();
void PF_cl_te_tarexplosion();
void PF_cl_te_lightning1();
void PF_cl_te_lightning2();
void PF_cl_te_wizspike();
void PF_cl_te_knightspike();
void PF_cl_te_lightning3();
void PF_cl_te_nothing();
void PF_cl_te_explosion2();
void PF_cl_te_beam();
void PF_cl_pointsound();
