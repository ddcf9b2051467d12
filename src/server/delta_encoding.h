// Replacement entity deltas as they go on the wire: which fields of an entity state changed, and the record that
// carries them. These are pure writers over a state and a message; choosing what to send, and remembering what a
// client holds, is the caller's work. Baselines and statics use the same record against nullentitystate.
#pragma once

#include <cstdint>

#include "core/entity_state.h"
#include "core/message.h"

// The delta bits that take `from` to `to`. A change of predict_movetype is reported as UF_MOVETYPE, which the
// writer turns into the prediction block's UFP_MOVETYPE.
uint32_t SV_EntityDeltaBits(const entitystate_t& from, const entitystate_t& to);

// One delta record: the bits bytes and the fields of `state` they name. `ext2` is the client's second extension
// word and `protocolflags` the level's flag word. The writer adds the width and extend bits it needs.
void SV_WriteEntityDelta(uint32_t bits, const entitystate_t& state, sizebuf_t* msg, uint32_t ext2,
                         uint32_t protocolflags);

// The word that opens an entry of an entity frame, for a delta that follows and for a removal. Numbers from
// 0x4000 up take one more byte.
void SV_WriteDeltaEntityNumber(sizebuf_t* msg, unsigned int entnum);
void SV_WriteDeltaRemoval(sizebuf_t* msg, unsigned int entnum);
