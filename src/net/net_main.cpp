/*
 * Routes each network call to the driver that owns the connection, or offers it to the initialized
 * drivers in table order, loopback first. Connection records move between net_free_list and
 * net_active_list: a driver takes one with NET_NewKSocket, and NET_Close gives it back after the
 * driver's own Close. Paths that can open a connection set net_current_driver first, because
 * NET_NewKSocket stamps it on the record and later calls pick the driver by that stamp. NET_Init
 * must run before the rest, as it builds the pool and starts the drivers; NET_Shutdown undoes this
 * in reverse.
 */
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/message.h"
#include "net/drivers.h"
#include "net/hooks.h"
#include "net/net.h"
#include "platform/clock.h"

double net_clock;
bool net_initialized;
int net_client_count;
bool net_listening;
int net_port = NET_DEFAULT_PORT;
int net_default_port = NET_DEFAULT_PORT;
int net_current_driver;
ksocket_t* net_active_list;
ksocket_t* net_free_list;
int net_ksocket_count;
netmessagecounts_t net_counts;

// An empty text means there is no such address to show.
char my_ipx_address[NET_NAMELEN];
char my_ipv4_address[NET_NAMELEN];
char my_ipv6_address[NET_NAMELEN];

// Seconds of silence after which NET_GetMessage closes a connection that is not loopback.
cvar_t net_messagetimeout = {"net_messagetimeout", "300", CVAR_NONE};
cvar_t net_connecttimeout = {"net_connecttimeout", "10", CVAR_NONE};
cvar_t hostname = {"hostname", "UNNAMED", CVAR_SERVERINFO};

namespace {

void SetNetTime() {
    net_clock = Sys_DoubleTime();
}

bool IsLoopback(const ksocket_t* sock) {
    return sock->netDriver == NETDRIVER_LOOPBACK;
}

// The order of this list decides, not the order on the command line: with both "-udpport" and
// "-port" given, "-port" wins and the other is ignored.
void ReadPortOption() {
    for (const char* option : {"-port", "-udpport", "-ipxport"}) {
        const int index = COM_CheckParm(option);
        if (!index) continue;
        if (index + 1 >= com_argc) Sys_Error("NET_Init: you must specify a number after -port");
        net_default_port = COM_ParseInt(com_argv[index + 1]);
        return;
    }
}

void AllocatePool() {
    net_ksocket_count = net_hooks.ClientSlotLimit();
    // A local game takes two records, one for each loopback end, so the client's own must not use
    // up a player slot.
    if (!host_dedicated) net_ksocket_count++;
    for (int i = 0; i < net_ksocket_count; ++i) {
        // sendBuffer is not set here, while GiveBuffers takes a null one as "not made yet", so the
        // record has to come zeroed.
        auto* sock = static_cast<ksocket_t*>(Hunk_Alloc(sizeof(ksocket_t), "ksocket"));
        sock->next = net_free_list;
        sock->disconnected = true;
        sock->socket = -1;
        net_free_list = sock;
    }
}

// Every record's buffers, also listed here so that they stay the network's own whatever becomes of the hunk
// that holds the records.
constexpr int MAX_RECORDS = 64;
// Two pointers for each record. Once 64 records have buffers, GiveBuffers refuses further ones.
uint8_t* record_buffers[2 * MAX_RECORDS];
int record_buffer_count;

// A record's buffers are made once, when it is first taken; false when the heap has no room for them.
bool GiveBuffers(ksocket_t* sock) {
    // sendBuffer alone tells whether both buffers exist, so they are set together or not at all.
    if (sock->sendBuffer) return true;
    if (record_buffer_count + 2 > 2 * MAX_RECORDS) return false;
    auto* send = static_cast<uint8_t*>(std::malloc(NET_MAXMESSAGE));
    auto* recv = static_cast<uint8_t*>(std::malloc(NET_LOOPBUFFER));
    if (!send || !recv) {
        std::free(send);
        std::free(recv);
        return false;
    }
    record_buffers[record_buffer_count++] = sock->sendBuffer = send;
    record_buffers[record_buffer_count++] = sock->recvBuffer = recv;
    return true;
}

// Only the free list is cleared of its pointers, so every connection must be closed before this
// runs; a record still active would keep pointers to freed memory.
void ReleaseBuffers() {
    for (ksocket_t* sock = net_free_list; sock; sock = sock->next) sock->sendBuffer = sock->recvBuffer = nullptr;
    for (int i = 0; i < record_buffer_count; ++i) std::free(record_buffers[i]);
    record_buffer_count = 0;
}

void StartDrivers() {
    int started = 0;
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        net_current_driver = i;
        netdriver_t& driver = net_driver_table[i];
        // A driver that fails to start stays uninitialized, and the loops over the table pass it
        // by.
        if (driver.Init() == -1) continue;
        driver.initialized = true;
        started++;
        if (net_listening) driver.Listen(true);
    }
    // A client may go on without any network, but a dedicated server would have no way to be
    // reached.
    if (started == 0 && host_dedicated) Sys_Error("Network not available!");
}

void ShowOwnAddresses() {
    if (my_ipx_address[0]) Con_DPrintf("IPX address %s\n", my_ipx_address);
    if (my_ipv4_address[0]) Con_DPrintf("IPv4 address %s\n", my_ipv4_address);
    if (my_ipv6_address[0]) Con_DPrintf("IPv6 address %s\n", my_ipv6_address);
}

void Listen_f() {
    if (Cmd_Argc() < 2) {
        Con_Printf("\"listen\" is \"%d\"\n", net_listening ? 1 : 0);
        return;
    }
    net_listening = COM_ParseInt(Cmd_Arg(1)) != 0;
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        net_current_driver = i;
        // The drivers are told even when the value has not changed.
        if (net_driver_table[i].initialized) net_driver_table[i].Listen(net_listening);
    }
}

void Port_f() {
    if (Cmd_Argc() < 2) {
        Con_Printf("\"port\" is \"%d\"\n", net_port);
        return;
    }
    const int n = COM_ParseInt(Cmd_Arg(1));
    if (n < 1 || n > 65534) {
        Con_Printf("Bad value, must be between 1 and 65534\n");
        return;
    }
    // Both ports are set before the queued commands run, so the listen sockets are opened again
    // with the new value already in place.
    net_default_port = n;
    net_port = n;
    if (net_listening) {
        // Reopen the listen sockets on the new port.
        Cbuf_AddText("listen 0\n");
        Cbuf_AddText("listen 1\n");
    }
}

// Tries the drivers from first to last, both included, and stops at the first connection. `reason`
// is passed to each driver tried.
ksocket_t* ConnectThrough(int first, int last, const char* host, std::span<char> reason) {
    for (int i = first; i <= last; ++i) {
        net_current_driver = i;
        if (!net_driver_table[i].initialized) continue;
        if (ksocket_t* sock = net_driver_table[i].Connect(host, reason)) return sock;
    }
    return nullptr;
}

// Compares the server's name, not its address, without regard to case. When two servers share a
// name, the earlier entry is found.
const hostcacheentry_t* CachedHost(const char* name) {
    for (unsigned i = 0; i < net_host_cache_count; ++i) {
        if (strcasecmp(name, net_host_cache[i].name) == 0) return &net_host_cache[i];
    }
    return nullptr;
}

void PrintSearchResults() {
    Con_Printf("\n");
    Con_Printf("Server          Map             Users\n");
    Con_Printf("--------------- --------------- -----\n");
    slist_last_shown = 0;
    NET_PrintSlistRows();
    if (net_host_cache_count)
        Con_Printf("== end list ==\n\n");
    else
        Con_Printf("No Korva servers found.\n\n");
}

// Sleeps until a packet reaches a listen socket, at most 10 ms, so that waiting for acknowledgements does not spin.
void WaitForAcknowledgements() {
    // Only the first LAN driver that can wait is waited on. A packet for another one is picked up
    // on the next pass, at most 10 ms later. With no such driver this returns at once.
    for (const landriver_t& lan : lan_driver_table) {
        if (!lan.initialized || lan.listenSocket == -1 || !lan.Wait) continue;
        lan.Wait(lan.listenSocket, 10);
        return;
    }
}

// What both kinds of send share: the refusals, the network time, and the count of messages that left the machine.
int SendThroughDriver(ksocket_t* sock, sizebuf_t* data, bool reliable) {
    if (!sock) return -1;
    if (sock->disconnected) {
        Con_Printf("NET_SendMessage: disconnected socket\n");
        return -1;
    }
    SetNetTime();
    net_current_driver = sock->netDriver;
    const netdriver_t& driver = net_driver_table[sock->netDriver];
    const int result = reliable ? driver.SendMessage(sock, data) : driver.SendUnreliableMessage(sock, data);
    // Refused and failed sends are not counted, nor is loopback traffic.
    if (result == 1 && !IsLoopback(sock)) ++(reliable ? net_counts.reliableSent : net_counts.unreliableSent);
    return result;
}

}  // namespace

// The order matters: the port and net_listening are settled before StartDrivers, which already
// passes the listen state on, and the pool must exist before a driver can take a record.
void NET_Init() {
    ReadPortOption();
    net_port = net_default_port;
    net_listening = COM_CheckParm("-listen") || host_dedicated;
    SetNetTime();
    AllocatePool();
    SZ_Alloc(&net_message, NET_MAXMESSAGE);

    Cvar_RegisterVariable(&net_messagetimeout);
    Cvar_RegisterVariable(&net_connecttimeout);
    Cvar_RegisterVariable(&hostname);
    Cmd_AddCommand("slist", NET_Slist_f);
    Cmd_AddCommand("listen", Listen_f);
    Cmd_AddCommand("port", Port_f);

    StartDrivers();
    ShowOwnAddresses();
    net_initialized = true;
}

void NET_Shutdown() {
    SetNetTime();
    for (ksocket_t* sock = net_active_list; sock;) {
        // NET_Close relinks the record into the free list, so its next pointer must be read
        // beforehand.
        ksocket_t* next = sock->next;
        NET_Close(sock);
        sock = next;
    }
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        netdriver_t& driver = net_driver_table[i];
        if (!driver.initialized) continue;
        net_current_driver = i;
        // Connections are closed before this point because their Close goes through the driver,
        // which must still be running.
        driver.Shutdown();
        driver.initialized = false;
    }
    // All records are back in the free list now, as ReleaseBuffers needs.
    ReleaseBuffers();
    net_initialized = false;
}

ksocket_t* NET_NewKSocket() {
    if (!net_free_list) return nullptr;
    if (net_client_count >= net_hooks.MaxPlayers()) return nullptr;
    // Done while the record is still in the free list, so a failed allocation leaves both lists as
    // they were.
    if (!GiveBuffers(net_free_list)) return nullptr;

    ksocket_t* sock = net_free_list;
    net_free_list = sock->next;
    sock->next = net_active_list;
    net_active_list = sock;

    sock->openedTime = net_clock;
    // Silence is measured from the opening until a first message arrives; an old time left in a
    // reused record could time it out at once.
    sock->lastReceiveTime = net_clock;
    sock->virtualConnection = false;
    sock->disconnected = false;
    sock->fragmentPending = false;
    sock->canSend = true;
    sock->netDriver = net_current_driver;
    sock->socket = 0;
    sock->peer = nullptr;
    sock->ackSeq = sock->sendSeq = sock->unreliableSendSeq = 0;
    sock->sendLength = sock->sendStart = 0;
    sock->recvSeq = sock->unreliableRecvSeq = 0;
    sock->recvLength = sock->recvStart = 0;
    std::strcpy(sock->addressText, "UNSET ADDRESS");
    std::strcpy(sock->maskedAddressText, "UNSET ADDRESS");
    sock->angleHack = false;
    sock->pendingFragmentSize = 1024;
    return sock;
}

void NET_FreeKSocket(ksocket_t* sock) {
    // Walks the links rather than the records, so the head of the list needs no case of its own. A
    // record that is not in the active list is a fatal error.
    ksocket_t** link = &net_active_list;
    while (*link && *link != sock) link = &(*link)->next;
    if (!*link) Sys_Error("NET_FreeKSocket: not active");
    *link = sock->next;
    sock->next = net_free_list;
    net_free_list = sock;
    sock->disconnected = true;
}

// Does nothing for null or an already closed record, so a caller may close again after
// NET_GetMessage has timed the connection out. The record can be handed out anew, so the pointer
// should not be kept.
void NET_Close(ksocket_t* sock) {
    if (!sock || sock->disconnected) return;
    SetNetTime();
    net_driver_table[sock->netDriver].Close(sock);
    NET_FreeKSocket(sock);
}

ksocket_t* NET_Connect(const char* host, std::span<char> reason) {
    SetNetTime();
    // An empty name counts as none, which means "join the one server the search finds".
    if (host && !host[0]) host = nullptr;

    if (host && strcasecmp(host, "local") == 0)
        return ConnectThrough(NETDRIVER_LOOPBACK, NETDRIVER_LOOPBACK, host, reason);

    char target[NET_NAMELEN] = "";
    // A server already in the cache is reached by its cname without a new search.
    if (const hostcacheentry_t* cached = host ? CachedHost(host) : nullptr) {
        std::strcpy(target, cached->cname);
    } else {
        slist_silent = host != nullptr;
        NET_Slist_f();
        // The search advances only through poll procedures, so they are run here; the caller is
        // blocked until it ends.
        while (slist_in_progress) {
            NET_Poll();
            NET_SleepUntilPoll();
        }
        if (!host) {
            // Without a name the choice must be unambiguous: no server or several give null.
            if (net_host_cache_count != 1) return nullptr;
            Con_Printf("Connecting to...\n%s @ %s\n\n", net_host_cache[0].name, net_host_cache[0].cname);
            std::strcpy(target, net_host_cache[0].cname);
        } else if (const hostcacheentry_t* found = CachedHost(host)) {
            std::strcpy(target, found->cname);
        } else {
            // A name the search did not find is tried as an address, cut to 63 characters.
            std::snprintf(target, sizeof target, "%s", host);
        }
    }

    // Loopback is included because a cached entry for the own server has "local" as its cname.
    if (ksocket_t* sock = ConnectThrough(0, NET_DRIVER_COUNT - 1, target, reason)) return sock;
    if (host) PrintSearchResults();
    return nullptr;
}

ksocket_t* NET_CheckNewConnections() {
    SetNetTime();
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        net_current_driver = i;
        netdriver_t& driver = net_driver_table[i];
        if (!driver.initialized) continue;
        // The local player may join a server that does not listen to the network.
        if (i != NETDRIVER_LOOPBACK && !net_listening) continue;
        if (ksocket_t* sock = driver.CheckNewConnections()) return sock;
    }
    return nullptr;
}

// Gives the connection, while the message itself waits in net_message until the next read
// overwrites it. Drivers are asked in table order, so a later one is reached only when those
// before it have nothing.
ksocket_t* NET_GetAnyMessage() {
    SetNetTime();
    for (int i = 0; i < NET_DRIVER_COUNT; ++i) {
        net_current_driver = i;
        netdriver_t& driver = net_driver_table[i];
        if (!driver.initialized) continue;
        if (ksocket_t* sock = driver.GetAnyMessage()) return sock;
    }
    return nullptr;
}

int NET_GetMessage(ksocket_t* sock) {
    if (!sock) return -1;
    if (sock->disconnected) {
        Con_Printf("NET_GetMessage: disconnected socket\n");
        return -1;
    }
    SetNetTime();
    net_current_driver = sock->netDriver;
    const int result = net_driver_table[sock->netDriver].GetMessage(sock);
    if (IsLoopback(sock)) return result;

    // Only an empty read can time out. With the default 300, a connection last heard at 100 is
    // kept at 400 and closed at 401. The record is already freed when -1 comes back from here.
    if (result == 0 && net_clock - sock->lastReceiveTime > net_messagetimeout.value) {
        NET_Close(sock);
        return -1;
    }
    if (result > 0) {
        sock->lastReceiveTime = net_clock;
        if (result == 1) net_counts.reliableReceived++;
        if (result == 2) net_counts.unreliableReceived++;
    }
    return result;
}

int NET_SendMessage(ksocket_t* sock, sizebuf_t* data) {
    return SendThroughDriver(sock, data, true);
}

int NET_SendUnreliableMessage(ksocket_t* sock, sizebuf_t* data) {
    return SendThroughDriver(sock, data, false);
}

// False also for null and closed connections, so callers can skip those checks.
bool NET_CanSendMessage(ksocket_t* sock) {
    if (!sock || sock->disconnected) return false;
    SetNetTime();
    net_current_driver = sock->netDriver;
    return net_driver_table[sock->netDriver].CanSendMessage(sock);
}

// Each remote client goes through two stages: sent once it is free to send, then ready once it is
// free again, which means the message was acknowledged. Slots beyond 256 are ignored. `data` must
// not be net_message, which the reads below overwrite.
int NET_SendToAll(sizebuf_t* data, double budget, std::span<ksocket_t* const> clients) {
    constexpr int MAX_SLOTS = 256;
    bool sent[MAX_SLOTS];
    bool ready[MAX_SLOTS];
    const size_t slots = clients.size() < MAX_SLOTS ? clients.size() : MAX_SLOTS;

    int count = 0;
    for (size_t i = 0; i < slots; ++i) {
        ksocket_t* sock = clients[i];
        // Empty slots and loopback clients are finished from the start and never enter the loop
        // below.
        sent[i] = ready[i] = true;
        if (!sock) continue;
        if (IsLoopback(sock)) {
            NET_SendMessage(sock, data);
            continue;
        }
        sent[i] = ready[i] = false;
        count++;
    }

    const double start = Sys_DoubleTime();
    // The budget is checked between passes only, so the last pass and its wait may run a little
    // past it.
    while (count && Sys_DoubleTime() - start <= budget) {
        // Counted anew on each pass, including clients that advance during it. One client that
        // acknowledges at once takes three passes: sent, ready, then a pass that counts 0 and ends
        // the loop.
        count = 0;
        for (size_t i = 0; i < slots; ++i) {
            ksocket_t* sock = clients[i];
            if (!sent[i]) {
                if (!sock->disconnected && NET_CanSendMessage(sock)) {
                    sent[i] = true;
                    NET_SendMessage(sock, data);
                } else {
                    // Read to let the driver process acknowledgements; a message that arrives this
                    // way is discarded.
                    NET_GetMessage(sock);
                }
                count++;
            } else if (!ready[i]) {
                if (NET_CanSendMessage(sock))
                    ready[i] = true;
                else
                    NET_GetMessage(sock);
                count++;
            }
        }
        if (count) WaitForAcknowledgements();
    }
    return count;
}

int NET_QueryAddresses(std::span<char[NET_NAMELEN]> addresses) {
    int count = 0;
    for (int i = 0; i < NET_DRIVER_COUNT && static_cast<size_t>(count) < addresses.size(); ++i) {
        const netdriver_t& driver = net_driver_table[i];
        if (!driver.initialized || !driver.QueryAddresses) continue;
        net_current_driver = i;
        // Each driver gets only the slots still empty: if there are 8 and the first driver fills
        // 2, the next one is offered 6.
        count += driver.QueryAddresses(addresses.subspan(static_cast<size_t>(count)));
    }
    return count;
}
