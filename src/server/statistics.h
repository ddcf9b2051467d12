// Numbered statistics for clients with prediction info: health, ammunition, items and the program's own, each
// sent only when it changes and recorded in the delta frame of its datagram, so that a lost datagram sends it
// again.
#pragma once

#include <cstdint>

#include "server/server.h"

struct sizebuf_t;

struct clientstats_t {
    int32_t i[MAX_STATS];
    float f[MAX_STATS];
    const char* s[MAX_STATS];  // null: none
};

void SV_BuildClientStats(svclient_t* client, clientstats_t* out);
// The statistics that changed or were lost, into the datagram being built.
void SV_WritePredictionStats(svclient_t* client, sizebuf_t* msg);
