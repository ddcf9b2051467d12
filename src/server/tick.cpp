/*
 * Runs the server side of the game one tick at a time, in a fixed order: input first, then
 * simulation, then output. Each client is worked on through the shared `current_client` and
 * `current_player`, which have to be set before the calls that take no client argument. Anything
 * meant for everyone gathers in `sv.shared_datagram` and `sv.shared_reliable` and is copied into
 * the clients' own messages near the end. Sending can drop a client at several points, so the
 * helpers return at once after a drop.
 */
#include "server/tick.h"

#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "net/net.h"
#include "server/classic_updates.h"
#include "server/client_data.h"
#include "server/client_messages.h"
#include "server/clients.h"
#include "server/delta_frames.h"
#include "server/edict_fields.h"
#include "server/hooks.h"
#include "server/physics.h"
#include "server/player_commands.h"
#include "server/player_move.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "server/signon.h"
#include "server/statistics.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

constexpr double KEEPALIVE_INTERVAL = 5.0;
constexpr int DATAGRAM_BUFFER = 33000;
constexpr int DATAGRAM_LIMIT = 32000;
constexpr int STANDARD_EDICTS = 600;
constexpr int EF_MUZZLEFLASH = 2;

void SetCurrent(svclient_t* client) {
    current_client = client;
    current_player = client->edict;
}

// Leaves `current_client` on the removed slot. Callers must stop working on the client afterwards.
void Drop(svclient_t* client) {
    SetCurrent(client);
    SV_RemoveClient(false);
}

// Takes waiting connections until none is left, each into the lowest inactive slot. The socket is
// stored first because `SV_ConnectClient` is given nothing but the slot number. A connection that
// finds every slot active ends the server with an error.
void AcceptNewConnections() {
    for (;;) {
        ksocket_t* sock = NET_CheckNewConnections();
        if (!sock) return;
        int slot = 0;
        while (slot < svs.maxclients && svs.clients[slot].active) ++slot;
        if (slot == svs.maxclients) Sys_Error("Host_CheckForNewClients: no free clients");
        svs.clients[slot].connection = sock;
        SV_ConnectClient(slot);
    }
}

// Looks at active slots only, so a socket pointer left in an inactive one cannot match. A message
// whose socket has no owner is skipped by `ReadClientMessages`.
svclient_t* OwnerOf(const ksocket_t* sock) {
    for (int i = 0; i < svs.maxclients; ++i)
        if (svs.clients[i].active && svs.clients[i].connection == sock) return &svs.clients[i];
    return nullptr;
}

void ReadClientMessages() {
    for (;;) {
        ksocket_t* sock = NET_GetAnyMessage();
        if (!sock) return;
        svclient_t* client = OwnerOf(sock);
        if (!client) continue;
        SetCurrent(client);
        // A command in the message may have removed the client already.
        if (!SV_ReadClientMessage() && client->active) Drop(client);
    }
}

// A server with one slot also stops while the local player's keys are not in the game; with two or
// more slots only the pause stops it.
bool GameRuns() {
    return !sv.paused && (svs.maxclients > 1 || server_hooks.LocalKeysInGame());
}

void RunMoves() {
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active) continue;
        SetCurrent(client);
        // A client still signing on gets an empty command, so nothing left in the slot can move
        // it. A spawned client without a connection sends no angles, so its command takes them
        // from its edict.
        if (!client->spawned)
            client->cmd = {};
        else if (!client->connection)
            client->cmd.angles = ED_Vec(client->edict, FIELD_V_ANGLE);
        if (GameRuns()) SV_ClientThink();
    }
}

void CountEdicts() {
    if (server_hooks.LocalClientSignon() != 4) return;
    int count = 0;
    for (int i = 0; i < sv.kcvm.num_edicts; ++i)
        if (!EDICT_NUM(i)->free) ++count;
    // Tested before the peak is raised below, so the warning comes once per crossing: 601 edicts
    // with a peak of 600 warns, and the next tick, with the peak at 601, stays silent.
    if (count > STANDARD_EDICTS && dev_peakstats.edicts <= STANDARD_EDICTS)
        Con_DWarning("%i edicts exceeds standard limit of %i (max = %d).\n", count, STANDARD_EDICTS,
                     sv.kcvm.max_edicts);
    dev_stats.edicts = count;
    if (count > dev_peakstats.edicts) dev_peakstats.edicts = count;
}

// The result of an unreliable send; false when the client must go.
bool SentUnreliably(ksocket_t* sock, sizebuf_t* msg) {
    if (!sock) return false;
    return NET_SendUnreliableMessage(sock, msg) != -1;
}

// Sends a single no-op byte once more than 5 seconds have passed since `last_reliable_time`. It
// travels unreliably but still resets that time, so the next one is another 5 seconds away.
void SendKeepalive(svclient_t* client) {
    if (realtime - client->last_reliable_time <= KEEPALIVE_INTERVAL) return;
    uint8_t data[4];
    sizebuf_t msg = {false, false, data, sizeof data, 0};
    MSG_WriteByte(&msg, svc_nop);
    if (!SentUnreliably(client->connection, &msg)) {
        Drop(client);
        return;
    }
    client->last_reliable_time = realtime;
}

// A sign-on buffer that could never fit the client's reliable message would hold it at stage 8 for good.
bool SignonCanNeverFit(const svclient_t* client) {
    // With a `maxsize` of 1000, a sign-on buffer of 998 bytes counts as too large and one of 997
    // does not.
    return client->signon_stage == 8 && sv.signon_buffer.cursize + 2 >= client->reliable.maxsize;
}

void SendReliable(svclient_t* client) {
    if (!client->connection) {
        // Nothing ever carries a bot's reliable data away.
        SZ_Clear(&client->reliable);
        return;
    }
    if (client->reliable.overflowed) {
        SZ_Clear(&client->reliable);
        Drop(client);
        return;
    }
    // A pending drop must get past this test even with an empty buffer, or the client would never
    // be removed below.
    if (!client->reliable.cursize && !client->drop_pending) return;
    ksocket_t* sock = client->connection;
    // While the connection cannot take a message the data stays in the buffer and is tried again
    // next tick. A pending drop waits here too.
    if (sock->disconnected || !NET_CanSendMessage(sock)) return;
    if (client->drop_pending) {
        Drop(client);
        return;
    }
    if (NET_SendMessage(sock, &client->reliable) == -1) {
        Drop(client);
        return;
    }
    SZ_Clear(&client->reliable);
    client->last_reliable_time = realtime;
    // Stage 1 ends when its data has been handed to the network. At stage 0 `ServeSlot` sends
    // keepalives and runs no further stages.
    if (client->signon_stage == 1) client->signon_stage = 0;
}

// The datagram goes first, and a false result means the client is already gone. An unspawned
// client at stage 0 gets a keepalive in place of the reliable send, so its reliable buffer waits.
void ServeSlot(svclient_t* client) {
    SetCurrent(client);
    if (!SV_SendClientDatagram()) return;
    if (!client->spawned) {
        if (client->signon_stage == 0) {
            SendKeepalive(client);
            return;
        }
        SV_RunSignonStages();
        if (SignonCanNeverFit(client)) {
            Drop(client);
            return;
        }
    }
    SendReliable(client);
}

// Must run after every client has been served, so that all of them are told of the flash. The
// field is a float holding bits, hence the round trip: effects of 10 become 8. Edict 0 is left
// out.
void ClearMuzzleFlashes() {
    for (int i = 1; i < sv.kcvm.num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        const int effects = FloatToInt<int32_t>(ED_Float(ed, FIELD_EFFECTS));
        ED_Float(ed, FIELD_EFFECTS) = static_cast<float>(effects & ~EF_MUZZLEFLASH);
    }
}

// Empties the buffer whether or not the socket still works, so that the next part starts from
// nothing.
void SendNow(svclient_t* client, sizebuf_t* msg) {
    if (client->connection->disconnected)
        Con_Printf("NET_SendMessage: disconnected socket\n");
    else
        NET_SendUnreliableMessage(client->connection, msg);
    SZ_Clear(msg);
}

void WriteDeltaDatagram(svclient_t* client, sizebuf_t* msg) {
    SV_WriteDamage(client->edict, msg);
    if (client->ext2_flags & PEXT2_PREDINFO)
        SV_WritePredictionStats(client, msg);
    else
        SV_WriteClientData(client, msg);
    SV_WriteEntityDeltas(client, msg);
    // Entities that do not fit go into further datagrams, continuing from `pending_resume`. The
    // loop ends only because `SV_WriteEntityDeltas` advances it. The last part stays in `msg` for
    // the caller to complete and send.
    while (client->pending_resume < static_cast<uint32_t>(client->num_pending_bits)) {
        SendNow(client, msg);
        SV_WriteEntityDeltas(client, msg);
    }
}

void WriteClassicDatagram(svclient_t* client, sizebuf_t* msg) {
    MSG_WriteByte(msg, svc_time);
    MSG_WriteFloat(msg, static_cast<float>(sv.kcvm.time));
    // Only the low 16 bits are sent: move 65537 goes out as 1.
    if (client->ext2_flags & PEXT2_PREDINFO) MSG_WriteShort(msg, static_cast<int>(client->last_move_seq & 0xFFFF));
    SV_WriteDamage(client->edict, msg);
    SV_WriteClientData(client, msg);
    SV_WriteVisibleEntities(client, msg);
}

}  // namespace

bool SV_SendClientDatagram() {
    svclient_t* client = current_client;
    if (!client->connection) {
        SZ_Clear(&client->unreliable);
        return true;
    }
    uint8_t data[DATAGRAM_BUFFER];
    // The client's own limit counts when it is under 32000 bytes. Both are below the size of the
    // array, so a full message stays inside it.
    const int limit =
        client->limit_unreliable < DATAGRAM_LIMIT ? static_cast<int>(client->limit_unreliable) : DATAGRAM_LIMIT;
    sizebuf_t msg = {false, false, data, limit, 0};
    if (!client->spawned) return true;
    current_player = client->edict;

    if (client->ext2_flags & PEXT2_REPLACEMENTDELTAS)
        WriteDeltaDatagram(client, &msg);
    else
        WriteClassicDatagram(client, &msg);

    // Unreliable data that does not fit is discarded, not kept for later. With a limit of 1400 and
    // 1000 bytes written, 399 more fit and 400 do not.
    if (msg.cursize + client->unreliable.cursize < msg.maxsize && !client->unreliable.overflowed)
        SZ_Write(&msg, client->unreliable.data, client->unreliable.cursize);
    SZ_Clear(&client->unreliable);
    // Not cleared here, since the other clients still need it; the next tick clears it.
    if (msg.cursize + sv.shared_datagram.cursize < msg.maxsize)
        SZ_Write(&msg, sv.shared_datagram.data, sv.shared_datagram.cursize);
    if (!msg.cursize) return true;

    if (client->connection->disconnected) {
        Con_Printf("NET_SendMessage: disconnected socket\n");
        Drop(client);
        return false;
    }
    if (NET_SendUnreliableMessage(client->connection, &msg) == -1) {
        Drop(client);
        return false;
    }
    return true;
}

// Must run before the clients are served, so that these updates leave in the same tick's reliable
// messages.
void SV_FlushReliableUpdates() {
    SV_WritePendingPlayerUpdates();
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->edict) continue;
        SetCurrent(client);
        const float frags = ED_Float(client->edict, FIELD_FRAGS);
        if (static_cast<float>(client->frags_sent) == frags) continue;
        // Goes to every announced slot, the player's own included.
        for (int j = 0; j < svs.maxclients; ++j) {
            svclient_t* other = &svs.clients[j];
            if (!other->announced) continue;
            MSG_WriteByte(&other->reliable, svc_updatefrags);
            MSG_WriteByte(&other->reliable, i);
            MSG_WriteShort(&other->reliable, FloatToInt<int32_t>(frags));
        }
        client->frags_sent = FloatToInt<int32_t>(frags);
    }
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active) continue;
        // A client still to answer "cmd pext" has no server information yet, so no player slots to update; the
        // sign-on sends it the whole scoreboard.
        if (server_protocol.pext2 != 0 && !client->ext_known) continue;
        sizebuf_t* reliable = &client->reliable;
        // More shared data than the client's whole limit is that client's overflow, not the server's end.
        if (sv.shared_reliable.cursize > reliable->maxsize - reliable->cursize) {
            SZ_Clear(reliable);
            // `SendReliable` drops the client when it meets this flag.
            reliable->overflowed = true;
            continue;
        }
        SZ_Write(reliable, sv.shared_reliable.data, sv.shared_reliable.cursize);
    }
    SZ_Clear(&sv.shared_reliable);
}

// Entity lists are prepared for all delta clients in one pass, before any client is served in the
// next.
void SV_SendClientMessages() {
    SV_FlushReliableUpdates();
    SV_ForgetEntityStates();
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->active || !client->connection || !client->spawned) continue;
        if (!(client->ext2_flags & PEXT2_REPLACEMENTDELTAS)) continue;
        SV_BuildVisibleEntityList(client);
        SV_MarkPendingEntities(client);
        // Makes `WriteDeltaDatagram` start again from the first pending entity.
        client->pending_resume = 0;
    }
    for (int i = 0; i < svs.maxclients; ++i)
        if (svs.clients[i].active) ServeSlot(&svs.clients[i]);
    ClearMuzzleFlashes();
}

void Host_ServerTick() {
    pr_globals[GLOBAL_FRAMETIME].f = static_cast<float>(host_frametime);
    // Cleared before any game code runs, so that what moves and physics add during this tick
    // reaches the clients at its end.
    SZ_Clear(&sv.shared_datagram);
    AcceptNewConnections();
    ReadClientMessages();
    RunMoves();
    if (GameRuns()) SV_Physics();
    CountEdicts();
    SV_SendClientMessages();
}
