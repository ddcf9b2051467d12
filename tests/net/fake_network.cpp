/*
 * Stands in for the platform's clock and socket layer, so network code runs on in-memory queues
 * and a time the test sets. Constructing a FakeNetwork points the file-wide pointer at it and
 * installs Now and the function table. A sent datagram is then logged, matched to a bound socket
 * and queued there by Deliver, and ReceiveFrom takes it off the front. Handles are indexes into
 * the network's socket list. Calls that fail through Fail leave their code for LastError, and
 * success does not clear it.
 */
#include "fake_network.h"

#include <cstring>

#include "platform/clock.h"

namespace {

FakeNetwork* network = nullptr;
int last_error = 0;

// The flag stops recursion when the hook itself runs code that reads the clock. The time is read
// after the hook, so an Advance made there shows in this same reading.
double Now() {
    static bool inside = false;
    if (network->on_clock && !inside) {
        inside = true;
        network->on_clock();
        inside = false;
    }
    return network->now;
}

int Fail(int error) {
    last_error = error;
    return -1;
}

bool SameAddress(const netaddr_t& a, const netaddr_t& b) {
    return std::memcmp(a.ip, b.ip, 4) == 0 && a.port == b.port;
}

// Closed sockets stay in the list, so a handle is never given out twice and an old one yields null
// here, not another socket.
FakeSocket* Socket(syssocket_t handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= network->sockets.size()) return nullptr;
    FakeSocket* socket = &network->sockets[static_cast<size_t>(handle)];
    return socket->open ? socket : nullptr;
}

FakeSocket* BoundTo(const netaddr_t& to) {
    for (FakeSocket& socket : network->sockets) {
        if (!socket.open || socket.bound.port != to.port) continue;
        const uint8_t any[4] = {0, 0, 0, 0};
        if (std::memcmp(socket.bound.ip, to.ip, 4) == 0 || std::memcmp(socket.bound.ip, any, 4) == 0) return &socket;
    }
    return nullptr;
}

void Deliver(FakeSocket* socket, FakeDatagram datagram) {
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Draws run from 0 up to but not including 1, so a chance of 0 never triggers and a chance of
    // 1 always does.
    if (chance(network->random) < network->loss) return;
    const int copies = chance(network->random) < network->duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (!socket->queue.empty() && chance(network->random) < network->reorder) {
            // The new datagram goes in front of at least one queued before it: with 3 in the queue
            // it lands at 0, 1 or 2. An empty queue has no such position, hence the check before
            // the draw.
            std::uniform_int_distribution<size_t> where(0, socket->queue.size() - 1);
            socket->queue.insert(socket->queue.begin() + static_cast<long>(where(network->random)), datagram);
        } else {
            socket->queue.push_back(datagram);
        }
    }
}

syssocket_t Open(const uint8_t ip[4], int port, bool reuse, const char* device) {
    netaddr_t address{};
    address.family = NETADDR_INET;
    std::memcpy(address.ip, ip, 4);
    // Port 0 takes the next number of a running counter that starts at 40000.
    address.port = static_cast<uint16_t>(port ? port : network->next_port++);
    for (const FakeSocket& socket : network->sockets) {
        if (socket.open && SameAddress(socket.bound, address) && !(reuse && socket.reuse))
            return Fail(SOCKERR_ADDRINUSE);
    }
    FakeSocket socket;
    socket.open = true;
    socket.bound = address;
    socket.reuse = reuse;
    socket.device = device ? device : "";
    network->sockets.push_back(socket);
    return static_cast<syssocket_t>(network->sockets.size() - 1);
}

int Close(syssocket_t handle) {
    FakeSocket* socket = Socket(handle);
    if (!socket) return Fail(10009);
    socket->open = false;
    socket->queue.clear();
    return 0;
}

int SendTo(syssocket_t handle, const uint8_t* data, int length, const netaddr_t* to) {
    FakeSocket* socket = Socket(handle);
    if (!socket) return Fail(10009);
    std::vector<uint8_t> bytes(data, data + length);
    network->sent.push_back({socket->bound, *to, bytes});
    netaddr_t from = socket->bound;
    if (from.ip[0] == 0) std::memcpy(from.ip, network->host_address, 4);
    if (FakeSocket* target = BoundTo(*to)) Deliver(target, {from, bytes});
    return length;
}

int ReceiveFrom(syssocket_t handle, uint8_t* buffer, int capacity, netaddr_t* from, bool peek) {
    FakeSocket* socket = Socket(handle);
    if (!socket) return Fail(10009);
    // Datagrams larger than the buffer are discarded whole, even when only peeking.
    while (!socket->queue.empty() && static_cast<int>(socket->queue.front().bytes.size()) > capacity)
        socket->queue.pop_front();
    if (socket->queue.empty()) return Fail(SOCKERR_WOULDBLOCK);
    const FakeDatagram datagram = socket->queue.front();
    if (!peek) socket->queue.pop_front();
    if (!datagram.bytes.empty()) std::memcpy(buffer, datagram.bytes.data(), datagram.bytes.size());
    if (from) *from = datagram.from;
    return static_cast<int>(datagram.bytes.size());
}

// Nothing arrives while the program waits, so waiting is only time passing.
int WaitReadable(syssocket_t handle, int milliseconds) {
    FakeSocket* socket = Socket(handle);
    if (!socket) return Fail(10009);
    if (!socket->queue.empty()) return 1;
    network->now += milliseconds / 1000.0;
    return 0;
}

int EnableBroadcast(syssocket_t handle) {
    FakeSocket* socket = Socket(handle);
    if (!socket) return Fail(10009);
    socket->broadcast = true;
    return 0;
}

int LocalAddress(syssocket_t handle, netaddr_t* out) {
    FakeSocket* socket = Socket(handle);
    if (!socket) return Fail(10009);
    *out = socket->bound;
    return 0;
}

int HostName(char* out, size_t size) {
    std::strncpy(out, network->host_name.c_str(), size - 1);
    out[size - 1] = 0;
    return 0;
}

int ResolveName(const char* name, uint8_t ip[4]) {
    if (network->host_name == name) {
        std::memcpy(ip, network->host_address, 4);
        return 0;
    }
    if (std::strcmp(name, "server.test") == 0) {
        const uint8_t address[4] = {10, 1, 2, 3};
        std::memcpy(ip, address, 4);
        return 0;
    }
    return Fail(SOCKERR_HOSTNOTFOUND);
}

int ReverseName(const netaddr_t*, char*, size_t) {
    return Fail(SOCKERR_HOSTNOTFOUND);
}

int InterfaceAddresses(uint8_t (*)[4], int) {
    return 0;
}

// Every 127.x address belongs to "lo".
int InterfaceOf(const uint8_t* ip, char* out, size_t size) {
    if (ip[0] != 127) return -1;
    std::strncpy(out, "lo", size);
    return 0;
}

int LastError() {
    return last_error;
}

const socketlayer_t fake_sockets = {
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

}  // namespace

FakeNetwork::FakeNetwork() {
    // The installed functions use this pointer unchecked, so it is set before they go in and
    // cleared after they are taken out.
    network = this;
    Sys_SetClock(Now);
    Sys_SetSockets(&fake_sockets);
}

FakeNetwork::~FakeNetwork() {
    Sys_SetSockets(nullptr);
    Sys_SetClock(nullptr);
    network = nullptr;
}

void FakeNetwork::Inject(const netaddr_t& from, const netaddr_t& to, std::vector<uint8_t> bytes) {
    // Goes straight to the queue, neither logged as sent nor subject to loss, duplication and
    // reordering. Without a matching socket it vanishes.
    if (FakeSocket* target = BoundTo(to)) target->queue.push_back({from, std::move(bytes)});
}

netaddr_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int port) {
    netaddr_t address{};
    address.family = NETADDR_INET;
    address.ip[0] = a;
    address.ip[1] = b;
    address.ip[2] = c;
    address.ip[3] = d;
    address.port = static_cast<uint16_t>(port);
    return address;
}

uint32_t FirstWord(const std::vector<uint8_t>& bytes) {
    // Fewer than 4 bytes read as 0. The bytes 80 00 00 13 give 0x80000013.
    if (bytes.size() < 4) return 0;
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}
