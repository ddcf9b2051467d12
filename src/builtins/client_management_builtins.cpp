#include "builtins/client_management_builtins.h"

#include <cstring>

#include "builtins/args.h"
#include "core/cmd.h"
#include "core/console.h"
#include "server/clients.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

enum : int { CLIENTTYPE_DISCONNECT = 0, CLIENTTYPE_REAL = 1, CLIENTTYPE_BOT = 2, CLIENTTYPE_NOTCLIENT = 3 };

// The slot of a player entity argument, or null for the world and every entity past the players.
svclient_t* SlotOf(int arg) {
    const int number = NUM_FOR_EDICT(PF_Edict(arg));
    return number >= 1 && number <= svs.maxclients ? &svs.clients[number - 1] : nullptr;
}

// Serves `client` for the duration of `body`, as the tick serves each slot in turn: the client commands act on
// `current_player`, so it must name the slot's edict too.
template <typename Body>
void AsClient(svclient_t* client, Body body) {
    struct served_t {
        svclient_t* client;
        edict_t* player;
        ~served_t() {
            current_client = client;
            current_player = player;
        }
    } const saved{current_client, current_player};
    current_client = client;
    current_player = client->edict;
    body();
}

}  // namespace

void PF_clientcommand() {
    svclient_t* client = SlotOf(0);
    const char* line = PF_String(1);
    if (!client || !client->active) {
        Con_Printf("PF_clientcommand: not a client\n");
        return;
    }
    AsClient(client, [line] { Cmd_ExecuteString(line, CMDSRC_CLIENT); });
}

void PF_clienttype() {
    const svclient_t* client = SlotOf(0);
    int type = CLIENTTYPE_NOTCLIENT;
    if (client) type = !client->active ? CLIENTTYPE_DISCONNECT : client->connection ? CLIENTTYPE_REAL : CLIENTTYPE_BOT;
    PF_ReturnFloat(static_cast<float>(type));
}

void PF_spawnclient() {
    int slot = svs.maxclients - 1;
    while (slot >= 0 && svs.clients[slot].active) --slot;
    if (slot < 0) {
        PF_ReturnInt(0);
        return;
    }
    svclient_t* client = &svs.clients[slot];
    client->connection = nullptr;
    SV_ConnectClient(slot);
    client->spawned = 1;
    edict_t* ed = client->edict;
    std::memset(ED_Fields(ed), 0, sizeof(kcvalue_t) * static_cast<size_t>(pr_current_vm->entityfields));
    ED_Float(ed, FIELD_COLORMAP) = static_cast<float>(NUM_FOR_EDICT(ed));
    ED_Float(ed, FIELD_TEAM) = static_cast<float>((client->colors & 15) + 1);
    ED_Int(ed, FIELD_NETNAME) = PR_RegisterEngineString(client->name);
    PF_ReturnInt(EDICT_TO_PROG(ed));
}

void PF_dropclient() {
    svclient_t* client = SlotOf(0);
    if (!client || !client->active) return;
    AsClient(client, [] { SV_RemoveClient(false); });
}
