/*
 * Implements the table of datagram operations on the system's UDP sockets and holds the pointer to
 * the table in use. Callers fetch the table through Sys_Sockets, which gives the system's own
 * until another is set. Failed system calls have their errno translated into the older numbering
 * and kept in one variable shared by all sockets, to be read before a later failure replaces it.
 * Addresses are converted on the way in and out, so callers see just the engine's record.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Success does not clear this, so it has meaning only after an operation has returned -1.
int last_error = 0;

// Several system errors share a number: EACCES and EPERM both give 10013, EMFILE and ENFILE 10024,
// ENOBUFS and ENOMEM 10055. Errors not listed give 10107.
int FromErrno(int error) {
    switch (error) {
        case 0: return 0;
        case EINTR: return 10004;
        case EBADF: return 10009;
        case EACCES: return 10013;
        case EPERM: return 10013;
        case EFAULT: return 10014;
        case EINVAL: return 10022;
        case EMFILE: return 10024;
        case ENFILE: return 10024;
        case EWOULDBLOCK: return SOCKERR_WOULDBLOCK;
        case EINPROGRESS: return 10036;
        case EALREADY: return 10037;
        case ENOTSOCK: return 10038;
        case EDESTADDRREQ: return 10039;
        case EMSGSIZE: return SOCKERR_MSGSIZE;
        case EPROTOTYPE: return 10041;
        case ENOPROTOOPT: return 10042;
        case EPROTONOSUPPORT: return 10043;
        case ESOCKTNOSUPPORT: return 10044;
        case EOPNOTSUPP: return 10045;
        case EPFNOSUPPORT: return 10046;
        case EAFNOSUPPORT: return SOCKERR_AFNOSUPPORT;
        case EADDRINUSE: return SOCKERR_ADDRINUSE;
        case EADDRNOTAVAIL: return SOCKERR_ADDRNOTAVAIL;
        case ENETDOWN: return 10050;
        case ENETUNREACH: return SOCKERR_NETUNREACH;
        case ENETRESET: return 10052;
        case ECONNABORTED: return 10053;
        case ECONNRESET: return SOCKERR_CONNRESET;
        case ENOBUFS: return 10055;
        case ENOMEM: return 10055;
        case EISCONN: return 10056;
        case ENOTCONN: return 10057;
        case ESHUTDOWN: return 10058;
        case ETIMEDOUT: return 10060;
        case ECONNREFUSED: return SOCKERR_CONNREFUSED;
        case EHOSTDOWN: return 10064;
        case EHOSTUNREACH: return 10065;
        default: return 10107;  // "System call failure"
    }
}

// Reads errno, so it must run before any cleanup call that could change it. Returning -1 lets
// callers record and report a failure in one expression.
int Fail() {
    last_error = FromErrno(errno);
    return -1;
}

// The port is swapped to network order, but the address bytes are copied unchanged: written order
// is already the order the system wants.
sockaddr_in ToSystem(const netaddr_t* address) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(address->port);
    std::memcpy(&out.sin_addr, address->ip, 4);
    return out;
}

// Clearing the record first leaves the IPX fields zero. A sender that is not IPv4 comes out as
// NETADDR_NONE with no address or port.
void FromSystem(const sockaddr_storage& in, netaddr_t* out) {
    *out = {};
    if (in.ss_family != AF_INET) {
        out->family = NETADDR_NONE;
        return;
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(in);
    out->family = NETADDR_INET;
    out->port = ntohs(v4.sin_port);
    std::memcpy(out->ip, &v4.sin_addr, 4);
}

syssocket_t Open(const uint8_t ip[4], int port, bool reuse, const char* device) {
    // Being non-blocking from creation is what lets ReceiveFrom loop until the queue is empty
    // without hanging.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return Fail();
    const int on = 1;
    // Sharing must be set before bind, which is where the system decides whether a port is taken.
    if (reuse && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
        // Recorded before close, which may set errno itself; the later failure paths keep the same
        // order.
        Fail();
        close(fd);
        return -1;
    }
    if (device && device[0] &&
        setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device, static_cast<socklen_t>(std::strlen(device))) < 0) {
        Fail();
        close(fd);
        return -1;
    }
    netaddr_t local{};
    std::memcpy(local.ip, ip, 4);
    local.port = static_cast<uint16_t>(port);
    const sockaddr_in address = ToSystem(&local);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        Fail();
        close(fd);
        return -1;
    }
    return fd;
}

// Not repeated after EINTR, unlike the calls below: Linux has released the descriptor by then, and
// a second close could hit one that was just reused.
int Close(syssocket_t socket) {
    return close(static_cast<int>(socket)) < 0 ? Fail() : 0;
}

int SendTo(syssocket_t socket, const uint8_t* data, int length, const netaddr_t* to) {
    // An IPX record keeps its address in other fields, so converting it here would send to the
    // wrong place.
    if (to->family != NETADDR_INET) {
        last_error = SOCKERR_AFNOSUPPORT;
        return -1;
    }
    const sockaddr_in address = ToSystem(to);
    for (;;) {
        const ssize_t sent = sendto(static_cast<int>(socket), data, static_cast<size_t>(length), 0,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (sent >= 0) return static_cast<int>(sent);
        // A signal that interrupts the call is not a network error, so the send is simply tried
        // again.
        if (errno != EINTR) return Fail();
    }
}

int ReceiveFrom(syssocket_t socket, uint8_t* buffer, int capacity, netaddr_t* from, bool peek) {
    for (;;) {
        // Set up again on each pass, because recvfrom overwrites both the address and its size.
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        // MSG_TRUNC makes recvfrom return the datagram's full length even when the buffer is
        // smaller: with a capacity of 1024, a datagram of 1400 bytes returns 1400. That is how the
        // test below recognises one that was cut.
        const int flags = MSG_TRUNC | (peek ? MSG_PEEK : 0);
        const ssize_t got = recvfrom(static_cast<int>(socket), buffer, static_cast<size_t>(capacity), flags,
                                     reinterpret_cast<sockaddr*>(&address), &size);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Fail();
        }
        if (got > capacity) {
            // Cut short by the system: the rest is lost, so the datagram is worth nothing.
            if (peek) recv(static_cast<int>(socket), buffer, 0, 0);
            continue;
        }
        if (from) FromSystem(address, from);
        // An empty datagram returns 0, which is a success and differs from the -1 of an empty
        // queue.
        return static_cast<int>(got);
    }
}

// As poll defines it, 0 milliseconds only checks and a negative time waits without limit. A
// pending socket error also wakes poll and counts as 1; the next receive then reports it.
int WaitReadable(syssocket_t socket, int milliseconds) {
    pollfd entry = {static_cast<int>(socket), POLLIN, 0};
    for (;;) {
        const int ready = poll(&entry, 1, milliseconds);
        if (ready >= 0) return ready > 0 ? 1 : 0;
        if (errno != EINTR) return Fail();
    }
}

// Without this option the system refuses to send to a broadcast address.
int EnableBroadcast(syssocket_t socket) {
    const int on = 1;
    return setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0 ? Fail() : 0;
}

// After an Open with port 0 this is how the port that the system chose becomes known. A socket
// bound to any address still reports 0.0.0.0.
int LocalAddress(syssocket_t socket, netaddr_t* out) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&address), &size) < 0) return Fail();
    FromSystem(address, out);
    return 0;
}

int HostName(char* out, size_t size) {
    if (gethostname(out, size) < 0) return Fail();
    // gethostname need not terminate a name that it cuts short. `size` must be at least 1.
    out[size - 1] = 0;
    return 0;
}

// May block while the system asks a name server.
int ResolveName(const char* name, uint8_t ip[4]) {
    addrinfo hints{};
    // Restricting the family to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
        // getaddrinfo has its own error codes and does not report through errno in general, so its
        // failures all become this one number instead of going through Fail.
        last_error = SOCKERR_HOSTNOTFOUND;
        return -1;
    }
    std::memcpy(ip, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, 4);
    freeaddrinfo(found);
    return 0;
}

int ReverseName(const netaddr_t* address, char* out, size_t size) {
    const sockaddr_in system = ToSystem(address);
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&system), sizeof system, out, static_cast<socklen_t>(size),
                    nullptr, 0, NI_NAMEREQD) != 0) {
        last_error = SOCKERR_HOSTNOTFOUND;
        return -1;
    }
    return 0;
}

// Calls `visit` for each IPv4 interface that is up; stops when it returns true.
template <typename Visit>
void ForEachInterface(Visit visit) {
    ifaddrs* list = nullptr;
    // The visitor is then not called at all, so callers see no interfaces: a count of 0, or
    // nothing found.
    if (getifaddrs(&list) < 0) return;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface can be listed without an address, so the null test must come before the
        // family is read. One with several IPv4 addresses is visited once for each.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)) continue;
        uint8_t ip[4];
        std::memcpy(ip, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, 4);
        if (visit(*entry, ip)) break;
    }
    freeifaddrs(list);
}

// Loopback entries are passed over before the count is tested. With a `max` of 1 and two usable
// interfaces, the first is stored and the second ends the walk.
int InterfaceAddresses(uint8_t (*out)[4], int max) {
    int count = 0;
    ForEachInterface([&](const ifaddrs& entry, const uint8_t* ip) {
        if (entry.ifa_flags & IFF_LOOPBACK) return false;
        if (count >= max) return true;
        std::memcpy(out[count++], ip, 4);
        return false;
    });
    return count;
}

int InterfaceOf(const uint8_t ip[4], char* out, size_t size) {
    bool found = false;
    ForEachInterface([&](const ifaddrs& entry, const uint8_t* address) {
        if (std::memcmp(address, ip, 4) != 0) return false;
        std::snprintf(out, size, "%s", entry.ifa_name);
        found = true;
        return true;
    });
    return found ? 0 : -1;
}

int LastError() {
    return last_error;
}

const socketlayer_t system_sockets = {
    .Open = Open,
    .Close = Close,
    .SendTo = SendTo,
    .ReceiveFrom = ReceiveFrom,
    .WaitReadable = WaitReadable,
    .EnableBroadcast = EnableBroadcast,
    .LocalAddress = LocalAddress,
    .HostName = HostName,
    .ResolveName = ResolveName,
    .ReverseName = ReverseName,
    .InterfaceAddresses = InterfaceAddresses,
    .InterfaceOf = InterfaceOf,
    .LastError = LastError,
};

// Starts at the system's table, so the layer can be used without any setup.
const socketlayer_t* current_sockets = &system_sockets;

struct errortext_t {
    int code;
    const char* text;
};

// Searched from the top by number, so the order does not matter. It also holds texts for numbers
// that FromErrno does not produce.
constexpr errortext_t error_texts[] = {
    {0, "No error"},
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument (not bind)"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Net dropped connection or reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references, can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No Route to Host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc Quota Exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network SubSystem is unavailable"},
    {10092, "WINSOCK DLL Version out of range"},
    {10093, "Successful WSASTARTUP not yet performed"},
    {10101, "Graceful shutdown in progress"},
    {10102, "10102: No more results"},
    {10103, "10103: Call has been canceled"},
    {10104, "Procedure call table is invalid"},
    {10105, "Service provider is invalid"},
    {10106, "Service provider failed to initialize"},
    {10107, "System call failure"},
    {10108, "Service not found"},
    {10109, "Class type not found"},
    {10110, "10110: No more results"},
    {10111, "10111: Call was canceled"},
    {10112, "Database query was refused"},
    {11001, "Authoritative answer: Host not found"},
    {11002, "Non-Authoritative: Host not found or SERVERFAIL"},
    {11003, "Non-Recoverable errors, FORMERR, REFUSED, NOTIMP"},
    {11004, "Valid name, no data record of requested type"},
};

}  // namespace

const socketlayer_t* Sys_Sockets() {
    return current_sockets;
}

// Only the pointer is kept, so the table must live as long as it is in use. Open handles are not
// carried over: one from the previous layer would be passed to the new one's functions.
void Sys_SetSockets(const socketlayer_t* layer) {
    current_sockets = layer ? layer : &system_sockets;
}

bool Sys_ParseIPv4(const char* text, uint8_t ip[4]) {
    in_addr address{};
    if (inet_aton(text, &address) == 0) return false;
    std::memcpy(ip, &address, 4);
    return true;
}

const char* Sys_SocketErrorText(int code) {
    for (const errortext_t& row : error_texts) {
        if (row.code == code) return row.text;
    }
    // Shared by all unknown numbers, so the next unknown one overwrites the text returned earlier;
    // texts from the table stay valid. Code 12345 gives "Unknown WSAE error (12345)".
    static char unknown[64];
    std::snprintf(unknown, sizeof unknown, "Unknown WSAE error (%d)", code);
    return unknown;
}
