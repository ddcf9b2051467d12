// The network core: the one interface through which server and client exchange messages, whatever carries them.
// A connection is a ksocket_t from a fixed pool; each belongs to one net driver, loopback (the local game) or
// datagram (UDP and IPX). Every received message lands in `net_message`. The core also keeps the host cache that
// a server search fills, the search itself and the timed poll procedures that the host frame runs.
//
// Results: connect, new-connection and any-message calls give a connection or null; reads give 0 (nothing),
// 1 (reliable), 2 (unreliable) or -1 (lost); sends give 1, 0 (not sent) or -1. The caller closes a connection
// that gave -1.
#pragma once

#include <cstdint>
#include <span>

#include "core/cvar.h"
#include "platform/sockets.h"

struct sizebuf_t;

constexpr int NET_MAXMESSAGE = 64000;
constexpr int NET_NAMELEN = 64;
// The largest loopback record is a whole reliable message and its 4-byte head.
constexpr int NET_LOOPBUFFER = NET_MAXMESSAGE + NET_MAXMESSAGE + 4;
constexpr int HOSTCACHESIZE = 128;
constexpr int NET_DEFAULT_PORT = 26000;

enum : int {
    NETDRIVER_LOOPBACK = 0,
    NETDRIVER_DATAGRAM = 1,
    NET_DRIVER_COUNT = 2,
};

struct ksocket_t {
    ksocket_t* next;
    double openedTime;
    double lastReceiveTime;  // the base of the silence time-outs
    double lastFragmentTime;
    bool virtualConnection;  // a server-side datagram connection on the shared listen socket
    bool disconnected;       // in the free list
    bool canSend;            // no reliable message in flight
    bool fragmentPending;
    int netDriver;
    int lanDriver;
    syssocket_t socket;  // -1 when detached
    ksocket_t* peer;     // loopback only
    uint32_t ackSeq;
    uint32_t sendSeq;
    uint32_t unreliableSendSeq;
    int32_t sendLength;
    int32_t sendStart;  // where the unsent rest of sendBuffer begins, so an acknowledgement moves no bytes
    // The two buffers come from the general heap the first time the record is taken and stay with it, so the
    // pool itself is small enough for the hunk of the smallest memory setting: NET_MAXMESSAGE bytes.
    uint8_t* sendBuffer;
    uint32_t recvSeq;
    uint32_t unreliableRecvSeq;
    int32_t recvLength;
    int32_t recvStart;  // loopback: where the first queued record begins, so a read moves no bytes
    // Datagram: the reliable message being put together. Loopback: the records the peer sent, plus room for one
    // whole reliable record beyond the limit that unreliable records keep to. NET_LOOPBUFFER bytes.
    uint8_t* recvBuffer;
    netaddr_t address;
    char addressText[NET_NAMELEN];
    char maskedAddressText[NET_NAMELEN];  // the host part hidden, as other players see it
    bool angleHack;                       // the peer takes 16-bit angles and more entities under protocol 15
    int32_t fragmentSize;
    int32_t pendingFragmentSize;  // the fragment size from the next reliable message on
};

struct hostcacheentry_t {
    char name[64];
    char map[16];
    char gameDir[16];
    char cname[64];  // the address to connect to
    int users;
    int maxUsers;  // 0 when the reply gave none
    int netDriver;
    int lanDriver;
    netaddr_t address;
};

// A timed callback; each use owns one static record and reschedules it from inside its own run.
struct pollprocedure_t {
    pollprocedure_t* next;
    double dueTime;  // system clock
    void (*procedure)(void* argument);
    void* argument;
};

extern bool net_initialized;  // between NET_Init and NET_Shutdown
extern double net_clock;      // now, as the drivers see it; set by every entry point from the system clock
extern sizebuf_t net_message;
extern int net_client_count;  // occupied client slots, kept by the server
extern bool net_listening;
extern int net_port;
extern int net_default_port;
extern int net_current_driver;
extern ksocket_t* net_active_list;  // newest first
extern ksocket_t* net_free_list;
// The records of the pool: the client-slot limit, and one more for a program that can be a client.
extern int net_ksocket_count;

// Counted for the datagram driver only.
struct netmessagecounts_t {
    int32_t unreliableSent;
    int32_t unreliableReceived;
    int32_t reliableSent;
    int32_t reliableReceived;
};
extern netmessagecounts_t net_counts;

extern hostcacheentry_t net_host_cache[HOSTCACHESIZE];
extern unsigned net_host_cache_count;

extern bool slist_in_progress;
extern bool slist_silent;
extern int slist_scope;  // 0 console or connect (with loopback), 1 local network, 2 also master servers
extern int slist_last_shown;
extern unsigned slist_generation;  // counts the searches started

extern cvar_t net_messagetimeout;
extern cvar_t net_connecttimeout;
extern cvar_t hostname;

// Allocates the pool and net_message on the hunk, registers the cvars and commands and starts the drivers.
void NET_Init();
void NET_Shutdown();

// Null when the server is full, the pool is empty or a record's buffers cannot be had.
ksocket_t* NET_NewKSocket();
void NET_FreeKSocket(ksocket_t* sock);

// `reason` receives why a datagram connect failed, cut to fit and terminated; it is left as it was otherwise.
ksocket_t* NET_Connect(const char* host, std::span<char> reason = {});
ksocket_t* NET_CheckNewConnections();
ksocket_t* NET_GetAnyMessage();
int NET_GetMessage(ksocket_t* sock);
int NET_SendMessage(ksocket_t* sock, sizebuf_t* data);
int NET_SendUnreliableMessage(ksocket_t* sock, sizebuf_t* data);
bool NET_CanSendMessage(ksocket_t* sock);
void NET_Close(ksocket_t* sock);
// Sends a reliable message to every connection of `clients` (null entries are empty slots) within `budget`
// seconds, pumping acknowledgements meanwhile; the number of clients that had not received it and become free to
// send again when it stopped.
int NET_SendToAll(sizebuf_t* data, double budget, std::span<ksocket_t* const> clients);
// The machine's own address texts, from every driver that knows them.
int NET_QueryAddresses(std::span<char[NET_NAMELEN]> addresses);

void NET_SchedulePollProcedure(pollprocedure_t* proc, double delay);
void NET_Poll();
// Sleeps until the next poll procedure is due (at most 0.1 s), for callers that block on a search.
void NET_SleepUntilPoll();

void NET_Slist_f();
void NET_PrintSlistRows();
// Adds a host-cache entry unless the cache is full; null then.
hostcacheentry_t* NET_AddHostCacheEntry();
