// Messages as bytes, for the tests of the protocol's writers and readers: what a writer puts in a message, a
// message made the one being received, and entity states that differ from the null state by one edit.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/entity_state.h"
#include "core/message.h"
#include "core/protocol.h"

namespace wire {

using Bytes = std::vector<uint8_t>;
using Edit = std::function<void(entitystate_t&)>;

// The extension words of the replacement deltas, without and with the prediction information.
constexpr uint32_t EXT_DELTAS = PEXT2_REPLACEMENTDELTAS;
constexpr uint32_t EXT_PREDINFO = PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO;

// What `write(sizebuf_t*)` puts in an empty message of 512 bytes; more is fatal, as in any message.
template <typename Write>
Bytes Written(Write write) {
    std::vector<uint8_t> storage(512);
    sizebuf_t buf = {};
    buf.data = storage.data();
    buf.maxsize = static_cast<int32_t>(storage.size());
    write(&buf);
    return Bytes(storage.begin(), storage.begin() + buf.cursize);
}

// Makes `bytes` the received message and starts reading it.
inline void Receive(Bytes bytes) {
    static Bytes received;
    received = std::move(bytes);
    net_message.data = received.data();
    net_message.maxsize = net_message.cursize = static_cast<int32_t>(received.size());
    MSG_BeginReading();
}

inline entitystate_t Null() {
    ES_InitNullState();
    return nullentitystate;
}

inline entitystate_t With(const Edit& edit) {
    entitystate_t state = Null();
    edit(state);
    return state;
}

}  // namespace wire
