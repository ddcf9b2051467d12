// The network state of an entity as the server builds it from an edict: what baselines, statics and every
// entity update are made of.
#pragma once

#include <cstdint>

#include "core/entity_state.h"

struct edict_t;

// The state of an edict of the active instance. Prediction fields stay 0; the delta writer fills them for the
// client's own entity.
void SV_BuildEntityState(edict_t* ed, entitystate_t* state);

// A script alpha as its byte: 0 stays opaque, anything else maps onto 1..255, halves away from zero.
uint8_t SV_EncodeAlpha(float alpha);
