// The datagram driver's cost over the machine's UDP sockets on 127.0.0.1: an unreliable 1 KiB message sent and
// received through the driver should cost at most 1.3 times a bare sendto and recvfrom in the same run, and a
// connect handshake waiting for a silent server should use under 5% of a core.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench_core.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/message.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net/udp.h"
#include "scaling.h"

namespace {

constexpr int MESSAGES = 20000;
constexpr int SIZE = 1024;

void Discard(const char*) {}

// The baseline: one datagram at a time from a to b, with the next sent only once the last has
// arrived, the same pattern as in DriverCost.
double BareCost() {
    const int a = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const int b = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose, so both binds can use the same address and still get
    // different ports. The getsockname below then puts b's real port into the address that a sends
    // to.
    bind(a, reinterpret_cast<sockaddr*>(&address), sizeof address);
    bind(b, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(b, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<uint8_t> data(SIZE + 8, 1), buffer(32008);
    const double cost = NanosPerOperation(MESSAGES, [&] {
        for (int i = 0; i < MESSAGES; i++) {
            sendto(a, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // The sockets do not block, so an empty queue gives a negative result and the loop
            // polls again.
            while (recvfrom(b, buffer.data(), buffer.size(), 0, nullptr, nullptr) < 0) {
            }
        }
    });
    close(a);
    close(b);
    return cost;
}

// Builds both ends of a connection by hand, without a handshake: the client on a socket of its
// own, the server on the driver's listening socket. Each end's address is that of the other's
// socket, so both must be open before the addresses are read.
double DriverCost() {
    net_current_driver = NETDRIVER_DATAGRAM;
    landriver_t& lan = lan_driver_table[LANDRIVER_UDP];
    ksocket_t* client = NET_NewKSocket();
    client->lanDriver = LANDRIVER_UDP;
    client->socket = WINS_OpenSocket(0);
    lan.GetSocketAddr(lan.listenSocket, &client->address);
    ksocket_t* server = NET_NewKSocket();
    server->lanDriver = LANDRIVER_UDP;
    server->virtualConnection = true;
    server->socket = lan.listenSocket;
    lan.GetSocketAddr(client->socket, &server->address);

    std::vector<uint8_t> data(SIZE, 1);
    sizebuf_t message = {false, false, data.data(), SIZE, SIZE};
    int received = 0;
    const double cost = NanosPerOperation(MESSAGES, [&] {
        for (int i = 0; i < MESSAGES; i++) {
            NET_SendUnreliableMessage(client, &message);
            // Polls until the message turns up for the server end, so that one round is one send
            // and one receipt.
            while (NET_GetAnyMessage() != server) {
            }
            received++;
        }
    });
    if (received == 0) std::printf("nothing received\n");
    NET_Close(client);
    NET_Close(server);
    return cost;
}

// The share of one core that a handshake with a server that never answers uses over its 7.5 s.
double HandshakeCpuShare(const std::string& silent_port) {
    // std::clock counts the processor time of the whole process and steady_clock the time that
    // passed. Using 0.375 s of processor over 7.5 s gives 0.05, which main reports as 5%.
    const std::clock_t cpu_start = std::clock();
    const auto start = std::chrono::steady_clock::now();
    char reason[32] = "";
    net_current_driver = NETDRIVER_DATAGRAM;
    // The result is not looked at, as only the cost of waiting matters here.
    Datagram_Connect(("127.0.0.1:" + silent_port).c_str(), reason);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    return cpu / wall;
}

}  // namespace

int main() {
    StartBenchCore(64, 16);
    Con_BeginRedirect(Discard);
    // Ports run from 20000 to 39999 and follow the process id, so that runs side by side mostly
    // differ. Process 12345 gets 32345, and the silent server below is the next one, 32346.
    const std::string port = std::to_string(20000 + getpid() % 20000);
    const char* argv[] = {"net_bench", "-ip", "127.0.0.1", "-port", port.c_str(), "-listen"};
    COM_InitCommandLine(6, argv);
    NET_Init();

    const double bare = BareCost();
    const double driver = DriverCost();
    const double ratio = driver / bare;
    const double share = HandshakeCpuShare(std::to_string(20000 + (getpid() + 1) % 20000));
    NET_Shutdown();
    Con_EndRedirect();

    // Both figures are reported even when the first misses its target, because &= does not
    // short-circuit.
    bool met = ReportTarget("unreliable 1 KiB, driver against bare sockets", ratio, TARGET_AT_MOST, 1.3, "x");
    met &= ReportTarget("core used while a handshake waits", share * 100, TARGET_BELOW, 5, "%");
    return met ? 0 : 1;
}
