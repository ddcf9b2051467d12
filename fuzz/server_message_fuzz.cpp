// What a server sends the client: one message parsed as the client frame parses each packet or demo record, after
// a server info that set up a small map under the protocol the first byte picks. Whatever the bytes, the parser
// reads nothing outside the message and touches no memory it does not own; the ways out other than a normal
// return are the host error, the end of the game and, for a damaged hunk or a full model table, the fatal error.
#include <cstdint>
#include <vector>

#include "client/client_commands.h"
#include "client/server_messages.h"
#include "core/cvar.h"
#include "core/entity_state.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "core/message.h"
#include "fuzz_support.h"
#include "kit/map_builder.h"
#include "models/model_table.h"
#include "scene/client_state.h"

namespace {

void StartOnce() {
    Fuzz_Start();
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    const kit::Bytes bsp = kit::BuildMap(map, kit::MapVariant::v29, "box").bsp;
    Fuzz_WriteFile("ux1/maps/box.bsp", bsp.data(), bsp.size());
    Cvar_RegisterVariable(&developer);
    Cvar_RegisterVariable(&max_edicts);
    Cvar_SetValueQuick(&max_edicts, 600);
    Mod_Init();
    ES_InitNullState();
    CL_Init();
    host_hunklevel = Hunk_LowMark();
}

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
    try {
        CL_ParseServerMessage();
    } catch (const HostError&) {
        return false;
    } catch (const HostEndGame&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOnce(), true);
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
