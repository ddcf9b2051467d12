/*
 * Carries reliable and unreliable messages over LAN drivers as packets with an eight-byte head. A
 * reliable message is copied into its connection and sent one fragment at a time; an
 * acknowledgement releases the next fragment, and the receive and upkeep passes repeat one that
 * stays unanswered for over a second. Clients read their own socket, while the server reads each
 * listen socket and finds the connection by sender address. Completed messages land in
 * `net_message`. Sends and receives share one packet buffer, so whatever is needed from a received
 * packet must be taken before anything is sent.
 */
#include "net/datagram.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "core/byte_order.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/message.h"
#include "net/drivers.h"
#include "net/hooks.h"

datagramstats_t dgram_stats;
int dgram_current_lan;

namespace {

uint8_t packet[NET_PACKETBUFFER];

// Packets that came to a listen socket while the server only waited for acknowledgements (sending to all):
// messages, connection requests, goodbyes. They are read again, in order, by the next server-side receive.
struct heldpacket_t {
    int lan;
    syssocket_t socket;  // the listen socket it came to; a packet held for one that has since closed is dropped
    netaddr_t from;
    std::vector<uint8_t> bytes;
};
constexpr size_t HELD_PACKETS = 256;
std::deque<heldpacket_t> held_packets;

// The next packet for the listen socket of `lan`: a held one first, then a new one. Its length, 0 when none.
int NextListenPacket(int lan_index, landriver_t& lan, netaddr_t* from) {
    for (auto it = held_packets.begin(); it != held_packets.end();) {
        if (it->lan != lan_index) {
            ++it;
            continue;
        }
        // Moved out before the erase, which destroys the entry.
        heldpacket_t held = std::move(*it);
        it = held_packets.erase(it);
        if (held.socket != lan.listenSocket) continue;
        // The bytes were copied from this same buffer when the packet was held, so they fit.
        std::memcpy(packet, held.bytes.data(), held.bytes.size());
        *from = held.from;
        return static_cast<int>(held.bytes.size());
    }
    return lan.Read(lan.listenSocket, packet, NET_PACKETBUFFER, from);
}

landriver_t& LanOf(const ksocket_t* sock) {
    return lan_driver_table[sock->lanDriver];
}

uint32_t Word(const uint8_t* at) {
    uint32_t word;
    // memcpy reads the word without needing `at` to be aligned.
    std::memcpy(&word, at, 4);
    return static_cast<uint32_t>(BigLong(static_cast<int32_t>(word)));
}

void PutWord(uint8_t* at, uint32_t value) {
    const int32_t word = BigLong(static_cast<int32_t>(value));
    std::memcpy(at, &word, 4);
}

void PutHeader(uint32_t flags_and_length, uint32_t sequence) {
    PutWord(packet, flags_and_length);
    PutWord(packet + 4, sequence);
}

enum class fragment_t { first, next, resend };

// Sends the piece of the message at `sendStart`, for all three cases. A new fragment takes the
// next sequence number; a resend repeats the last one, so the receiver can recognise it as a
// duplicate. The end-of-message flag is set when what remains fits in one fragment, which also
// covers an empty message: it goes out as a bare head.
int SendFragment(ksocket_t* sock, fragment_t which) {
    const int n = sock->sendLength < sock->fragmentSize ? sock->sendLength : sock->fragmentSize;
    uint32_t flags = PKT_DATA;
    if (sock->sendLength <= sock->fragmentSize) flags |= PKT_EOM;

    uint32_t sequence;
    if (which == fragment_t::resend) {
        sequence = sock->sendSeq - 1;
    } else {
        sequence = sock->sendSeq++;
    }
    PutHeader(flags | static_cast<uint32_t>(n + NET_HEADERSIZE), sequence);
    std::memcpy(packet + NET_HEADERSIZE, sock->sendBuffer + sock->sendStart, static_cast<size_t>(n));

    // The state changes before the write, so a fragment whose write fails still counts as in
    // flight. `lastFragmentTime` is then left at its old value, and the resend timer sends the
    // fragment again.
    if (which == fragment_t::first) sock->canSend = false;
    if (which == fragment_t::next) sock->fragmentPending = false;

    if (LanOf(sock).Write(sock->socket, packet, n + NET_HEADERSIZE, &sock->address) == -1) return -1;
    sock->lastFragmentTime = net_clock;
    if (which == fragment_t::resend)
        dgram_stats.packetsReSent++;
    else
        dgram_stats.packetsSent++;
    return 1;
}

// With one fragment in flight, the only acknowledgement of use is for `sendSeq - 1`. After
// fragment 4 is sent, `sendSeq` is 5 and `ackSeq` is 4: the first answer for 4 raises `ackSeq` to
// 5, and a second one for 4 is then taken as a duplicate. Without that test a repeated answer
// would skip a fragment.
void HandleAck(ksocket_t* sock, uint32_t sequence) {
    if (sequence != sock->sendSeq - 1) {
        Con_DPrintf("Stale ACK received\n");
        return;
    }
    if (sequence != sock->ackSeq) {
        Con_DPrintf("Duplicate ACK received\n");
        return;
    }
    sock->ackSeq++;
    if (sock->ackSeq != sock->sendSeq) Con_DPrintf("ack sequencing error\n");

    // With a fragment size of 1000, 2500 bytes go as 1000, 1000 and 500. The lengths left after
    // each acknowledgement are 1500, 500 and -500, and a result of zero or less means the message
    // is through.
    sock->sendLength -= sock->fragmentSize;
    if (sock->sendLength > 0) {
        sock->sendStart += sock->fragmentSize;
        // The next fragment is only marked here; it is sent once the reading is done, by
        // KeepSending, Datagram_GetMessage or Datagram_CanSendMessage.
        sock->fragmentPending = true;
    } else {
        sock->sendLength = 0;
        sock->sendStart = 0;
        sock->canSend = true;
    }
}

// 1 when the fragment completed a message, now in net_message; -1 when the message outgrew every buffer.
int HandleData(ksocket_t* sock, uint32_t flags, uint32_t sequence, int n, const netaddr_t* reply_to) {
    // Only the head is rewritten, so the data stays in the shared buffer for the steps below.
    PutHeader(PKT_ACK | NET_HEADERSIZE, sequence);
    // Acknowledged even when it is a duplicate: the earlier answer may have been lost, and the
    // sender would otherwise repeat this fragment without end.
    LanOf(sock).Write(sock->socket, packet, NET_HEADERSIZE, reply_to);

    if (sequence != sock->recvSeq) {
        dgram_stats.receivedDuplicateCount++;
        return 0;
    }
    sock->recvSeq++;

    // `recvLength` counts the fragments already stored, so this bounds the whole message, not just
    // this piece.
    if (sock->recvLength + n > NET_MAXMESSAGE) {
        Con_Printf("Over-sized reliable\n");
        return -1;
    }
    if (!(flags & PKT_EOM)) {
        std::memcpy(sock->recvBuffer + sock->recvLength, packet + NET_HEADERSIZE, static_cast<size_t>(n));
        sock->recvLength += n;
        return 0;
    }
    SZ_Clear(&net_message);
    // Earlier fragments come from the connection's buffer, the last one straight from the packet.
    // A message of a single fragment has `recvLength` 0 and takes only the second write.
    SZ_Write(&net_message, sock->recvBuffer, sock->recvLength);
    SZ_Write(&net_message, packet + NET_HEADERSIZE, n);
    sock->recvLength = 0;
    return 1;
}

// 1 when the message is in net_message, 0 when it came too late.
int HandleUnreliable(ksocket_t* sock, uint32_t sequence, int n, bool server_side) {
    if (sequence < sock->unreliableRecvSeq) {
        Con_DPrintf("Got a stale datagram\n");
        return 0;
    }
    if (sequence != sock->unreliableRecvSeq) {
        // If 10 was expected and 13 arrives, three datagrams (10 to 12) are counted as dropped and
        // 14 is expected next. Should one of the three still arrive, it is stale.
        const uint32_t dropped = sequence - sock->unreliableRecvSeq;
        // A peer may claim any gap; the count stops at its largest value rather than overflow.
        const uint32_t room = static_cast<uint32_t>(INT32_MAX - dgram_stats.droppedDatagrams);
        dgram_stats.droppedDatagrams =
            dropped > room ? INT32_MAX : dgram_stats.droppedDatagrams + static_cast<int32_t>(dropped);
        Con_DPrintf("Dropped %u datagram(s)\n", dropped);
    }
    sock->unreliableRecvSeq = sequence + 1;
    if (server_side && static_cast<unsigned>(n) > static_cast<unsigned>(net_message.maxsize)) {
        Con_Printf("Over-sized unreliable\n");
        return -1;
    }
    SZ_Clear(&net_message);
    SZ_Write(&net_message, packet + NET_HEADERSIZE, n);
    return 1;
}

enum class head_t { good, bad, control };

// A packet's length field must agree with what arrived, or nothing after its head can be trusted.
head_t CheckHead(int length) {
    // The length is tested first because both words of the head are read afterwards. Control
    // packets are told apart before the length comparison, as their layout after the first word is
    // different.
    if (length < NET_HEADERSIZE) return head_t::bad;
    if (Word(packet) & PKT_CONTROL) return head_t::control;
    const int claimed = static_cast<int>(Word(packet) & NETFLAG_LENGTH_MASK);
    return claimed == length ? head_t::good : head_t::bad;
}

// Matches on `net_current_driver`, so this driver must be the current one when the function is
// called.
ksocket_t* VirtualConnectionFrom(const landriver_t& lan, const netaddr_t* from) {
    for (ksocket_t* sock = net_active_list; sock; sock = sock->next) {
        if (sock->netDriver != net_current_driver || sock->disconnected || !sock->virtualConnection) continue;
        if (lan.AddrCompare(from, &sock->address) == 0) return sock;
    }
    return nullptr;
}

void KeepSending(ksocket_t* sock) {
    // A pending fragment must go before any resend. The acknowledgement has already moved
    // `sendStart` on, so a resend at this point would put the new data under the old sequence
    // number. Sending it also restarts the timer, which keeps the next line from repeating it at
    // once.
    if (sock->fragmentPending) Datagram_SendNextFragment(sock);
    if (!sock->canSend && net_clock - sock->lastFragmentTime > 1.0) Datagram_ResendFragment(sock);
}

void LookAfterVirtualConnections() {
    for (ksocket_t* sock = net_active_list; sock;) {
        // Taken before the body runs, since dropping a client may unlink its connection from the
        // list.
        ksocket_t* next = sock->next;
        if (sock->netDriver == net_current_driver && !sock->disconnected && sock->virtualConnection) {
            KeepSending(sock);
            const double silence = net_clock - sock->lastReceiveTime;
            // `ackSeq` is 0 until the client has acknowledged its first reliable fragment; until
            // then the connect timeout applies.
            const double limit = sock->ackSeq == 0 ? net_connecttimeout.value : net_messagetimeout.value;
            if (silence > limit) net_hooks.DropClient(sock);
        }
        sock = next;
    }
}

// Reads the shared listen socket of a virtual connection and hands each acknowledgement to the connection that
// sent it, so that pumping one client's acknowledgements (while sending to all) loses nobody else's. Everything
// else is held for the server's next receive.
void PumpListenSocket(ksocket_t* sock) {
    landriver_t& lan = LanOf(sock);
    if (sock->socket == -1) return;
    for (;;) {
        netaddr_t from{};
        const int length = lan.Read(sock->socket, packet, NET_PACKETBUFFER, &from);
        if (length <= 0) break;
        if (length < 4) continue;
        // Both bits are tested together: 0x00020008 leaves only PKT_ACK and is handled now, while
        // 0xFFFFFFFF leaves both bits and is held as a text packet.
        if ((Word(packet) & (PKT_CONTROL | PKT_ACK)) != PKT_ACK) {
            // The limit bounds the memory a busy socket can take up; packets past it are read and
            // discarded.
            if (held_packets.size() < HELD_PACKETS)
                held_packets.push_back({sock->lanDriver, sock->socket, from, {packet, packet + length}});
            continue;
        }
        if (ksocket_t* owner = VirtualConnectionFrom(lan, &from)) Datagram_ProcessPacket(length, owner);
    }
    KeepSending(sock);
}

}  // namespace

uint8_t* Datagram_PacketBuffer() {
    return packet;
}

// Starts a new reliable message, overwriting the send buffer. Call it only when
// Datagram_CanSendMessage returns true, or the unacknowledged rest of the previous message is
// lost.
int Datagram_SendMessage(ksocket_t* sock, sizebuf_t* data) {
    // Callers keep within the limits; past them the buffers would be overrun.
    if (data->cursize > NET_MAXMESSAGE) Sys_Error("Datagram_SendMessage: message too big: %i", data->cursize);
    if (data->cursize > 0) std::memcpy(sock->sendBuffer, data->data, static_cast<size_t>(data->cursize));
    sock->sendLength = data->cursize;
    sock->sendStart = 0;
    // The fragment size is fixed for the whole message. HandleAck advances by this value, so a
    // change midway would skip or repeat bytes; a new `pendingFragmentSize` takes effect with the
    // next message.
    sock->fragmentSize = sock->pendingFragmentSize;
    return SendFragment(sock, fragment_t::first);
}

int Datagram_SendNextFragment(ksocket_t* sock) {
    return SendFragment(sock, fragment_t::next);
}

int Datagram_ResendFragment(ksocket_t* sock) {
    return SendFragment(sock, fragment_t::resend);
}

// Asking also moves things on: a fragment left pending by an acknowledgement is sent here.
bool Datagram_CanSendMessage(ksocket_t* sock) {
    if (sock->fragmentPending) Datagram_SendNextFragment(sock);
    return sock->canSend;
}

bool Datagram_CanSendUnreliableMessage(ksocket_t*) {
    return true;
}

int Datagram_SendUnreliableMessage(ksocket_t* sock, sizebuf_t* data) {
    // The sequence number is used up even if the write fails, in which case the receiver counts a
    // gap.
    PutHeader(PKT_UNRELIABLE | static_cast<uint32_t>(data->cursize + NET_HEADERSIZE), sock->unreliableSendSeq++);
    if (data->cursize > MAX_DATAGRAM) Sys_Error("Datagram_SendUnreliableMessage: message too big: %i", data->cursize);
    if (data->cursize > 0) std::memcpy(packet + NET_HEADERSIZE, data->data, static_cast<size_t>(data->cursize));
    if (LanOf(sock).Write(sock->socket, packet, data->cursize + NET_HEADERSIZE, &sock->address) == -1) return -1;
    dgram_stats.packetsSent++;
    return 1;
}

// Returns 1 for a reliable message, 2 for an unreliable one, 0 for none and -1 when the connection
// can no longer be used. A virtual connection gets 0 here, as its messages come through
// Datagram_GetAnyMessage; the call only handles acknowledgements and keeps its fragments going.
int Datagram_GetMessage(ksocket_t* sock) {
    if (sock->virtualConnection) {
        PumpListenSocket(sock);
        return 0;
    }
    if (sock->socket == -1) return -1;  // detached: nothing can arrive
    if (!sock->canSend && net_clock - sock->lastFragmentTime > 1.0) Datagram_ResendFragment(sock);

    landriver_t& lan = LanOf(sock);
    int result = 0;
    for (;;) {
        netaddr_t from{};
        const int length = lan.Read(sock->socket, packet, NET_PACKETBUFFER, &from);
        if (length == 0) break;
        if (length == -1) {
            Con_Printf("Read error\n");
            return -1;
        }
        if (lan.AddrCompare(&from, &sock->address) != 0) {
            Con_Printf("Stray/Forged packet received\n");
            Con_Printf("Expected: %s\n", lan.AddrToString(&sock->address, false));
            Con_Printf("Received: %s\n", lan.AddrToString(&from, false));
            continue;
        }
        const head_t head = CheckHead(length);
        if (head == head_t::control) continue;
        if (head == head_t::bad) {
            dgram_stats.shortPacketCount++;
            continue;
        }
        // Flags and sequence are copied out now because HandleData writes its acknowledgement over
        // the head.
        const uint32_t flags = Word(packet) & ~NETFLAG_LENGTH_MASK;
        const uint32_t sequence = Word(packet + 4);
        const int n = length - NET_HEADERSIZE;
        dgram_stats.packetsReceived++;

        if (flags & PKT_UNRELIABLE) {
            result = HandleUnreliable(sock, sequence, n, false) == 1 ? 2 : 0;
            break;
        }
        if (flags & PKT_ACK) {
            HandleAck(sock, sequence);
            continue;
        }
        if (flags & PKT_DATA) {
            const int got = HandleData(sock, flags, sequence, n, &from);
            if (got == -1) return -1;
            if (got == 1) {
                result = 1;
                break;
            }
        }
    }
    // An acknowledgement read in the loop may have released a fragment; sending it now saves
    // waiting for the next pass.
    if (sock->fragmentPending) Datagram_SendNextFragment(sock);
    return result;
}

// Expects `length` bytes in the shared buffer, already matched to `sock`. Returns 1 for a message
// of either kind, 0 when there is nothing to deliver and -1 for one that is too large, on which
// Datagram_GetAnyMessage drops the client.
int Datagram_ProcessPacket(int length, ksocket_t* sock) {
    const head_t head = CheckHead(length);
    if (head == head_t::control) return 0;
    if (head == head_t::bad) {
        dgram_stats.shortPacketCount++;
        return 0;
    }
    const uint32_t flags = Word(packet) & ~NETFLAG_LENGTH_MASK;
    const uint32_t sequence = Word(packet + 4);
    const int n = length - NET_HEADERSIZE;
    dgram_stats.packetsReceived++;

    if (flags & PKT_UNRELIABLE) {
        const int got = HandleUnreliable(sock, sequence, n, true);
        if (got == 1) net_counts.unreliableReceived++;
        return got;
    }
    if (flags & PKT_ACK) {
        HandleAck(sock, sequence);
        return 0;
    }
    if (flags & PKT_DATA) {
        const int got = HandleData(sock, flags, sequence, n, &sock->address);
        if (got == 1) net_counts.reliableReceived++;
        return got;
    }
    Con_DPrintf("Unknown packet flags\n");
    return 0;
}

// Returns the first connection with a complete message, so the caller repeats the call until it
// gets null. Connection upkeep, meaning pending fragments, resends and timeouts, happens only on
// that last call, once the listen sockets have nothing more to give.
ksocket_t* Datagram_GetAnyMessage() {
    for (int i = 0; i < LAN_DRIVER_COUNT; ++i) {
        landriver_t& lan = lan_driver_table[i];
        if (!lan.initialized || lan.listenSocket == -1) continue;
        dgram_current_lan = i;
        for (;;) {
            netaddr_t from{};
            const int length = NextListenPacket(i, lan, &from);
            if (length <= 0) break;
            if (length < 4) continue;
            // A text packet begins with 0xFFFFFFFF, which has this bit set too, so it also goes to
            // the hook.
            if (Word(packet) & PKT_CONTROL) {
                net_hooks.ControlPacket(i, lan.listenSocket, &from, packet, length);
                continue;
            }
            ksocket_t* sock = VirtualConnectionFrom(lan, &from);
            // A data packet from an address without a virtual connection is ignored.
            if (!sock) continue;
            const int got = Datagram_ProcessPacket(length, sock);
            if (got == 1) {
                // Only a completed message counts as a sign of life; acknowledgements and partial
                // messages do not reset the timeout.
                sock->lastReceiveTime = net_clock;
                return sock;
            }
            // An over-sized reliable message was acknowledged as it came, so its stream cannot be mended.
            if (got == -1) net_hooks.DropClient(sock);
        }
    }
    LookAfterVirtualConnections();
    return nullptr;
}
