/*
 * Passes messages between a client end and a server end by copying each one into the peer's
 * recvBuffer, with no system socket involved. Loop_Connect pairs the two ends and raises
 * loop_connect_pending, which Loop_CheckNewConnections takes down when it hands out the server
 * end. From then on a send appends to the peer's queue, and Loop_GetMessage copies the front
 * record into net_message. recvStart and recvLength stay multiples of 4, and both the room checks
 * and the reads build on that.
 */
#include "net/loopback.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "net/hooks.h"

ksocket_t* loop_client;
ksocket_t* loop_server;
bool loop_connect_pending;

namespace {

constexpr uint8_t RECORD_RELIABLE = 1;
constexpr uint8_t RECORD_UNRELIABLE = 2;

// Unreliable records keep to the size of one message, so that a whole reliable record always fits beyond them.
constexpr int UNRELIABLE_LIMIT = NET_MAXMESSAGE;

// Callers add the head size plus 3 first, which turns this into rounding up: a 5-byte reliable
// message gives 5 + 7 = 12, its 4-byte head, the 5 bytes and 3 of padding.
int RoundDown4(int n) {
    return n & ~3;
}

// Empties the queue and lets the end send again; peer and the sequence numbers keep their values.
void ResetEnd(ksocket_t* sock) {
    sock->recvLength = 0;
    sock->recvStart = 0;
    sock->sendLength = 0;
    sock->canSend = true;
}

ksocket_t* TakeEnd(const char* text) {
    ksocket_t* sock = NET_NewKSocket();
    if (!sock) {
        Con_Printf("Loop_Connect: no ksocket available\n");
        return nullptr;
    }
    std::strcpy(sock->addressText, text);
    std::strcpy(sock->maskedAddressText, text);
    return sock;
}

// Room for a record of `size` bytes after the queue, moving the queue to the front when the end is reached.
uint8_t* MakeRoom(ksocket_t* peer, int size) {
    // The size comes without padding, yet the padded record fits too, since the queue's end and
    // NET_LOOPBUFFER (128004) are both multiples of 4. The old and new place can overlap, hence
    // memmove.
    if (peer->recvStart + peer->recvLength + size > NET_LOOPBUFFER) {
        std::memmove(peer->recvBuffer, peer->recvBuffer + peer->recvStart, static_cast<size_t>(peer->recvLength));
        peer->recvStart = 0;
    }
    return peer->recvBuffer + peer->recvStart + peer->recvLength;
}

// Low byte first: a length of 300 is stored as 44 and 1.
void WriteHead(uint8_t* at, uint8_t kind, int length) {
    at[0] = kind;
    at[1] = static_cast<uint8_t>(length & 0xFF);
    at[2] = static_cast<uint8_t>(length >> 8);
    at[3] = 0;
}

bool HasLocalEntry() {
    for (unsigned i = 0; i < net_host_cache_count; ++i) {
        if (net_host_cache[i].netDriver == NETDRIVER_LOOPBACK) return true;
    }
    return false;
}

}  // namespace

// -1 keeps StartDrivers from marking the driver initialized, so a dedicated server takes no local
// connection.
int Loop_Init() {
    return host_dedicated ? -1 : 0;
}

int Loop_SearchForHosts(bool) {
    // The local entry is added once per search, so the LAN results found beside it stay.
    if (!net_hooks.ServerActive() || HasLocalEntry()) return 0;
    hostcacheentry_t* entry = NET_AddHostCacheEntry();
    if (!entry) return 0;
    if (std::strcmp(hostname.string, "UNNAMED") == 0)
        std::strcpy(entry->name, "local");
    else
        std::snprintf(entry->name, sizeof entry->name, "%s", hostname.string);
    std::snprintf(entry->map, sizeof entry->map, "%s", net_hooks.MapName());
    entry->users = net_client_count;
    entry->maxUsers = net_hooks.MaxPlayers();
    entry->netDriver = NETDRIVER_LOOPBACK;
    // NET_Connect uses cname as its target, and this is the one text Loop_Connect accepts.
    std::strcpy(entry->cname, "local");
    return 0;
}

ksocket_t* Loop_Connect(const char* host, std::span<char>) {
    if (strcasecmp(host, "local") != 0) return nullptr;

    // An end still held from an earlier connect is emptied and used again instead of drawing
    // another record from the pool.
    if (!loop_client && !(loop_client = TakeEnd("localhost"))) return nullptr;
    ResetEnd(loop_client);
    if (!loop_server && !(loop_server = TakeEnd("LOCAL"))) return nullptr;
    ResetEnd(loop_server);

    loop_client->peer = loop_server;
    loop_server->peer = loop_client;
    loop_client->angleHack = loop_server->angleHack = true;
    loop_connect_pending = true;
    return loop_client;
}

// Hands out the server end once per connect. The resets drop whatever either end queued before the
// server accepted.
ksocket_t* Loop_CheckNewConnections() {
    if (!loop_connect_pending) return nullptr;
    loop_connect_pending = false;
    ResetEnd(loop_client);
    ResetEnd(loop_server);
    return loop_server;
}

int Loop_GetMessage(ksocket_t* sock) {
    if (sock->recvLength == 0) return 0;

    const uint8_t* record = sock->recvBuffer + sock->recvStart;
    const int kind = record[0];
    const int length = record[1] | (record[2] << 8);
    SZ_Clear(&net_message);

    int size;
    if (kind == RECORD_UNRELIABLE) {
        sock->unreliableRecvSeq = static_cast<uint32_t>(record[4] | (record[5] << 8) | (record[6] << 16)) |
                                  (static_cast<uint32_t>(record[7]) << 24);
        // Holds the number expected next, one past the number just read.
        sock->unreliableRecvSeq++;
        SZ_Write(&net_message, record + 8, length);
        size = RoundDown4(length + 11);
    } else {
        SZ_Write(&net_message, record + 4, length);
        size = RoundDown4(length + 7);
    }

    // size must equal what the send added, padding included, or the next read would start inside a
    // record.
    sock->recvLength -= size;
    sock->recvStart = sock->recvLength ? sock->recvStart + size : 0;

    // Reading a reliable message is its acknowledgement: the sender may queue the next one.
    if (kind == RECORD_RELIABLE && sock->peer) sock->peer->canSend = true;
    return kind;
}

ksocket_t* Loop_GetAnyMessage() {
    if (loop_server && Loop_GetMessage(loop_server) > 0) return loop_server;
    return nullptr;
}

int Loop_SendMessage(ksocket_t* sock, sizebuf_t* data) {
    ksocket_t* peer = sock->peer;
    if (!peer) return -1;
    // Unreliable records fill at most 64000 bytes, so one reliable message of 64000 and its head
    // just reach 128004. Callers wait for canSend, which keeps a second reliable record out of the
    // queue.
    if (peer->recvLength + 4 + data->cursize > NET_LOOPBUFFER) Sys_Error("Loop_SendMessage: overflow");

    uint8_t* at = MakeRoom(peer, 4 + data->cursize);
    WriteHead(at, RECORD_RELIABLE, data->cursize);
    if (data->cursize > 0) std::memcpy(at + 4, data->data, static_cast<size_t>(data->cursize));
    peer->recvLength = RoundDown4(peer->recvLength + data->cursize + 7);
    sock->canSend = false;
    return 1;
}

int Loop_SendUnreliableMessage(ksocket_t* sock, sizebuf_t* data) {
    // The number is used up even when the message is then refused, so a dropped message leaves a
    // gap in the received numbers.
    const uint32_t sequence = sock->unreliableSendSeq++;
    ksocket_t* peer = sock->peer;
    if (!peer) return -1;
    // A full queue is no error, the message is just not sent. With 63000 bytes queued, a message
    // of up to 992 bytes still passes.
    if (8 + data->cursize > UNRELIABLE_LIMIT - peer->recvLength) return 0;

    uint8_t* at = MakeRoom(peer, 8 + data->cursize);
    WriteHead(at, RECORD_UNRELIABLE, data->cursize);
    for (int i = 0; i < 4; ++i) at[4 + i] = static_cast<uint8_t>(sequence >> (8 * i));
    if (data->cursize > 0) std::memcpy(at + 8, data->data, static_cast<size_t>(data->cursize));
    peer->recvLength = RoundDown4(peer->recvLength + data->cursize + 11);
    return 1;
}

bool Loop_CanSendMessage(ksocket_t* sock) {
    return sock->peer && sock->canSend;
}

void Loop_Close(ksocket_t* sock) {
    // The other end can still read what it has queued, but its sends now give -1 and
    // Loop_CanSendMessage gives false.
    if (sock->peer) sock->peer->peer = nullptr;
    sock->peer = nullptr;
    ResetEnd(sock);
    if (sock == loop_client)
        loop_client = nullptr;
    else
        loop_server = nullptr;
}
