// The classic entity update: for each entity a client can see, the fields that differ from its baseline, in a
// bit-coded record of the client's datagram. Clients with replacement deltas get delta_frames.h instead.
#pragma once

#include "core/mathlib.h"

struct sizebuf_t;
struct svclient_t;

// Appends the update to `msg`, leaving room for the client's unreliable data and the shared datagram that follow;
// entities that do not fit wait for the next tick.
void SV_WriteVisibleEntities(svclient_t* client, sizebuf_t* msg);

// The eye a client sees from: its edict's origin raised by view_ofs.
vec3_t SV_ClientEye(const svclient_t* client);
