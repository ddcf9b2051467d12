/*
 * Sets the datagram driver up and down, opens and closes listening, and provides the console
 * commands that inspect it. Starting the driver probes each LAN driver, and the later steps use
 * only those that started. The two query commands send their requests at once and then read
 * replies from scheduled poll procedures, keeping their progress in file-level records between
 * polls. Those polls borrow `net_message` as their read buffer and leave it empty when they
 * finish.
 */
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/drivers.h"

int dgram_driver_index;
double dgram_heartbeat_time;

cvar_t sv_public = {"sv_public", "0", CVAR_NONE};
cvar_t sv_reportheartbeats = {"sv_reportheartbeats", "0", CVAR_NONE};
cvar_t rcon_password = {"rcon_password", "", CVAR_NONE};
cvar_t com_protocolname = {"com_protocolname", "BRU-Korva Umbrafield-Korva", CVAR_NONE};
cvar_t net_master1 = {"net_master1", "", CVAR_NONE};
cvar_t net_master2 = {"net_master2", "", CVAR_NONE};
cvar_t net_master3 = {"net_master3", "", CVAR_NONE};
cvar_t net_master4 = {"net_master4", "", CVAR_NONE};
cvar_t net_masterextra1 = {"net_masterextra1", "", CVAR_NONE};
cvar_t net_masterextra2 = {"net_masterextra2", "", CVAR_NONE};
cvar_t net_masterextra3 = {"net_masterextra3", "", CVAR_NONE};

namespace {

cvar_t* const datagram_cvars[] = {
    &sv_public,   &sv_reportheartbeats, &rcon_password,    &com_protocolname, &net_master1,      &net_master2,
    &net_master3, &net_master4,         &net_masterextra1, &net_masterextra2, &net_masterextra3,
};

// A peer may claim any number of players; asking for more than this would flood it.
constexpr int MAX_TEST_PLAYERS = 256;

// What a query must remember between polls. `test` and `test2` each have a record and a socket of
// their own, so both can run at the same time.
struct testcommand_t {
    bool inProgress;
    int lanDriver;
    syssocket_t socket;
    int pollsLeft;
    netaddr_t address;
};

testcommand_t test;
testcommand_t test2;

// Declared ahead because the records below need their addresses, while the functions in turn
// schedule those records again.
void Datagram_TestPoll(void*);
void Datagram_Test2Poll(void*);
pollprocedure_t test_poll_procedure = {nullptr, 0.0, Datagram_TestPoll, nullptr};
pollprocedure_t test2_poll_procedure = {nullptr, 0.0, Datagram_Test2Poll, nullptr};

// Server-side connections hold a copy of the listen handle, which goes stale when listening starts
// or stops. They become ordinary connections without a socket, for which Datagram_GetMessage
// returns -1.
void DetachVirtualConnections() {
    for (ksocket_t* sock = net_active_list; sock; sock = sock->next) {
        if (sock->netDriver != dgram_driver_index || !sock->virtualConnection) continue;
        sock->virtualConnection = false;
        sock->socket = -1;
    }
}

bool IsHexText(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// "network:node", the IPX address form, has a colon that is no port separator.
bool IsIpxAddressText(const char* text) {
    // Eight hex digits, the colon and twelve more make 21 characters. The length is checked first,
    // so the fixed offsets stay inside the text.
    return std::strlen(text) == 21 && IsHexText(text, 8) && text[8] == ':' && IsHexText(text + 9, 12);
}

void PrintConnectionState(const ksocket_t* sock) {
    Con_Printf("canSend = %4u   \n", sock->canSend ? 1u : 0u);
    Con_Printf("sendSeq = %4u   ", sock->sendSeq);
    Con_Printf("recvSeq = %4u   \n", sock->recvSeq);
    Con_Printf("\n");
}

// Without an argument it prints the driver's totals, with `*` the state of every connection, and
// with an address only the first match. Free connections are searched as well as active ones.
void NET_Stats_f() {
    if (Cmd_Argc() == 1) {
        Con_Printf("unreliable messages sent   = %i\n", net_counts.unreliableSent);
        Con_Printf("unreliable messages recv   = %i\n", net_counts.unreliableReceived);
        Con_Printf("reliable messages sent     = %i\n", net_counts.reliableSent);
        Con_Printf("reliable messages received = %i\n", net_counts.reliableReceived);
        Con_Printf("packetsSent                = %i\n", dgram_stats.packetsSent);
        Con_Printf("packetsReSent              = %i\n", dgram_stats.packetsReSent);
        Con_Printf("packetsReceived            = %i\n", dgram_stats.packetsReceived);
        Con_Printf("receivedDuplicateCount     = %i\n", dgram_stats.receivedDuplicateCount);
        Con_Printf("shortPacketCount           = %i\n", dgram_stats.shortPacketCount);
        Con_Printf("droppedDatagrams           = %i\n", dgram_stats.droppedDatagrams);
        return;
    }
    const bool all = std::strcmp(Cmd_Arg(1), "*") == 0;
    for (ksocket_t* list : {net_active_list, net_free_list}) {
        for (ksocket_t* sock = list; sock; sock = sock->next) {
            if (all) {
                PrintConnectionState(sock);
                continue;
            }
            if (strcasecmp(Cmd_Arg(1), sock->addressText) == 0 ||
                strcasecmp(Cmd_Arg(1), sock->maskedAddressText) == 0) {
                PrintConnectionState(sock);
                return;
            }
        }
    }
}

// Finds the LAN driver and address of a host for `test` and `test2`: a cached server first, else the first LAN
// driver that resolves the name. `players` receives the cached server's limit.
bool ResolveTestHost(const char* host, testcommand_t* state, int* players) {
    // Entries of other drivers are skipped, since their LAN driver index and address mean nothing
    // to this one.
    for (unsigned i = 0; i < net_host_cache_count; ++i) {
        const hostcacheentry_t& entry = net_host_cache[i];
        if (strcasecmp(host, entry.name) != 0 || entry.netDriver != dgram_driver_index) continue;
        state->lanDriver = entry.lanDriver;
        state->address = entry.address;
        // Only a cached server sets this; for a resolved name the caller's default stays in place.
        if (players) *players = entry.maxUsers;
        return true;
    }
    for (int i = 0; i < LAN_DRIVER_COUNT; ++i) {
        landriver_t& lan = lan_driver_table[i];
        if (!lan.initialized) continue;
        if (lan.GetAddrFromName(host, &state->address) == -1) continue;
        state->lanDriver = i;
        return true;
    }
    Con_Printf("Could not resolve %s\n", host);
    return false;
}

// Asks a server about its players, with one request per slot, and leaves the replies to
// Datagram_TestPoll.
void Datagram_Test_f() {
    // A second start would overwrite the open socket and schedule a poll record that is already in
    // use.
    if (test.inProgress) return;
    const char* host = Datagram_SplitPort(Cmd_Argc() > 1 ? Cmd_Arg(1) : "");
    int players = 16;
    if (!ResolveTestHost(host, &test, &players)) return;
    if (players > MAX_TEST_PLAYERS) players = MAX_TEST_PLAYERS;

    landriver_t& lan = lan_driver_table[test.lanDriver];
    test.socket = lan.OpenSocket(0);
    if (test.socket == -1) return;
    test.inProgress = true;
    // Twenty polls, 0.1 seconds apart, give the replies about two seconds.
    test.pollsLeft = 20;

    for (int n = 0; n < players; ++n) {
        uint8_t bytes[16];
        sizebuf_t request = {false, false, bytes, sizeof bytes, 0};
        Control_Begin(&request, CTRL_PLAYERINFO);
        // The limit of 256 players makes 255 the highest number, which still fits in a byte.
        MSG_WriteByte(&request, n);
        Control_Finish(&request);
        lan.Write(test.socket, request.data, request.cursize, &test.address);
    }
    NET_SchedulePollProcedure(&test_poll_procedure, 0.1);
}

// The head of a control reply in net_message: true when it is one and its length field matches.
bool ReadControlHead(int length) {
    // Leaves the read position just after the first word, so the caller's next read is the kind
    // byte. The upper half must be exactly 0x8000: for six bytes the word has to be 0x80000006.
    MSG_BeginReading();
    const uint32_t word = static_cast<uint32_t>(BigLong(MSG_ReadLong()));
    if (word == PKT_TEXT) return false;
    if ((word & ~NETFLAG_LENGTH_MASK) != PKT_CONTROL) return false;
    return static_cast<int>(word & NETFLAG_LENGTH_MASK) == length;
}

void CopyString(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text);
}

void PrintPlayerReply() {
    MSG_ReadByte();  // the player number, as asked
    char name[32];
    // The fields must be read in the order they were sent. Each text is copied into a local array
    // before the next read, so it no longer depends on the reader's result.
    CopyString(name, sizeof name, MSG_ReadString());
    const int colors = MSG_ReadLong();
    const int frags = MSG_ReadLong();
    const int connect_time = MSG_ReadLong();
    char address[64];
    CopyString(address, sizeof address, MSG_ReadString());
    // The two colours share one number, four bits for the second: 77 (0x4D) prints as 4 and 13.
    // The time is divided by 60 and cut to a whole number, so 150 prints as 2.
    Con_Printf("%s\n  frags:%3i  colors:%d %d  time:%d\n  %s\n", name, frags, colors >> 4, colors & 0x0F,
               connect_time / 60, address);
}

// Reads every reply waiting on the socket, then either schedules itself again or, after the last
// poll, closes the socket and lets the command be used again.
void Datagram_TestPoll(void*) {
    landriver_t& lan = lan_driver_table[test.lanDriver];
    net_message.cursize = 0;
    for (;;) {
        netaddr_t from{};
        const int length = lan.Read(test.socket, net_message.data, net_message.maxsize, &from);
        // Covers an empty socket and a read error as well as a packet too short to hold the first
        // word.
        if (length < 4) break;
        net_message.cursize = length;
        if (!ReadControlHead(length)) break;
        if (MSG_ReadByte() != CTRL_PLAYERINFO_REPLY) {
            // One stranger's packet must not end the program; the others' replies may still come.
            Con_Printf("Unexpected repsonse to Player Info request\n");
            continue;
        }
        PrintPlayerReply();
    }
    // Empties the borrowed buffer, so no leftover reply is taken for a message.
    net_message.cursize = 0;

    // Counts polls, not replies: the query runs its full time even if every player has answered.
    if (--test.pollsLeft > 0) {
        NET_SchedulePollProcedure(&test_poll_procedure, 0.1);
        return;
    }
    lan.CloseSocket(test.socket);
    test.inProgress = false;
}

// Asks for the rule that follows `previous`; an empty name asks for the first one.
void SendRuleRequest(const char* previous, const netaddr_t* to) {
    // Names come from a 256-byte array, so the largest request is 4 + 1 + 256 = 261 bytes and
    // fits.
    uint8_t bytes[320];
    sizebuf_t request = {false, false, bytes, sizeof bytes, 0};
    Control_Begin(&request, CTRL_RULEINFO);
    MSG_WriteString(&request, previous);
    Control_Finish(&request);
    lan_driver_table[test2.lanDriver].Write(test2.socket, request.data, request.cursize, to);
}

// Lists a server's rules one at a time: each reply names a rule, and that name goes into the next
// request. Only one request is outstanding, so one scheduled poll at a time is enough.
void Datagram_Test2_f() {
    if (test2.inProgress) return;
    const char* host = Datagram_SplitPort(Cmd_Argc() > 1 ? Cmd_Arg(1) : "");
    if (!ResolveTestHost(host, &test2, nullptr)) return;
    test2.socket = lan_driver_table[test2.lanDriver].OpenSocket(0);
    if (test2.socket == -1) return;
    test2.inProgress = true;
    SendRuleRequest("", &test2.address);
    NET_SchedulePollProcedure(&test2_poll_procedure, 0.05);
}

void EndTest2() {
    lan_driver_table[test2.lanDriver].CloseSocket(test2.socket);
    test2.inProgress = false;
}

void Datagram_Test2Poll(void*) {
    landriver_t& lan = lan_driver_table[test2.lanDriver];
    netaddr_t from{};
    const int length = lan.Read(test2.socket, net_message.data, net_message.maxsize, &from);
    if (length < 4) {
        NET_SchedulePollProcedure(&test2_poll_procedure, 0.05);
        return;
    }
    net_message.cursize = length;
    // The order of the two tests matters, because ReadControlHead moves the read position up to
    // the kind byte.
    if (!ReadControlHead(length) || MSG_ReadByte() != CTRL_RULEINFO_REPLY) {
        net_message.cursize = 0;
        Con_Printf("Unexpected repsonse to Rule Info request\n");
        EndTest2();
        return;
    }
    char name[256];
    CopyString(name, sizeof name, MSG_ReadString());
    // An empty name is the server's sign that there are no more rules.
    if (!name[0]) {
        net_message.cursize = 0;
        EndTest2();
        return;
    }
    char value[256];
    CopyString(value, sizeof value, MSG_ReadString());
    net_message.cursize = 0;
    // Columns are cut to 16 characters on screen only; the request below carries the name as it
    // was copied.
    Con_Printf("%-16.16s  %-16.16s\n", name, value);
    SendRuleRequest(name, &from);
    NET_SchedulePollProcedure(&test2_poll_procedure, 0.05);
}

}  // namespace

int Datagram_Init() {
    // While this function runs, `net_current_driver` is this driver's own index. It is saved so
    // that later code can recognise the driver's connections and cache entries.
    dgram_driver_index = net_current_driver;
    // Registered before the early returns below, so the variables and `net_stats` exist even when
    // networking is switched off.
    for (cvar_t* var : datagram_cvars) Cvar_RegisterVariable(var);
    Cmd_AddCommand("net_stats", NET_Stats_f);

    if (safemode || COM_CheckParm("-nolan")) return -1;

    int started = 0;
    for (landriver_t& lan : lan_driver_table) {
        const syssocket_t control = lan.Init();
        // A LAN driver that cannot start is passed over and stays uninitialized, which makes the
        // other loops skip it.
        if (control == -1) continue;
        lan.initialized = true;
        lan.controlSocket = control;
        // -1 means not listening; Datagram_GetAnyMessage passes over such a driver.
        lan.listenSocket = -1;
        started++;
    }
    if (started == 0) return -1;
    Cmd_AddCommand("test", Datagram_Test_f);
    Cmd_AddCommand("test2", Datagram_Test2_f);
    return 0;
}

// Starts or stops listening on every LAN driver that is running. Failure counts only if listening
// was asked for and no driver managed it: that ends a dedicated server, which has no other use,
// while any other program gets a warning.
void Datagram_Listen(bool state) {
    dgram_heartbeat_time = 0;
    bool any = false;
    for (int i = 0; i < LAN_DRIVER_COUNT; ++i) {
        landriver_t& lan = lan_driver_table[i];
        if (!lan.initialized) continue;
        dgram_current_lan = i;
        lan.listenSocket = lan.Listen(state);
        any = any || lan.listenSocket != -1;
        // Follows the Listen call because existing virtual connections still carry the previous
        // handle.
        DetachVirtualConnections();
    }
    if (!state || any) return;
    if (host_dedicated) Sys_Error("Unable to open any listening sockets\n");
    Con_Warning("Unable to open any listening sockets\n");
}

// A virtual connection only lets go of the listen socket, since closing it would cut off the other
// clients. A client-side connection owns its socket and closes it; one already detached has -1, so
// nothing is closed twice.
void Datagram_Close(ksocket_t* sock) {
    if (sock->virtualConnection) {
        sock->virtualConnection = false;
        sock->socket = -1;
        return;
    }
    if (sock->socket != -1) lan_driver_table[sock->lanDriver].CloseSocket(sock->socket);
    sock->socket = -1;
}

void Datagram_Shutdown() {
    dgram_heartbeat_time = 0;
    // Every driver stops listening, and the connections let go of the listen handles, before the
    // second loop shuts any driver down.
    for (landriver_t& lan : lan_driver_table) {
        if (!lan.initialized) continue;
        lan.listenSocket = lan.Listen(false);
        DetachVirtualConnections();
    }
    for (landriver_t& lan : lan_driver_table) {
        if (!lan.initialized) continue;
        lan.Shutdown();
        lan.initialized = false;
    }
}

// Returns either `host` itself or a static buffer that the next call overwrites. As a side effect
// a valid port changes `net_port` for the whole program, so call it before resolving the name.
const char* Datagram_SplitPort(const char* host) {
    static char buffer[64];
    if (!host[0] || IsIpxAddressText(host)) return host;
    std::snprintf(buffer, sizeof buffer, "%s", host);
    char* colon = std::strrchr(buffer, ':');
    // The last colon counts only if no `]` follows it: `[::1]` comes back whole, while
    // `[::1]:26001` is split into `[::1]` and port 26001.
    if (!colon || std::strchr(colon, ']')) return host;
    *colon = 0;
    const int port = COM_ParseInt(colon + 1);
    // A port out of range leaves `net_port` alone, but the suffix is still removed: `host:0`
    // returns `host`.
    if (port >= 1 && port <= 65535 && port != net_port) {
        net_port = port;
        Con_Printf("Port set to %d\n", port);
    }
    return buffer;
}
