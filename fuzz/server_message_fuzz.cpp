// What a server sends the client: one message parsed as the client frame parses each packet or demo record, after
// a server info that set up a small map under the protocol the first byte picks. Whatever the bytes, the parser
// reads nothing outside the message and touches no memory it does not own; the ways out other than a normal
// return are the host error, the end of the game and, for a damaged hunk or a full model table, the fatal error.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/message.h"
#include "fuzz_client.h"
#include "scene/client_state.h"

namespace {

void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A server info for the map: protocol 15, or 999 with the flags and extensions of the choice byte.
std::vector<uint8_t> ServerInfo(uint8_t choice) {
    std::vector<uint8_t> bytes = {11};
    if (choice & 1) {
        Append32(bytes, 0x32555242);
        Append32(bytes, (choice & 2) ? 0x28 : 0x08);
        Append32(bytes, 999);
        Append32(bytes, choice & 0x9E);
        if (choice & 2) bytes.insert(bytes.end(), {'u', 'x', '1', 0});
    } else {
        Append32(bytes, (choice & 4) ? 666 : 15);
    }
    bytes.insert(bytes.end(), {4, 0, 'b', 'o', 'x', 0});
    for (const char c : std::string("maps/box.bsp")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.insert(bytes.end(), {0, 0, 0});
    return bytes;
}

bool Parse(std::vector<uint8_t>& message) {
    net_message.data = message.data();
    net_message.maxsize = net_message.cursize = static_cast<int32_t>(message.size());
    return Fuzz_ParseServerMessage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (Fuzz_StartClient(), true);
    (void)started;
    if (size < 1) return 0;
    cls.state = CONNSTATE_CONNECTED;
    cls.signon = 3;
    std::vector<uint8_t> info = ServerInfo(data[0]);
    if (!Parse(info)) __builtin_trap();
    std::vector<uint8_t> message(data + 1, data + size);
    try {
        Parse(message);
    } catch (const SysError&) {
    }
    if (msg_readcount > net_message.cursize) __builtin_trap();
    SZ_Clear(&cls.message);
    return 0;
}
