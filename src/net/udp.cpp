/*
 * Carries datagrams over IPv4 through the platform's socket layer and converts addresses to text
 * and back. WINS_Init stores the -ip address before it opens the control socket, because sockets
 * opened through WINS_OpenSocket bind to it. The machine's own address is looked up when listening
 * or broadcasting first needs it; it then completes short addresses and stands in for unset or
 * loopback ones. Socket handles are -1 while closed, and one socket at a time may broadcast, so
 * closing a socket also has to release that role.
 */
#include "net/udp.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/command_line.h"
#include "core/console.h"
#include "core/errors.h"
#include "net/drivers.h"

// Set at the end of a successful WINS_Init; until then WINS_OpenSocket reports a failure as a
// plain message instead of a warning.
bool wins_started;
int winsock_users;

namespace {

// All zeros binds to every interface; -ip narrows it to one.
uint8_t wins_bind_address[4];
// Supplies the leading bytes for PartialAddress, and the real address where the system reports
// none for a socket.
uint8_t wins_my_address[4];
bool wins_my_address_known;
bool wins_fixed_ip;  // -ip was given
syssocket_t wins_control_socket = -1;
syssocket_t wins_listen_socket = -1;
// The one socket already enabled for broadcasts, or -1 when the role is free.
syssocket_t wins_broadcast_socket = -1;
// With -ip the listen socket hears no broadcasts, so a second, receive-only socket does.
syssocket_t wins_broadcast_listener = -1;
netaddr_t wins_broadcast_address;

const socketlayer_t& Sockets() {
    return *Sys_Sockets();
}

const char* LastErrorText() {
    return Sys_SocketErrorText(Sockets().LastError());
}

uint32_t ToHost(const uint8_t ip[4]) {
    return (uint32_t{ip[0]} << 24) | (uint32_t{ip[1]} << 16) | (uint32_t{ip[2]} << 8) | ip[3];
}

void FromHost(uint32_t value, uint8_t ip[4]) {
    // The shifts are 24, 16, 8 and 0, the reverse of ToHost.
    for (int i = 0; i < 4; ++i) ip[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

bool IsLoopbackAddress(const uint8_t ip[4]) {
    // The whole 127 block is loopback, not just 127.0.0.1.
    return ip[0] == 127;
}

// Keeps the bytes, the known flag and the printable text in step.
void SetMyAddress(const uint8_t ip[4]) {
    std::memcpy(wins_my_address, ip, 4);
    wins_my_address_known = true;
    std::snprintf(my_ipv4_address, sizeof my_ipv4_address, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
}

// Has to run when a broadcasting socket is closed. With a stale handle left here, the next socket
// to broadcast would end in the fatal error of WINS_Broadcast, or a reused number would pass as
// already enabled.
void ForgetBroadcastSocket(syssocket_t socket) {
    if (socket == wins_broadcast_socket) wins_broadcast_socket = -1;
}

void ReadIpOption() {
    uint8_t ip[4];
    if (!NET_BindAddressOption(ip)) {
        std::memset(wins_bind_address, 0, 4);
        std::memset(wins_my_address, 0, 4);
        wins_my_address_known = false;
        // A placeholder until SetMyAddress learns a real one; WINS_QueryAddresses can hand it out
        // as it is.
        std::strcpy(my_ipv4_address, "INADDR_ANY");
        return;
    }
    std::memcpy(wins_bind_address, ip, 4);
    std::memcpy(wins_my_address, ip, 4);
    // Marks the address as settled, so WINIPV4_GetLocalAddress will not replace the user's choice.
    wins_my_address_known = true;
    wins_fixed_ip = true;
    // The argument is sure to exist, since NET_BindAddressOption has already parsed it.
    std::snprintf(my_ipv4_address, sizeof my_ipv4_address, "%s", com_argv[COM_CheckParm("-ip") + 1]);
}

void OpenBroadcastListener() {
    if (!wins_fixed_ip || wins_broadcast_listener != -1) return;
    char device[64] = "";
    // The listener is tied to the device that owns the -ip address; without such a device the
    // server goes on without one.
    if (Sockets().InterfaceOf(wins_bind_address, device, sizeof device) == -1) return;
    const uint8_t everyone[4] = {255, 255, 255, 255};
    wins_broadcast_listener = Sockets().Open(everyone, net_port, true, device);
    if (wins_broadcast_listener == -1) Con_DPrintf("No broadcast listener on %s (%s)\n", device, LastErrorText());
}

void CloseBroadcastListener() {
    if (wins_broadcast_listener == -1) return;
    Sockets().Close(wins_broadcast_listener);
    wins_broadcast_listener = -1;
}

// Reads one datagram, mapping the errors that mean "nothing now" to 0.
int ReadSocket(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from) {
    const int got = Sockets().ReceiveFrom(socket, buffer, capacity, from, false);
    if (got >= 0) return got;
    const int error = Sockets().LastError();
    // A refusal tells of an earlier send that found no listener, not of trouble with reading, so
    // callers see it as an empty socket.
    if (error == SOCKERR_WOULDBLOCK || error == SOCKERR_CONNREFUSED) return 0;
    // Still a failure to the caller, but one peer's reset is reported just as a debug message.
    if (error == SOCKERR_CONNRESET) {
        Con_DPrintf("WINS_Read, recvfrom: %s (%s)\n", Sys_SocketErrorText(error), WINS_AddrToString(from, false));
        return -1;
    }
    Con_Printf("WINS_Read, recvfrom: %s\n", Sys_SocketErrorText(error));
    return -1;
}

// Reads "a.b.c" relative to the own address: each component shifts the address left by one byte.
int PartialAddress(const char* text, netaddr_t* address) {
    if (std::strlen(text) + 2 > 256) return -1;
    uint32_t number = 0;
    uint32_t mask = 0xFFFFFFFF;
    const char* at = text;
    int port = net_port;
    for (;;) {
        int component = 0;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*at))) {
            // Three digits keep the component below 1000, so it cannot overflow before the range
            // check.
            if (++digits > 3) return -1;
            component = component * 10 + (*at++ - '0');
        }
        if (component > 255) return -1;
        if (*at != '.' && *at != ':' && *at != 0) return -1;
        number = (number << 8) | static_cast<uint32_t>(component);
        // Shifting by 8 each time keeps every shift valid; a single shift by 32 for a full address
        // would be undefined.
        mask <<= 8;
        if (*at == '.') {
            at++;
            continue;
        }
        if (*at == ':') port = COM_ParseInt(at + 1);
        break;
    }
    *address = {};
    address->family = NETADDR_INET;
    address->port = static_cast<uint16_t>(port);
    FromHost((mask & ToHost(wins_my_address)) | number, address->ip);
    return 0;
}

// Splits at the last colon, so "host:27001" gives a name and a port, and a name alone takes
// net_port.
int NamedAddress(const char* text, netaddr_t* address) {
    char name[256];
    int port = net_port;
    const char* colon = std::strrchr(text, ':');
    const size_t length = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
    if (length + 1 > sizeof name) return -1;
    std::memcpy(name, text, length);
    name[length] = 0;
    // A colon still left in the name means there were several, as in IPv6 text, which is refused
    // without a lookup.
    if (std::strchr(name, ':')) return -1;
    if (colon) {
        // An explicit colon replaces the default port even when no digits follow: "host:" gives
        // port 0.
        port = 0;
        for (const char* digit = colon + 1; std::isdigit(static_cast<unsigned char>(*digit)); ++digit)
            port = port * 10 + (*digit - '0');
    }
    uint8_t ip[4];
    if (Sockets().ResolveName(name, ip) == -1) return -1;
    *address = {};
    address->family = NETADDR_INET;
    address->port = static_cast<uint16_t>(port);
    std::memcpy(address->ip, ip, 4);
    return 0;
}

}  // namespace

bool NET_BindAddressOption(uint8_t ip[4]) {
    const int index = COM_CheckParm("-ip");
    // Index 0 means that the option was not found, as that place belongs to the program name.
    if (!index) return false;
    if (index + 1 >= com_argc) Sys_Error("NET_Init: you must specify an IP address after -ip");
    const char* text = com_argv[index + 1];
    if (!Sys_ParseIPv4(text, ip)) Sys_Error("%s is not a valid IP address", text);
    return true;
}

syssocket_t WINS_Init() {
    if (COM_CheckParm("-noudp") || COM_CheckParm("-noudp4")) return -1;
    // Counted before any socket is opened and taken back below if that fails, so the count covers
    // drivers that are really running.
    winsock_users++;

    char name[256];
    // A missing host name is reported but does not stop the start; the name is not used further
    // here.
    if (Sockets().HostName(name, sizeof name) == -1)
        Con_Printf("WINS_Init: gethostname failed (%s)\n", LastErrorText());

    ReadIpOption();
    wins_control_socket = WINS_OpenSocket(0);
    if (wins_control_socket == -1) {
        Con_Printf("WINS_Init: Unable to open control socket, UDP disabled\n");
        winsock_users--;
        return -1;
    }

    wins_broadcast_address = {};
    wins_broadcast_address.family = NETADDR_INET;
    std::memset(wins_broadcast_address.ip, 255, 4);
    wins_broadcast_address.port = static_cast<uint16_t>(net_port);
    Con_Printf("IPv4 UDP Initialized\n");
    // From here on, failures to open a socket are shown as warnings with the address and port.
    wins_started = true;
    return wins_control_socket;
}

void WINS_Shutdown() {
    // The listen socket and its companion go first, while the layer is still counted as in use.
    WINS_Listen(false);
    // Must come before the handle is reset to -1, because the role is matched by handle.
    ForgetBroadcastSocket(wins_control_socket);
    if (wins_control_socket != -1) Sockets().Close(wins_control_socket);
    wins_control_socket = -1;
    winsock_users--;
    wins_started = false;
}

syssocket_t WINS_Listen(bool state) {
    if (state) {
        // Repeated calls are harmless: a socket that is already open is simply returned.
        if (wins_listen_socket != -1) return wins_listen_socket;
        WINIPV4_GetLocalAddress();
        wins_listen_socket = WINS_OpenSocket(net_port);
        // The companion socket is useless without the listen socket, since WINS_Read consults it
        // just for reads on that one.
        if (wins_listen_socket != -1) OpenBroadcastListener();
        return wins_listen_socket;
    }
    if (wins_listen_socket != -1) {
        ForgetBroadcastSocket(wins_listen_socket);
        Sockets().Close(wins_listen_socket);
        wins_listen_socket = -1;
    }
    CloseBroadcastListener();
    return -1;
}

// Fills the list from the front and returns how many entries were written. With -ip the lookups
// are skipped and the chosen address is the single answer.
int WINS_QueryAddresses(std::span<char[NET_NAMELEN]> addresses) {
    if (addresses.empty()) return 0;
    int count = 0;
    if (!wins_fixed_ip) {
        char name[256];
        uint8_t ip[4];
        const bool resolved = Sockets().HostName(name, sizeof name) == 0 && Sockets().ResolveName(name, ip) == 0;
        if (resolved && !IsLoopbackAddress(ip)) {
            std::snprintf(addresses[0], NET_NAMELEN, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
            count = 1;
        } else {
            // The machine's name often stands only for a loopback address here; the interfaces know better.
            uint8_t found[32][4];
            // Bounded by both arrays, so neither found nor the caller's list can be overrun.
            const int max = addresses.size() < 32 ? static_cast<int>(addresses.size()) : 32;
            const int n = Sockets().InterfaceAddresses(found, max);
            for (int i = 0; i < n; ++i)
                std::snprintf(addresses[count++], NET_NAMELEN, "%d.%d.%d.%d", found[i][0], found[i][1], found[i][2],
                              found[i][3]);
        }
    }
    // Nothing was found or -ip was given, so one entry is written from the stored text.
    if (count == 0) {
        std::snprintf(addresses[0], NET_NAMELEN, "%s", my_ipv4_address);
        count = 1;
    }
    return count;
}

syssocket_t WINS_OpenSocket(int port) {
    const syssocket_t socket = Sockets().Open(wins_bind_address, port, false, nullptr);
    if (socket != -1) return socket;
    if (wins_started)
        Con_Warning("Unable to bind to %d.%d.%d.%d:%d (%s)\n", wins_bind_address[0], wins_bind_address[1],
                    wins_bind_address[2], wins_bind_address[3], port, LastErrorText());
    else
        Con_Printf("WINS_OpenSocket: %s\n", LastErrorText());
    return -1;
}

int WINS_CloseSocket(syssocket_t socket) {
    ForgetBroadcastSocket(socket);
    return Sockets().Close(socket);
}

int WINS_Connect(syssocket_t, const netaddr_t*) {
    return 0;
}

// There is no real connection to accept: a waiting datagram, even an empty one, is enough, and the
// listen socket itself is returned.
syssocket_t WINS_CheckNewConnections() {
    if (wins_listen_socket == -1) return -1;
    uint8_t buffer[4096];
    netaddr_t from{};
    if (Sockets().ReceiveFrom(wins_listen_socket, buffer, sizeof buffer, &from, true) >= 0) return wins_listen_socket;
    return -1;
}

int WINS_Read(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from) {
    const int got = ReadSocket(socket, buffer, capacity, from);
    // The listener is tried when the listen socket has nothing; an error there is returned at
    // once. Both share the buffer and sender, so the caller cannot tell which socket the packet
    // came from.
    if (got != 0 || socket != wins_listen_socket || wins_broadcast_listener == -1) return got;
    return ReadSocket(wins_broadcast_listener, buffer, capacity, from);
}

int WINS_Write(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to) {
    const int sent = Sockets().SendTo(socket, data, length, to);
    if (sent >= 0) return sent;
    const int error = Sockets().LastError();
    // A full send queue counts as 0 bytes sent rather than an error; the packet is not queued for
    // another try.
    if (error == SOCKERR_WOULDBLOCK) return 0;
    Con_Printf("WINS_Write, sendto: %s\n", Sys_SocketErrorText(error));
    return -1;
}

// The first call enables broadcasts on the socket and claims the role; later calls on it go
// straight to the send. Another socket is a fatal error until the holder is closed.
int WINS_Broadcast(syssocket_t socket, const uint8_t* data, int length) {
    if (socket != wins_broadcast_socket) {
        if (wins_broadcast_socket != -1) Sys_Error("Attempted to use multiple broadcasts sockets");
        WINIPV4_GetLocalAddress();
        if (Sockets().EnableBroadcast(socket) == -1) {
            Con_Printf("UDP, setsockopt: %s\n", LastErrorText());
            Con_Printf("Unable to make socket broadcast capable\n");
            return -1;
        }
        wins_broadcast_socket = socket;
    }
    return WINS_Write(socket, data, length, &wins_broadcast_address);
}

const char* WINS_AddrToString(const netaddr_t* address, bool masked) {
    static char buffer[32];
    const uint8_t* ip = address->ip;
    if (masked)
        std::snprintf(buffer, sizeof buffer, "%d.%d.%d.0/24", ip[0], ip[1], ip[2]);
    else
        std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d:%d", ip[0], ip[1], ip[2], ip[3], address->port);
    return buffer;
}

int WINS_StringToAddr(const char* text, netaddr_t* address) {
    int part[5] = {};
    if (std::sscanf(text, "%d.%d.%d.%d:%d", &part[0], &part[1], &part[2], &part[3], &part[4]) < 1) return -1;
    *address = {};
    address->family = NETADDR_INET;
    for (int i = 0; i < 4; ++i) address->ip[i] = static_cast<uint8_t>(part[i]);
    address->port = static_cast<uint16_t>(part[4]);
    return 0;
}

int WINS_GetSocketAddr(syssocket_t socket, netaddr_t* address) {
    *address = {};
    Sockets().LocalAddress(socket, address);
    // The address was cleared first, so a lookup that filled in nothing ends here and yields the
    // cleared address, still with result 0.
    if (address->family != NETADDR_INET) return 0;
    const uint32_t ip = ToHost(address->ip);
    // A socket bound to every interface reports 0.0.0.0. Putting the own address in lets a search
    // recognise its own broadcasts when they come back.
    if (ip == 0 || ip == 0x7F000001) std::memcpy(address->ip, wins_my_address, 4);
    return 0;
}

// The caller's array must hold NET_NAMELEN characters. Without a reverse name the numeric text is
// used, so the result is 0 either way.
int WINS_GetNameFromAddr(const netaddr_t* address, char* name) {
    if (Sockets().ReverseName(address, name, NET_NAMELEN) == 0) {
        name[NET_NAMELEN - 1] = 0;
        return 0;
    }
    std::snprintf(name, NET_NAMELEN, "%s", WINS_AddrToString(address, false));
    return 0;
}

int WINS_GetAddrFromName(const char* text, netaddr_t* address) {
    if (std::isdigit(static_cast<unsigned char>(text[0]))) return PartialAddress(text, address);
    return NamedAddress(text, address);
}

// Has three results: -1 for another host or family, 0 for a full match, and 1 for the same host
// with another port. Callers that test for 0 or more therefore ignore the port.
int WINS_AddrCompare(const netaddr_t* a, const netaddr_t* b) {
    if (a->family != b->family || std::memcmp(a->ip, b->ip, 4) != 0) return -1;
    return a->port == b->port ? 0 : 1;
}

int WINS_GetSocketPort(const netaddr_t* address) {
    return address->port;
}

int WINS_SetSocketPort(netaddr_t* address, int port) {
    address->port = static_cast<uint16_t>(port);
    return 0;
}

int WINS_Wait(syssocket_t socket, int milliseconds) {
    // A timeout and an error both come out as 0.
    return Sockets().WaitReadable(socket, milliseconds) == 1 ? 1 : 0;
}

void WINIPV4_GetLocalAddress() {
    // Looked up once. A failure below leaves the flag unset, so the next call tries again.
    if (wins_my_address_known) return;
    char name[256];
    if (Sockets().HostName(name, sizeof name) == -1) {
        Con_Printf("WINIPV4_GetLocalAddress: gethostname failed (%s)\n", LastErrorText());
        return;
    }
    uint8_t ip[4];
    if (Sockets().ResolveName(name, ip) == -1) {
        Con_Printf("WINIPV4_GetLocalAddress: gethostbyname failed (%s)\n", LastErrorText());
        return;
    }
    // Many machines map their own name to loopback, which is no use to others, so the first
    // interface address is preferred; if there is none, the loopback address is kept.
    if (IsLoopbackAddress(ip)) {
        uint8_t found[1][4];
        if (Sockets().InterfaceAddresses(found, 1) == 1) std::memcpy(ip, found[0], 4);
    }
    SetMyAddress(ip);
}
