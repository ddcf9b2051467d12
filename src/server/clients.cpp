#include "server/clients.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/message.h"
#include "core/protocol.h"
#include "net/net.h"
#include "platform/system.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

void TellClientAndProgram() {
    ksocket_t* sock = current_client->connection;
    if (sock && !sock->disconnected && NET_CanSendMessage(sock)) {
        MSG_WriteByte(&current_client->reliable, svc_disconnect);
        NET_SendMessage(sock, &current_client->reliable);
    }
    if (current_client->edict && current_client->spawned) {
        kcvm_t* previous = pr_current_vm;
        if (previous != &sv.kcvm) {
            PR_SwitchKCVM(nullptr);
            PR_SwitchKCVM(&sv.kcvm);
        }
        const int32_t self = pr_globals[GLOBAL_SELF].i;
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(current_client->edict);
        PR_ExecuteProgram(pr_globals[GLOBAL_CLIENTDISCONNECT].i);
        pr_globals[GLOBAL_SELF].i = self;
        if (previous != &sv.kcvm) {
            PR_SwitchKCVM(nullptr);
            PR_SwitchKCVM(previous);
        }
    }
    Sys_Printf("Client %s removed\n", current_client->name);
}

void AnnounceEmptySlot(int slot) {
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->announced) continue;
        MSG_WriteByte(&client->reliable, svc_updatename);
        MSG_WriteByte(&client->reliable, slot);
        MSG_WriteString(&client->reliable, "");
        MSG_WriteByte(&client->reliable, svc_updatecolors);
        MSG_WriteByte(&client->reliable, slot);
        MSG_WriteByte(&client->reliable, 0);
        MSG_WriteByte(&client->reliable, svc_updatefrags);
        MSG_WriteByte(&client->reliable, slot);
        MSG_WriteShort(&client->reliable, 0);
    }
}

}  // namespace

void SV_FreeEntityFrames() {
    std::free(current_client->prev_visible);
    current_client->prev_visible = nullptr;
    current_client->num_prev_visible = current_client->max_prev_visible = 0;
    std::free(current_client->pending_bits);
    current_client->pending_bits = nullptr;
    current_client->num_pending_bits = 0;
    std::free(current_client->frame_ring);
    current_client->frame_ring = nullptr;
    current_client->frame_ring_size = 0;
}

void SV_RemoveClient(bool crash) {
    if (!crash) TellClientAndProgram();
    if (current_client->connection) NET_Close(current_client->connection);
    current_client->connection = nullptr;
    SV_FreeEntityFrames();
    --net_client_count;
    current_client->active = 0;
    current_client->name[0] = 0;
    current_client->frags_sent = -999999;
    AnnounceEmptySlot(static_cast<int>(current_client - svs.clients));
}

void SV_SaveSpawnParms() {
    for (int i = 0; i < 16; ++i) current_client->spawn_parms[i] = pr_globals[GLOBAL_PARM1 + i].f;
    for (int i = 16; i < MAX_SPAWN_PARMS; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "parm%i", i + 1);
        const progsdef_t* def = ED_LookupGlobalDef(name);
        const int32_t word = def ? pr_globals[def->ofs].i : 0;
        std::memcpy(&current_client->spawn_parms[i], &word, sizeof word);
    }
}
