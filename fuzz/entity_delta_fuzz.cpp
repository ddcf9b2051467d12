// The client's reader of replacement-delta entity frames: whatever the bytes, it reads nothing outside the
// message, and the only way out other than a normal return is the end of the game for impossible bits.
#include <array>
#include <cstdint>

#include "client/entity_deltas.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/protocol.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the protocol flags and whether prediction info was negotiated; the rest is the frame.
    const uint32_t flags = data[0] & 0x9E;
    const uint32_t ext2 = PEXT2_REPLACEMENTDELTAS | (data[0] & 0x01 ? PEXT2_PREDINFO : 0);
    net_message.data = const_cast<uint8_t*>(data + 1);
    net_message.maxsize = net_message.cursize = static_cast<int32_t>(size - 1);
    MSG_BeginReading();
    ES_InitNullState();

    std::array<entitystate_t, 64> states = {};
    std::array<bool, 64> present = {};
    try {
        while (!msg_badread) {
            const deltaentry_t entry = CL_ReadDeltaEntry();
            if (entry.end) break;
            const size_t slot = static_cast<size_t>(entry.entnum) % states.size();
            if (entry.remove) {
                present[slot] = false;
                continue;
            }
            entitystate_t next;
            CL_ReadEntityDelta(entry.entnum, &next, present[slot] ? &states[slot] : nullptr, nullentitystate, ext2,
                               flags);
            states[slot] = next;
            present[slot] = true;
        }
    } catch (const HostEndGame&) {
    }
    if (msg_readcount > net_message.cursize) __builtin_trap();
    return 0;
}
