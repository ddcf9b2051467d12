/*
 * Answers a server program's questions about clients and passes its multicasts and statistics on
 * to the server. Entity number n stands for the client at svs.clients[n - 1], so numbers are
 * checked against maxclients before the array is read. Both infokey builtins share one lookup,
 * whose answer may point into the caller's own buffer and has to be copied or converted before
 * that builtin returns. Statistics are registered in sv.custom_stats.
 */
#include "builtins/player_info_builtins.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builtins/args.h"
#include "core/protocol.h"
#include "net/net.h"
#include "server/multicast.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

// The most bytes that may wait in a client's reliable buffer before it counts as behind; exactly
// 1400 is still within the limit.
constexpr int BACKBUFFER_LIMIT = 1400;

const char* ProtocolName() {
    switch (server_protocol.protocol) {
        case PROTOCOL_BASEKORVA: return "korva";
        case PROTOCOL_OMBR: return "ombr666";
        case PROTOCOL_TVK: return "tvk999";
        default: return "";
    }
}

// The value of one of a client's keys, or null for none.
const char* ClientKey(const svclient_t& client, const char* key, char (&buffer)[1024]) {
    if (std::strcmp(key, "ip") == 0) return client.connection ? client.connection->addressText : nullptr;
    if (std::strcmp(key, "ping") == 0) {
        // The divisor below is a literal, so it has to change together with the length of
        // ping_times.
        float total = 0;
        for (float sample : client.ping_times) total += sample;
        std::snprintf(buffer, sizeof buffer, "%f", total / 16);
        return buffer;
    }
    if (std::strcmp(key, "protocol") == 0) return ProtocolName();
    if (std::strcmp(key, "name") == 0) return client.name;
    // One number holds both colours, the top one above the low four bits. With 77, topcolor is 4,
    // bottomcolor is 13 and team is "t14".
    const unsigned colours = static_cast<unsigned>(client.colors);
    if (std::strcmp(key, "topcolor") == 0) {
        std::snprintf(buffer, sizeof buffer, "%u", colours >> 4);
        return buffer;
    }
    if (std::strcmp(key, "bottomcolor") == 0) {
        std::snprintf(buffer, sizeof buffer, "%u", colours & 15);
        return buffer;
    }
    if (std::strcmp(key, "team") == 0) {
        std::snprintf(buffer, sizeof buffer, "t%u", (colours & 15) + 1);
        return buffer;
    }
    if (std::strcmp(key, "*VIP") == 0 || std::strcmp(key, "*spectator") == 0) return "";
    if (std::strcmp(key, "cskcactive") == 0) return "0";
    return nullptr;
}

// Number 0 asks about the server itself and knows a single key. Null means no answer, which each
// caller turns into its own kind of nothing.
const char* PF_InfoKeyLookup(char (&buffer)[1024]) {
    const int number = PF_EdictNumber(0);
    const char* key = PF_String(1);
    if (number == 0) return std::strcmp(key, "*version") == 0 ? "Halvern 1.13.0" : nullptr;
    if (number > svs.maxclients || !svs.clients[number - 1].active) return nullptr;
    return ClientKey(svs.clients[number - 1], key, buffer);
}

}  // namespace

void PF_infokey() {
    char buffer[1024];
    const char* value = PF_InfoKeyLookup(buffer);
    if (value)
        PF_ReturnTempCopy(value);
    else
        PF_ReturnStringIndex(0);
}

// Text that does not start with a number converts to 0, as a missing key does, so a program cannot
// tell the two apart: team "t14" also gives 0.
void PF_infokeyf() {
    char buffer[1024];
    const char* value = PF_InfoKeyLookup(buffer);
    PF_ReturnFloat(value ? static_cast<float>(std::atof(value)) : 0);
}

void PF_multicast() {
    const int entity = NUM_FOR_EDICT(PR_CheckedEdict(pr_globals[GLOBAL_MSG_ENTITY].i));
    SV_DispatchMulticast(PF_FloatToInt(1), PF_Vector(0), entity, 0);
}

// Registering a number again replaces its kind and source in place. String entries are passed over
// in the search, so a string and a non-string statistic can share one number.
void PF_clientstat() {
    const int number = PF_FloatToInt(0);
    const int kind = PF_FloatToInt(1);
    if (number < 0 || number > 255) return;
    if (kind != EV_FLOAT && kind != EV_VECTOR && kind != EV_ENTITY && kind != EV_INTEGER) return;
    customstat_t* stat = nullptr;
    for (int i = 0; i < sv.num_custom_stats && !stat; ++i)
        if (sv.custom_stats[i].index == number && sv.custom_stats[i].kind != EV_STRING) stat = &sv.custom_stats[i];
    if (!stat) {
        // Only a new entry needs room. When the table is full it is dropped without a message,
        // while known numbers can still be changed.
        if (sv.num_custom_stats == MAX_CUSTOM_STATS) return;
        stat = &sv.custom_stats[sv.num_custom_stats++];
    }
    *stat = {number, kind, PF_Int(2), -1};
}

void PF_isbackbuffered() {
    const int number = PF_EdictNumber(0);
    const bool client = number >= 1 && number <= svs.maxclients && svs.clients[number - 1].active;
    // Anything that is not an active client answers 1, the same as a client that is behind.
    PF_ReturnFloat(client && svs.clients[number - 1].reliable.cursize <= BACKBUFFER_LIMIT ? 0 : 1);
}
