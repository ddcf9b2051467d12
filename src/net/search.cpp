// Server search over the LANs and through master servers, and the heartbeats a public server sends them.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/console.h"
#include "core/message.h"
#include "core/strings.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "platform/clock.h"

namespace {

// Copies as much of the text as fits, always terminated.
template <size_t N>
void Copy(char (&out)[N], const char* text) {
    // The bound leaves room for the zero: a 16-byte array keeps at most 15 characters, and empty
    // text gives just the terminator.
    size_t i = 0;
    for (; i + 1 < N && text[i]; ++i) out[i] = text[i];
    out[i] = 0;
}

// Shared by searches and heartbeats; both skip an entry whose text is empty.
cvar_t* const master_cvars[] = {&net_master1,      &net_master2,      &net_master3,     &net_master4,
                                &net_masterextra1, &net_masterextra2, &net_masterextra3};

// Beyond this many, a master's lists are ignored: a hostile one could otherwise grow the array without end.
constexpr size_t MAX_LEARNT_SERVERS = 4096;
// Keeps a long list from going out in one burst: 10 learnt servers on one driver take three
// rounds, of 4, 4 and 2 queries.
constexpr int QUERIES_PER_ROUND = 4;
// Added to Sys_DoubleTime, so it is in that clock's units.
constexpr int HEARTBEAT_INTERVAL = 300;

// A server named by a master. Entries outlive the search that found them; a later transmission
// just marks them due again.
struct learntserver_t {
    int lanDriver;
    // Set by each transmission and cleared as the query goes out, so a server is asked once per
    // transmission.
    bool queryDue;
    bool textQuery;
    netaddr_t address;
};

// Grows in TakeServerList and is not trimmed, so the size limit holds for the whole run.
std::vector<learntserver_t> learnt_servers;

// The masters asked during the current search; lists from anyone else are not taken.
struct askedmaster_t {
    int lanDriver;
    netaddr_t address;
};
std::vector<askedmaster_t> asked_masters;
// The slist_generation that asked_masters belongs to; a different value means that a new search
// has begun.
unsigned asked_generation;

const char* Marker() {
    // The fifth byte ends the text, so the marker can be printed with %s in front of a command.
    static const char marker[5] = {'\xFF', '\xFF', '\xFF', '\xFF', 0};
    return marker;
}

void SendText(landriver_t& lan, syssocket_t socket, const char* text, int length, const netaddr_t* to) {
    lan.Write(socket, reinterpret_cast<const uint8_t*>(text), length, to);
}

// Asks one server for its details, in the text or the binary form. The binary form is built in the
// shared net_message, so that must not hold a packet still being read.
void Datagram_QueryServer(landriver_t& lan, const netaddr_t* address, bool text_query) {
    if (text_query) {
        static const char query[] = "\xFF\xFF\xFF\xFFgetinfo";
        SendText(lan, lan.controlSocket, query, sizeof query, address);  // with its terminating zero
        return;
    }
    Control_Begin(&net_message, CTRL_SERVERINFO);
    MSG_WriteString(&net_message, NET_GAMENAME);
    MSG_WriteByte(&net_message, NET_PROTOCOL_VERSION);
    Control_Finish(&net_message);
    lan.Write(lan.controlSocket, net_message.data, net_message.cursize, address);
    SZ_Clear(&net_message);
}

// Sends the binary request to the whole LAN. It leaves from the control socket because ReadReplies
// looks for the answers there.
void BroadcastServerInfoRequest(landriver_t& lan) {
    Control_Begin(&net_message, CTRL_SERVERINFO);
    MSG_WriteString(&net_message, NET_GAMENAME);
    MSG_WriteByte(&net_message, NET_PROTOCOL_VERSION);
    Control_Finish(&net_message);
    lan.Broadcast(lan.controlSocket, net_message.data, net_message.cursize);
    SZ_Clear(&net_message);
}

// Sends one query per word of com_protocolname to each master that resolves: two words and three
// masters make six packets.
void AskMasters(int lan_index) {
    landriver_t& lan = lan_driver_table[lan_index];
    for (cvar_t* master : master_cvars) {
        if (!master->string[0]) continue;
        netaddr_t address{};
        if (lan.GetAddrFromName(master->string, &address) == -1) continue;
        // One record covers all the queries to this master, and AskedMaster needs it before the
        // lists are read.
        asked_masters.push_back({lan_index, address});
        for (const char* data = COM_ParseToken(com_protocolname.string); data; data = COM_ParseToken(data)) {
            if (!com_token[0]) continue;
            char query[1024];
            const int length = std::snprintf(query, sizeof query, "%sgetservers %s %u empty full", Marker(), com_token,
                                             static_cast<unsigned>(NET_PROTOCOL_VERSION));
            // snprintf returns the length the uncut text would have had, so a cut query is sent as
            // the 1023 characters really in the buffer.
            SendText(lan, lan.controlSocket, query, length < static_cast<int>(sizeof query) ? length : 1023, &address);
        }
    }
}

// Requires a compare result of 0, the full match. Over UDP, an answer from the master's host but
// another port is refused.
bool AskedMaster(int lan_index, const netaddr_t* from) {
    const landriver_t& lan = lan_driver_table[lan_index];
    for (const askedmaster_t& master : asked_masters) {
        if (master.lanDriver == lan_index && lan.AddrCompare(&master.address, from) == 0) return true;
    }
    return false;
}

// Compares the whole structure byte by byte, so the address must start out zeroed; leftovers in
// unused fields would make a known server look new.
bool KnownServer(int lan_index, const netaddr_t& address) {
    for (const learntserver_t& server : learnt_servers) {
        if (server.lanDriver == lan_index && std::memcmp(&server.address, &address, sizeof address) == 0) return true;
    }
    return false;
}

// The entries after "getserversResponse"; 1 when any was taken.
int TakeServerList(int lan_index, const uint8_t* data, int length) {
    int result = 0;
    int at = 0;
    while (at < length) {
        const uint8_t separator = data[at++];
        int address_size;
        if (separator == '\\')
            address_size = 4;
        else if (separator == '/')
            address_size = 16;
        else
            break;
        // An entry that is cut off ends the list before its bytes are read; those taken earlier
        // stay.
        if (at + address_size + 2 > length) break;
        const uint8_t* address_bytes = data + at;
        const int port = (data[at + address_size] << 8) | data[at + address_size + 1];
        at += address_size + 2;
        // An end mark of a backslash, "EOT" and three zero bytes stops here: E, O, T and 0 are
        // taken as the address and the last two zeros as the port.
        if (port == 0) break;

        netaddr_t address{};
        address.port = static_cast<uint16_t>(port);
        if (address_size == 4) {
            address.family = NETADDR_INET;
            std::memcpy(address.ip, address_bytes, 4);
        } else {
            address.family = 23;  // IPv6: kept, but no LAN driver here can send to it
            std::memcpy(address.reserved, address_bytes, 16);
        }
        // Set before the duplicate and size checks, so a list of servers already known still
        // counts as an answer.
        result = 1;
        if (KnownServer(lan_index, address) || learnt_servers.size() >= MAX_LEARNT_SERVERS) continue;
        learnt_servers.push_back({lan_index, true, true, address});
    }
    return result;
}

// Lets the reply handlers drop a repeated answer before they take a cache entry for it.
bool CachedAddress(const landriver_t& lan, const netaddr_t* address) {
    for (unsigned i = 0; i < net_host_cache_count; ++i) {
        if (lan.AddrCompare(&net_host_cache[i].address, address) == 0) return true;
    }
    return false;
}

// Raises a name that another server has: "arena" becomes "arena0", "arena0" becomes "arena1".
void MakeNameDifferent(char* name) {
    const size_t length = std::strlen(name);
    if (length == 0) {
        std::strcpy(name, "0");
        return;
    }
    char& last = name[length - 1];
    // The test takes in letters as well as '9', so such names grow by a digit while there is room:
    // "a9" gives "a90". At 15 characters the last one is raised instead, which keeps the text
    // within 16 bytes.
    if (length < 15 && last >= '9') {
        name[length] = '0';
        name[length + 1] = 0;
    } else if (static_cast<uint8_t>(last) == 0xFF) {
        last = '0';  // a raise would end the name here
    } else {
        last = static_cast<char>(last + 1);
    }
}

// Fills in the address fields and settles clashes. The entry must be the newest in the cache,
// because a duplicate address is dropped by lowering the count.
void FinishEntry(hostcacheentry_t* entry, int lan_index, const netaddr_t* from) {
    landriver_t& lan = lan_driver_table[lan_index];
    entry->address = *from;
    entry->netDriver = net_current_driver;
    entry->lanDriver = lan_index;
    Copy(entry->cname, lan.AddrToString(from, false));

    const unsigned self = static_cast<unsigned>(entry - net_host_cache);
    for (unsigned i = 0; i < net_host_cache_count; ++i) {
        if (i == self) continue;
        if (strcasecmp(entry->cname, net_host_cache[i].cname) == 0) {
            net_host_cache_count--;
            return;
        }
        if (strcasecmp(entry->name, net_host_cache[i].name) == 0) {
            MakeNameDifferent(entry->name);
            // The loop's increment wraps this to 0, so the new name is checked against all entries
            // again: with "arena" and "arena0" cached, another "arena" becomes "arena0" and then
            // "arena1".
            i = static_cast<unsigned>(-1);
        }
    }
}

// The value of `key` in an info string, or the empty text.
void InfoValue(const char* info, const char* key, char* out, size_t size) {
    // Walks the backslash-separated pairs: in \hostname\Arena\clients\3, a search for "clients"
    // passes the first pair and copies "3". The first match wins, a key without a value ends the
    // walk, and a long value is cut to the given size.
    out[0] = 0;
    const char* at = info;
    while (*at == '\\') {
        const char* key_start = ++at;
        while (*at && *at != '\\') at++;
        const size_t key_length = static_cast<size_t>(at - key_start);
        if (*at != '\\') return;
        const char* value_start = ++at;
        while (*at && *at != '\\') at++;
        // The lengths must agree too, or a key "host" in the text would match a search for
        // "hostname".
        if (key_length == std::strlen(key) && std::strncmp(key_start, key, key_length) == 0) {
            const size_t value_length = static_cast<size_t>(at - value_start);
            std::snprintf(out, size, "%.*s", static_cast<int>(value_length), value_start);
            return;
        }
    }
}

void TakeInfoReply(int lan_index, const netaddr_t* from, const uint8_t* data, int length) {
    const landriver_t& lan = lan_driver_table[lan_index];
    if (CachedAddress(lan, from)) return;
    char info[2048];
    // The packet need not end in a zero, which InfoValue relies on, so at most 2047 bytes are
    // copied and one is added.
    const int count = length < static_cast<int>(sizeof info) - 1 ? length : static_cast<int>(sizeof info) - 1;
    std::memcpy(info, data, static_cast<size_t>(count));
    info[count] = 0;

    hostcacheentry_t* entry = NET_AddHostCacheEntry();
    if (!entry) return;
    char value[2048];
    InfoValue(info, "hostname", value, sizeof value);
    char name[64];
    Copy(name, value[0] ? value : "UNNAMED");
    InfoValue(info, "protocol", value, sizeof value);
    // The star marks a server with another protocol version. The name goes in behind it, where 65
    // bytes remain; the cast gives Copy that size.
    char marked[66] = "*";
    Copy(reinterpret_cast<char(&)[65]>(marked[1]), name);
    Copy(entry->name, COM_ParseInt(value) != NET_PROTOCOL_VERSION ? marked : name);
    InfoValue(info, "mapname", value, sizeof value);
    Copy(entry->map, value);
    InfoValue(info, "modname", value, sizeof value);
    Copy(entry->gameDir, value);
    InfoValue(info, "clients", value, sizeof value);
    entry->users = COM_ParseInt(value);
    InfoValue(info, "sv_maxclients", value, sizeof value);
    entry->maxUsers = COM_ParseInt(value);
    FinishEntry(entry, lan_index, from);
}

// Reads the fields in the order they were sent, starting right after the type byte that
// ReadReplies consumed. An early return may leave fields unread, since reading starts afresh for
// the next packet.
void TakeServerInfoReply(int lan_index, const netaddr_t* from) {
    const landriver_t& lan = lan_driver_table[lan_index];
    MSG_ReadString();  // the server's own idea of its address
    if (CachedAddress(lan, from)) return;
    char host[64];
    Copy(host, MSG_ReadString());
    char map[16];
    Copy(map, MSG_ReadString());
    const int users = MSG_ReadByte();
    const int max_users = MSG_ReadByte();
    const int version = MSG_ReadByte();

    hostcacheentry_t* entry = NET_AddHostCacheEntry();
    if (!entry) return;
    if (!host[0]) std::strcpy(host, "UNNAMED");
    if (version != NET_PROTOCOL_VERSION)
        std::snprintf(entry->name, sizeof entry->name, "*%.14s", host);
    else
        Copy(entry->name, host);
    Copy(entry->map, map);
    entry->users = users;
    entry->maxUsers = max_users;
    FinishEntry(entry, lan_index, from);
}

bool StartsWith(const uint8_t* data, int length, const char* text) {
    const int size = static_cast<int>(std::strlen(text));
    // The length is tested first so that memcmp cannot run past the end of a short packet.
    return length >= size && std::memcmp(data, text, static_cast<size_t>(size)) == 0;
}

// Reads the control socket's replies; 1 when a master's list was taken.
int ReadReplies(int lan_index) {
    landriver_t& lan = lan_driver_table[lan_index];
    netaddr_t local{};
    lan.GetSocketAddr(lan.controlSocket, &local);
    int result = 0;
    for (;;) {
        netaddr_t from{};
        const int length = lan.Read(lan.controlSocket, net_message.data, net_message.maxsize, &from);
        if (length <= 0) break;
        // Drops packets too short for the header word and those from the own address, whatever the
        // port, as the compare gives 0 or 1 for them. Once the cache is full the socket is still
        // emptied, but everything is discarded, masters' lists included.
        if (length < 4 || lan.AddrCompare(&from, &local) >= 0 || net_host_cache_count >= HOSTCACHESIZE) continue;
        // The driver wrote straight into the buffer, so the size is set by hand before the message
        // is read.
        net_message.cursize = length;
        const uint8_t* body = net_message.data + 4;
        const int body_length = length - 4;
        MSG_BeginReading();
        const uint32_t word = static_cast<uint32_t>(BigLong(MSG_ReadLong()));
        if (word == PKT_TEXT) {
            if (body_length >= 19 && StartsWith(body, body_length, "getserversResponse")) {
                if (AskedMaster(lan_index, &from)) result |= TakeServerList(lan_index, body + 18, body_length - 18);
            } else if (body_length >= 13 && StartsWith(body, body_length, "infoResponse\n")) {
                TakeInfoReply(lan_index, &from, body + 13, body_length - 13);
            }
        } else if ((word & ~NETFLAG_LENGTH_MASK) == PKT_CONTROL &&
                   static_cast<int>(word & NETFLAG_LENGTH_MASK) == length && MSG_ReadByte() == CTRL_SERVERINFO_REPLY) {
            // The header's length field had to equal the size received, and the test itself
            // consumed the type byte, so the read position is now at the first field.
            TakeServerInfoReply(lan_index, &from);
        }
    }
    SZ_Clear(&net_message);
    return result;
}

// With xmit it starts a round of requests; without it, it collects answers and works through the
// learnt servers. The result is 1 when something was sent or a list was taken; replies from
// servers alone do not count.
int Datagram_SearchLanAndMasters(int lan_index, bool xmit) {
    landriver_t& lan = lan_driver_table[lan_index];
    int result = 0;
    if (xmit) {
        for (learntserver_t& server : learnt_servers) server.queryDue = true;
        BroadcastServerInfoRequest(lan);
        if (slist_scope == 2) AskMasters(lan_index);
        result = 1;
    }
    // Reading comes before the queries below, so servers from a list just taken can be asked in
    // the same call, and net_message is free again for building requests.
    result |= ReadReplies(lan_index);
    if (!xmit) {
        int asked = 0;
        for (learntserver_t& server : learnt_servers) {
            if (asked >= QUERIES_PER_ROUND) break;
            if (server.lanDriver != lan_index || !server.queryDue) continue;
            server.queryDue = false;
            Datagram_QueryServer(lan, &server.address, server.textQuery);
            asked++;
            result = 1;
        }
    }
    return result;
}

}  // namespace

int Datagram_SearchForHosts(bool xmit) {
    // The old search's masters are forgotten before any driver reads replies, so their late lists
    // are ignored unless they are asked again.
    if (asked_generation != slist_generation) {
        asked_generation = slist_generation;
        asked_masters.clear();
    }
    int result = 0;
    // A full cache ends the search early, as further replies could not be stored.
    for (int i = 0; i < LAN_DRIVER_COUNT && net_host_cache_count < HOSTCACHESIZE; ++i) {
        if (!lan_driver_table[i].initialized) continue;
        dgram_current_lan = i;
        result |= Datagram_SearchLanAndMasters(i, xmit);
    }
    return result;
}

ksocket_t* Datagram_Heartbeat() {
    if (sv_public.value <= 0 || Sys_DoubleTime() <= dgram_heartbeat_time) return nullptr;
    // Set before anything is sent, so a master that fails to resolve also waits the full interval
    // for its next try.
    dgram_heartbeat_time = Sys_DoubleTime() + HEARTBEAT_INTERVAL;
    static const char heartbeat[] = "\xFF\xFF\xFF\xFFheartbeat Umbrafield\n";
    for (cvar_t* master : master_cvars) {
        if (!master->string[0]) continue;
        for (int i = 0; i < LAN_DRIVER_COUNT; ++i) {
            landriver_t& lan = lan_driver_table[i];
            if (!lan.initialized || lan.listenSocket == -1) continue;
            netaddr_t address{};
            if (lan.GetAddrFromName(master->string, &address) == -1) {
                if (sv_reportheartbeats.value != 0) Con_Printf("Unable to resolve %s\n", master->string);
                continue;
            }
            if (sv_reportheartbeats.value != 0) Con_Printf("Sending heartbeat to %s\n", master->string);
            // Sent from the listen socket, so the source port a master sees is the server's own.
            // Unlike the getinfo query, it leaves out the terminating zero.
            SendText(lan, lan.listenSocket, heartbeat, sizeof heartbeat - 1, &address);
        }
    }
    return nullptr;
}
