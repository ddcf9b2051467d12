// Reading replacement entity deltas from the received message: one delta onto an entity state, and the word
// that opens each entry of an entity frame. What the client then does with the states is its parser's work.
#pragma once

#include <cstdint>

#include "core/entity_state.h"

// Reads one delta for entity `entnum` into `state` and returns its bits. The state starts as a copy of `base`
// when the delta has UF_RESET, else of `previous`, else (an entity that arrives without a reset) of
// nullentitystate. `extensions2` is the negotiated second extension word, `protocolflags` the connection's flag
// word; `trace` prints the bits as the message trace does. A read past the end of the message leaves
// `msg_badread` set; bits that no writer may send end the game.
uint32_t CL_ReadEntityDelta(int entnum, entitystate_t* state, const entitystate_t* previous, const entitystate_t& base,
                            uint32_t extensions2, uint32_t protocolflags, bool trace = false);

struct deltaentry_t {
    int entnum;
    bool remove;
    bool end;  // number 0 without removal, or the message ran out: the list is over
};

// Reads the word (and the high byte of a large number) that opens an entity frame's entry.
deltaentry_t CL_ReadDeltaEntry();
