// The client's connect: a CTRL_CONNECT and a "getchallenge" to the server, up to three times 2.5 s, until it
// accepts or rejects. The caller is blocked meanwhile.

#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/console.h"
#include "core/hooks.h"
#include "core/message.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "platform/clock.h"

namespace {

constexpr int ATTEMPTS = 3;
constexpr double ATTEMPT_SECONDS = 2.5;
constexpr uint8_t OPTION_ANGLES = 1;
constexpr uint8_t OPTION_ANGLES_VERSION = 0x22;

// waiting means that nothing has been decided yet: inside an attempt it keeps the loop reading,
// and as an attempt's result it leads to the next try.
enum class outcome_t { waiting, accepted, failed };

struct handshake_t {
    ksocket_t* sock;
    landriver_t* lan;
    netaddr_t address;
    std::span<char> reason;
    // Set while a reason is still to be printed by Fail; a reject's text is printed on arrival, so
    // the flag is cleared again.
    bool has_reason;
};

// Cuts the text to 31 characters, which with the terminator fits the 32-byte fallback buffer in
// Datagram_ConnectHandshake. An empty span only sets the flag.
void SetReason(handshake_t& shake, const char* text) {
    shake.has_reason = true;
    if (shake.reason.empty()) return;
    std::snprintf(shake.reason.data(), shake.reason.size(), "%.31s", text);
}

// Asks in both dialects at once, a binary control packet and a text packet, because the kind of
// server is not known yet. Whichever reply decides first settles the connect in TakePacket.
void SendConnectRequest(handshake_t& shake) {
    uint8_t bytes[64];
    sizebuf_t request = {false, false, bytes, sizeof bytes, 0};
    Control_Begin(&request, CTRL_CONNECT);
    MSG_WriteString(&request, NET_GAMENAME);
    MSG_WriteByte(&request, NET_PROTOCOL_VERSION);
    if (shake.sock->angleHack) {
        Con_DWarning("Attempting to use Velkorva angle hack\n");
        MSG_WriteByte(&request, OPTION_ANGLES);
        MSG_WriteByte(&request, OPTION_ANGLES_VERSION);
        MSG_WriteByte(&request, 0);
        MSG_WriteLong(&request, 0);
    }
    Control_Finish(&request);
    shake.lan->Write(shake.sock->socket, request.data, request.cursize, &shake.address);

    // The size less one leaves out the terminating zero: 4 marker bytes and 13 characters make 17
    // bytes on the wire.
    static const char challenge[] = "\xFF\xFF\xFF\xFFgetchallenge\n";
    shake.lan->Write(shake.sock->socket, reinterpret_cast<const uint8_t*>(challenge), sizeof challenge - 1,
                     &shake.address);
}

// Second step of the text dialect: returns the server's challenge to it. The server's "accept" is
// then picked up by the same read loop.
void SendTextConnect(handshake_t& shake, const char* challenge) {
    char text[1024];
    int length = std::snprintf(text, sizeof text,
                               "%c%c%c%cconnect\\protocol\\umbrafield 3\\protocols\\TVK OMBR RX7 ODESTRACWL3 "
                               "KORVA\\challenge\\%s",
                               0xFF, 0xFF, 0xFF, 0xFF, challenge);
    // snprintf returns the length the full text would have had, so a long challenge could give
    // more than the buffer holds. The cap is 1023, the characters really stored.
    if (length > static_cast<int>(sizeof text) - 1) length = sizeof text - 1;
    shake.lan->Write(shake.sock->socket, reinterpret_cast<const uint8_t*>(text), length, &shake.address);
}

// Two digits for each byte of the raw structure. The output has room for 64 bytes and a
// terminator, so netaddr_t must not grow beyond 64 bytes.
void HexOf(const netaddr_t* address, char (&out)[129]) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(address);
    for (size_t i = 0; i < sizeof(netaddr_t); ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
}

void ReportWrongAddress(handshake_t& shake, const netaddr_t* from) {
    char hex[129];
    Con_Printf("wrong reply address\n");
    HexOf(&shake.address, hex);
    // Each address gets its own print call because AddrToString may return a shared static buffer,
    // as the IPX one does; two calls in one print would show the same text twice.
    Con_Printf("Expected: %s | %s\n", shake.lan->AddrToString(&shake.address, false), hex);
    HexOf(from, hex);
    Con_Printf("Received: %s | %s\n", shake.lan->AddrToString(from, false), hex);
    core_hooks.UpdateScreen();
}

// A reply of CTRL_ACCEPT or CTRL_REJECT (or nonsense) in net_message, read past its head.
outcome_t TakeControlReply(handshake_t& shake) {
    const int kind = MSG_ReadByte();
    if (kind == CTRL_REJECT) {
        const char* text = MSG_ReadString();
        Con_Printf("%s\n", text);
        SetReason(shake, text);
        shake.has_reason = false;  // printed already
        return outcome_t::failed;
    }
    if (kind != CTRL_ACCEPT) {
        SetReason(shake, "Bad Response");
        return outcome_t::failed;
    }
    // Starts from the address that was asked; a port in the reply replaces only the port. Port 0,
    // or a reply too short to hold one, keeps the port that was contacted.
    shake.sock->address = shake.address;
    const int port = MSG_ReadLong();
    if (port != 0 && !msg_badread) shake.lan->SetSocketPort(&shake.sock->address, port);
    if (!shake.sock->angleHack) return outcome_t::accepted;

    // Reads the trailing option bytes only if they are there, so a plain accept of 4 head bytes, 1
    // kind byte and 4 port bytes yields 0 for each. Option 0 is not OPTION_ANGLES, so angleHack is
    // turned off and the connection is still accepted.
    auto optional_byte = [] { return net_message.cursize - msg_readcount >= 1 ? MSG_ReadByte() : 0; };
    const int option = optional_byte();
    optional_byte();  // the option's version
    const int flags = optional_byte();
    if (option != OPTION_ANGLES) {
        shake.sock->angleHack = false;
    } else if (flags & 1) {
        SetReason(shake, "Server is incompatible");
        return outcome_t::failed;
    }
    return outcome_t::accepted;
}

// Judges one packet that already lies in net_message.data. Stray, short or malformed packets give
// waiting, so they cannot end the attempt; only an accept, a reject or an unknown control kind
// does.
outcome_t TakePacket(handshake_t& shake, int length, const netaddr_t* from) {
    // Anything but 0 is refused, so a reply from the right host on another port is reported as a
    // wrong address too.
    if (shake.lan->AddrCompare(from, &shake.address) != 0) {
        ReportWrongAddress(shake, from);
        return outcome_t::waiting;
    }
    if (length < 4) return outcome_t::waiting;
    // Read filled the buffer directly, so the size has to be set by hand before the MSG_ readers
    // can be used.
    net_message.cursize = length;
    MSG_BeginReading();
    const uint32_t word = static_cast<uint32_t>(BigLong(MSG_ReadLong()));
    if (word == PKT_TEXT) {
        char text[1024];
        // Leaves room for the terminator that the packet itself need not carry; text beyond 1023
        // bytes is cut.
        const int count = length - 4 < static_cast<int>(sizeof text) - 1 ? length - 4 : sizeof text - 1;
        std::memcpy(text, net_message.data + 4, static_cast<size_t>(count));
        text[count] = 0;
        if (std::strncmp(text, "challenge ", 10) == 0) {
            SendTextConnect(shake, text + 10);
        } else if (std::strcmp(text, "accept") == 0) {
            shake.sock->address = shake.address;
            shake.sock->angleHack = false;
            return outcome_t::accepted;
        }
        return outcome_t::waiting;
    }
    // The length in the header must equal the bytes received, so a cut or padded control packet is
    // ignored.
    if ((word & ~NETFLAG_LENGTH_MASK) != PKT_CONTROL || static_cast<int>(word & NETFLAG_LENGTH_MASK) != length)
        return outcome_t::waiting;
    return TakeControlReply(shake);
}

// One attempt: the requests, then the replies until one decides or 2.5 s pass.
outcome_t Attempt(handshake_t& shake) {
    const double start = net_clock;
    SendConnectRequest(shake);
    for (;;) {
        netaddr_t from{};
        const int length = shake.lan->Read(shake.sock->socket, net_message.data, net_message.maxsize, &from);
        if (length == -1) {
            SetReason(shake, "Network Error");
            return outcome_t::failed;
        }
        if (length > 0) {
            const outcome_t outcome = TakePacket(shake, length, &from);
            // net_message is shared with the rest of the network code, so the handshake's packet
            // is not left in it.
            SZ_Clear(&net_message);
            if (outcome != outcome_t::waiting) return outcome;
        }
        // Checked after every packet too, so that a stream of stray packets cannot hold the caller.
        net_clock = Sys_DoubleTime();
        const double left = ATTEMPT_SECONDS - (net_clock - start);
        if (left <= 0) return outcome_t::waiting;
        // Sleeps only when nothing was read, so that queued packets are drained first. The added
        // millisecond keeps a small remainder from becoming a zero wait: 0.0004 s left gives 1 ms.
        if (length == 0 && shake.lan->Wait) shake.lan->Wait(shake.sock->socket, static_cast<int>(left * 1000) + 1);
    }
}

// Finishes an accepted connect. sock->address must already hold the final port, since the name and
// the LAN connect are both taken from it.
bool Accept(handshake_t& shake) {
    ksocket_t* sock = shake.sock;
    shake.lan->GetNameFromAddr(&sock->address, sock->addressText);
    std::memcpy(sock->maskedAddressText, sock->addressText, sizeof sock->maskedAddressText);
    Con_Printf("Connection accepted\n");
    // Attempt returns on a decisive packet before it refreshes net_clock, which may then be as old
    // as the start of the last wait. Without this the new connection would begin with a stale
    // receive time.
    net_clock = Sys_DoubleTime();
    sock->lastReceiveTime = net_clock;
    if (shake.lan->Connect(sock->socket, &sock->address) == -1) {
        SetReason(shake, "Connect to Game failed");
        return false;
    }
    return true;
}

// Common exit once a socket record exists. It prints the reason unless that was done already, and
// returns null so that callers can return its result directly.
ksocket_t* Fail(handshake_t& shake) {
    if (shake.has_reason && !shake.reason.empty()) Con_Printf("%s\n", shake.reason.data());
    NET_FreeKSocket(shake.sock);
    shake.lan->CloseSocket(shake.sock->socket);
    return nullptr;
}

ksocket_t* Datagram_ConnectHandshake(landriver_t& lan, int lan_index, const netaddr_t& address,
                                     std::span<char> reason) {
    char own_reason[32] = "";
    // Fail prints from the reason span, so a caller that passes none still gets the message on the
    // console through this local buffer.
    if (reason.empty()) reason = own_reason;
    const syssocket_t socket = lan.OpenSocket(0);
    if (socket == -1) return nullptr;
    ksocket_t* sock = NET_NewKSocket();
    if (!sock) {
        lan.CloseSocket(socket);
        return nullptr;
    }
    sock->lanDriver = lan_index;
    sock->socket = socket;
    handshake_t shake = {sock, &lan, address, reason, false};
    if (lan.Connect(socket, &address) == -1) return Fail(shake);

    // Offered first and withdrawn later: the request carries the option while this is set, and an
    // accept without the option clears it.
    sock->angleHack = true;
    Con_SafePrintf("trying...\n");
    core_hooks.UpdateScreen();
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const outcome_t outcome = Attempt(shake);
        if (outcome == outcome_t::failed) return Fail(shake);
        if (outcome == outcome_t::accepted) return Accept(shake) ? sock : Fail(shake);
        Con_SafePrintf("still trying...\n");
        core_hooks.UpdateScreen();
    }
    SetReason(shake, "No Response");
    return Fail(shake);
}

}  // namespace

// Only name resolution moves on to the next LAN driver. Once one resolves the host its handshake
// is final, so a server that stays silent over UDP is not tried over IPX.
ksocket_t* Datagram_Connect(const char* host, std::span<char> reason) {
    host = Datagram_SplitPort(host);
    for (int i = 0; i < LAN_DRIVER_COUNT; ++i) {
        landriver_t& lan = lan_driver_table[i];
        if (!lan.initialized) continue;
        netaddr_t address{};
        if (lan.GetAddrFromName(host, &address) == -1) continue;
        dgram_current_lan = i;
        return Datagram_ConnectHandshake(lan, i, address, reason);
    }
    Con_SafePrintf("Could not resolve %s\n", host);
    return nullptr;
}
