// What a client sends the server: a message of moves, string commands and acknowledgements, read for a slot
// under every protocol and extension setting, then applied as the tick does. The first byte picks the setting.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "fuzz_support.h"
#include "net/net.h"
#include "server/client_messages.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/player_move.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

namespace {

constexpr const char* program = R"(
var string got;
func void SV_ParseClientCommand(string line) { got = line; }
)";

std::unique_ptr<svclient_t> client;
ksocket_t connection;
int parser;

// Runs once, before any input. The compiled program has to be on disk before PR_LoadProgs, and
// sv.kcvm has to be current before the function lookup. The function is kept as its index in the
// function table, because the VM entry holds a number and not a pointer.
void LoadProgram() {
    Fuzz_WriteProgram("ux1/progs.dat", program);
    PR_SwitchKCVM(&sv.kcvm);
    PR_LoadProgs("progs.dat", true, KCVM_SERVER, {});
    PR_AllocEdicts(&sv.kcvm, 16);
    parser = static_cast<int>(ED_LookupFunction("SV_ParseClientCommand") - sv.kcvm.functions);
    client = std::make_unique<svclient_t>();
    svs.clients = client.get();
    svs.maxclients = svs.maxclientslimit = 1;
}

// Each bit group of the byte picks one condition. For example 0x2E gives index 2 (PROTOCOL_TVK
// with short angles), a spawned client, PEXT2_PREDINFO and the script parser, while angleHack
// stays off and the player walks at water level 0.
void Configure(uint8_t setting) {
    static constexpr uint32_t protocols[] = {PROTOCOL_BASEKORVA, PROTOCOL_OMBR, PROTOCOL_TVK, PROTOCOL_TVK};
    static constexpr uint32_t flags[] = {0, 0, PROTOFLAG_SHORTANGLE, PROTOFLAG_FLOATANGLE};
    sv.protocol = protocols[setting & 3];
    sv.protocolflags = flags[setting & 3];
    // Clears what the previous input left in the client. The connection and edict pointers go with
    // it, so the assignments below must come after.
    std::memset(static_cast<void*>(client.get()), 0, sizeof *client);
    client->active = 1;
    client->spawned = (setting >> 2) & 1;
    client->ext2_flags = (setting & 8) ? PEXT2_PREDINFO : 0;
    connection.angleHack = (setting & 16) != 0;
    client->connection = &connection;
    client->edict = EDICT_NUM(1);
    sv.kcvm.entry.SV_ParseClientCommand = (setting & 32) ? parser : 0;
    edict_t* player = client->edict;
    ED_Float(player, FIELD_MOVETYPE) = (setting & 64) ? MOVETYPE_NOCLIP : MOVETYPE_WALK;
    ED_Float(player, FIELD_HEALTH) = 100;
    ED_Float(player, FIELD_WATERLEVEL) = (setting & 128) ? 2 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Fuzz_Start(), LoadProgram(), true);
    (void)ready;
    if (size == 0) return 0;
    Configure(data[0]);
    // The copy gives net_message a writable buffer of exactly the message's length, which has to
    // live until the think has run.
    std::vector<uint8_t> bytes(data + 1, data + size);
    net_message.data = bytes.data();
    net_message.maxsize = static_cast<int32_t>(bytes.size());
    net_message.cursize = static_cast<int32_t>(bytes.size());
    current_client = client.get();
    current_player = client->edict;
    host_frametime = 1.0 / 72;
    try {
        // Movement is applied only when the whole message was read successfully.
        if (SV_ReadClientMessage()) SV_ClientThink();
    } catch (const HostError&) {
    }
    return 0;
}
