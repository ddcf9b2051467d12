/*
 * Writes the opening sign-on message for one client, in one pass or two. If the client's
 * extensions are still unknown, SV_SendServerInfo only queues a question and returns; the client's
 * `pext` command stores the answer and calls it again. The later pass settles the extension flags,
 * derives the limits from them, tries to send what is already pending, and only then writes the
 * information. That order matters, because the limits depend on the flags and the buffer size on
 * the limits. If the buffer overflows, the lists are cut down and the whole message is written
 * afresh.
 */
#include "server/server_info.h"

#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "core/strings.h"
#include "net/net.h"
#include "server/delta_frames.h"
#include "server/hooks.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

// Masks the client's answer, so bits the server does not offer are dropped before they are stored.
constexpr uint32_t OFFERED_PEXT2 = PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO;
constexpr uint32_t DATAGRAM_LIMIT = 1400;
// Retrying stops once the model limit is down to this, which also bounds the loop in
// WriteWithRetries.
constexpr uint32_t SMALLEST_RETRY_MODELS = 64;
constexpr uint32_t ENTITY_LIMIT_WITHOUT_DELTAS = 32768;

struct clientlimits_t {
    uint32_t unreliable, reliable, entities, models, sounds;
};

bool ConnectionReady(const ksocket_t* sock) {
    return sock && !sock->disconnected;
}

// Keeps only the extensions both sides have. With extensions off, ext_known is cleared as well, so
// the client is asked again if a later level turns them on.
void Negotiate(svclient_t* client) {
    if (server_protocol.pext2 == 0) {
        client->ext_known = 0;
        client->ext2_flags = 0;
    } else {
        client->ext2_flags &= server_protocol.pext2;
    }
    // Prediction info is not used without replacement deltas: an answer with PEXT2_PREDINFO alone
    // ends up as no extensions, and the client gets the classic limits.
    if (!(client->ext2_flags & PEXT2_REPLACEMENTDELTAS)) client->ext2_flags &= ~PEXT2_PREDINFO;
}

// Extensions decide first; the level's protocol counts only for a client without them. The values
// follow the field order of clientlimits_t.
clientlimits_t LimitsFor(const svclient_t* client) {
    if (client->ext2_flags) return {64000, 64000, 32000, 2048, 2048};
    switch (sv.protocol) {
        case PROTOCOL_TVK: return {32000, 64000, 32000, 2048, 2048};
        case PROTOCOL_OMBR: return {32000, 32000, 32000, 2048, 2048};
        default: {
            // A peer that takes 16-bit angles also takes the larger entity count.
            const ksocket_t* sock = client->connection;
            const bool wide = server_protocol.pext2 != 0 && ConnectionReady(sock) && sock->angleHack;
            return {1024, 8192, wide ? 2048u : 600u, 256, 256};
        }
    }
}

// Starts from the table and then narrows it by connection and level. Negotiate must have run,
// since the flags are read here.
void SetLimits(svclient_t* client) {
    const clientlimits_t limits = LimitsFor(client);
    client->limit_unreliable = limits.unreliable;
    client->limit_reliable = limits.reliable;
    client->limit_entities = limits.entities;
    client->limit_models = limits.models;
    client->limit_sounds = limits.sounds;
    ksocket_t* sock = client->connection;
    // A local connection has no datagram cap: its unreliable messages may be as large as its
    // reliable ones. Other peers stay at DATAGRAM_LIMIT or below.
    if (sock && std::strcmp(sock->addressText, "LOCAL") == 0)
        client->limit_unreliable = client->limit_reliable;
    else if (client->limit_unreliable > DATAGRAM_LIMIT)
        client->limit_unreliable = DATAGRAM_LIMIT;
    if (client->limit_entities > ENTITY_LIMIT_WITHOUT_DELTAS && !(client->ext2_flags & PEXT2_REPLACEMENTDELTAS))
        client->limit_entities = ENTITY_LIMIT_WITHOUT_DELTAS;
    // The level can never hold more entities than max_edicts, so a higher limit would mean
    // nothing.
    if (client->limit_entities > static_cast<uint32_t>(sv.kcvm.max_edicts))
        client->limit_entities = static_cast<uint32_t>(sv.kcvm.max_edicts);
    // The buffer gets the client's own limit as its size, so an overflow shows what this client
    // cannot take: 8192 bytes for a classic one.
    client->reliable.maxsize = static_cast<int32_t>(client->limit_reliable > 64000 ? 64000 : client->limit_reliable);
    if (sock) sock->pendingFragmentSize = static_cast<int32_t>(client->limit_unreliable);
}

// Sends the reliable message now when the connection can take it; true when it went.
bool SendReliableNow(svclient_t* client) {
    ksocket_t* sock = client->connection;
    if (!ConnectionReady(sock) || !NET_CanSendMessage(sock)) return false;
    // On failure the message stays in the buffer, so it is cleared and the time noted only after a
    // successful send.
    if (NET_SendMessage(sock, &client->reliable) == -1) return false;
    client->last_reliable_time = realtime;
    SZ_Clear(&client->reliable);
    return true;
}

void WriteBanner(sizebuf_t* msg) {
    MSG_WriteByte(msg, svc_print);
    MSG_WriteString(msg, va("\x02\n%s Server (%u CRC)\n", SV_ENGINE_NAME, static_cast<unsigned>(sv.kcvm.file_crc)));
}

// Each list starts at index 1 and ends with an empty name. models_sent and sound_resume receive
// the first index not written: with a limit of 256 and 300 models, 1 to 255 go out and models_sent
// is 256. Leaving out the sounds sets sound_resume to 1, so the later sign-on stage sends them
// from the start.
void WritePrecacheLists(svclient_t* client, sizebuf_t* msg, bool leave_out_sounds) {
    uint32_t i = 1;
    for (; i < client->limit_models && i < MAX_MODELS && sv.model_precache[i]; ++i)
        MSG_WriteString(msg, sv.model_precache[i]);
    MSG_WriteByte(msg, 0);
    client->models_sent = static_cast<int32_t>(i);
    i = 1;
    if (!leave_out_sounds)
        for (; i < client->limit_sounds && i < MAX_SOUNDS && sv.sound_precache[i]; ++i)
            MSG_WriteString(msg, sv.sound_precache[i]);
    MSG_WriteByte(msg, 0);
    client->sound_resume = static_cast<int32_t>(i);
}

// The order of the fields is the wire format, so nothing may move. The optional fields depend on
// the protocol and flags already written ahead of them.
void WriteServerInfo(svclient_t* client, bool leave_out_sounds) {
    sizebuf_t* msg = &client->reliable;
    WriteBanner(msg);
    MSG_WriteByte(msg, svc_serverinfo);
    if (client->ext2_flags) {
        MSG_WriteLong(msg, static_cast<int>(BRU2));
        MSG_WriteLong(msg, static_cast<int>(client->ext2_flags));
    }
    MSG_WriteLong(msg, static_cast<int>(sv.protocol));
    if (sv.protocol == PROTOCOL_TVK) MSG_WriteLong(msg, static_cast<int>(sv.protocolflags));
    if (client->ext2_flags & PEXT2_PREDINFO) MSG_WriteString(msg, COM_GameList());
    MSG_WriteByte(msg, svs.maxclients);
    // Coop wins over deathmatch: the byte is 1 only when coop is 0 and deathmatch is not.
    MSG_WriteByte(msg, coop.value == 0 && deathmatch.value != 0 ? 1 : 0);
    edict_t* world = EDICT_NUM(0);
    MSG_WriteString(msg, PR_GetString(ED_Int(world, FIELD_MESSAGE)));
    WritePrecacheLists(client, msg, leave_out_sounds);
    const int track = FloatToInt<int32_t>(ED_Float(world, FIELD_SOUNDS));
    MSG_WriteByte(msg, svc_cdtrack);
    MSG_WriteByte(msg, track);
    MSG_WriteByte(msg, track);
    MSG_WriteByte(msg, svc_setview);
    MSG_WriteShort(msg, NUM_FOR_EDICT(client->edict));
    // Pairs with signon_sent = 1 in WriteWithRetries, the value `prespawn` checks for.
    MSG_WriteByte(msg, svc_signonnum);
    MSG_WriteByte(msg, 1);
}

// After an overflow: an extended client first gets the sounds later instead, then fewer models; a classic one
// fewer models or sounds, whichever list is longer.
void ReduceLimits(svclient_t* client, bool& leave_out_sounds) {
    if (client->ext2_flags && !leave_out_sounds) {
        leave_out_sounds = true;
        return;
    }
    // Classic limits of 256 and 256 go to 256/128, 128/128, 128/64 and 64/64 (models/sounds),
    // since a tie cuts the sounds. An extended client has its sounds deferred already, so only its
    // models are halved.
    if (client->limit_models > client->limit_sounds || client->ext2_flags)
        client->limit_models /= 2;
    else
        client->limit_sounds /= 2;
}

void WriteWithRetries(svclient_t* client) {
    // A retry clears the buffer. That is allowed only if nothing was queued before, or the earlier
    // data would be lost with it.
    const bool was_empty = client->reliable.cursize == 0;
    bool leave_out_sounds = false;
    bool retried = false;
    for (;;) {
        WriteServerInfo(client, leave_out_sounds);
        client->signon_stage = 1;
        client->signon_sent = 1;
        // The record of stats, moves and entity frames sent belongs to the previous level; it is
        // reset so nothing on the new one is compared with it.
        std::memset(client->stats_sent_i, 0, sizeof client->stats_sent_i);
        std::memset(client->stats_sent_f, 0, sizeof client->stats_sent_f);
        client->last_move_seq = 0;
        SV_ResetEntityFrames(client);
        if (!client->reliable.overflowed || !was_empty || client->limit_models <= SMALLEST_RETRY_MODELS) break;
        SZ_Clear(&client->reliable);
        ReduceLimits(client, leave_out_sounds);
        retried = true;
    }
    // An overflowed information is left for the send loop, which drops the client.
    if (!client->reliable.overflowed && SendReliableNow(client)) client->signon_stage = 0;
    if (retried && client->connection)
        Con_Printf("Protocol limitation (serverinfo) for %s\n", client->connection->addressText);
}

void SV_Pext_f() {
    if (cmd_source != CMDSRC_CLIENT) {
        server_hooks.ReportLocalProtocols();
        return;
    }
    svclient_t* client = current_client;
    // One answer per client: a repeated `pext`, or one from a spawned player, would otherwise
    // restart the sign-on.
    if (!client || client->ext_known || client->spawned) return;
    // The arguments are pairs of key and value, in decimal or 0x form. Pairs with another key are
    // skipped.
    for (int i = 1; i < Cmd_Argc(); i += 2) {
        const unsigned long key = std::strtoul(Cmd_Arg(i), nullptr, 0);
        const unsigned long value = std::strtoul(Cmd_Arg(i + 1), nullptr, 0);
        if (key == BRU2) client->ext2_flags = static_cast<uint32_t>(value) & OFFERED_PEXT2;
    }
    // Must be set before the call below, which would otherwise ask the same question again.
    client->ext_known = 1;
    SV_SendServerInfo(client);
}

}  // namespace

void SV_SendServerInfo(svclient_t* client) {
    client->spawned = 0;
    // Modest limits that hold while the client's answer is awaited; SetLimits replaces them
    // afterwards.
    client->limit_unreliable = 1024;
    client->limit_reliable = 8192;
    client->limit_entities = client->limit_models = client->limit_sounds = 0;
    if (server_protocol.pext2 != 0 && !client->ext_known) {
        MSG_WriteByte(&client->reliable, svc_stufftext);
        MSG_WriteString(&client->reliable, "cmd pext\n");
        client->signon_stage = 1;
        // With 0 here `prespawn` is refused until the information itself has been written.
        client->signon_sent = 0;
        return;
    }
    Negotiate(client);
    SetLimits(client);
    // Sends queued text first so that the information starts in an empty buffer, the condition for
    // retrying with smaller lists.
    if (client->reliable.cursize) SendReliableNow(client);
    WriteWithRetries(client);
}

void SV_InitServerInfo() {
    Cmd_AddCommand("pext", SV_Pext_f, CMDSRC_CLIENT);
}
