/*
 * Starts the network code for a test and offers helpers for messages, ready-made connections and
 * isolated runs. The fixture's constructor builds a command line and calls NET_Init, and its
 * destructor calls NET_Shutdown. The connection helpers skip the handshake: open the client first,
 * then pass it to AcceptOnServer.
 */
#include "net_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/command_line.h"
#include "core/host_state.h"
#include "core/message.h"
#include "net/control.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net/udp.h"

NetFixture::NetFixture(std::vector<std::string> arguments, bool dedicated, bool system_sockets) {
    if (system_sockets) Sys_SetSockets(nullptr);
    argv_storage = {"halvern"};
    argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
    // These pointers refer into argv_storage, so it must be complete before they are taken.
    for (const std::string& argument : argv_storage) argv.push_back(argument.c_str());
    COM_InitCommandLine(static_cast<int>(argv.size()), argv.data());
    host_dedicated = dedicated;
    NET_Init();
    core.Output();
}

NetFixture::~NetFixture() {
    NET_Shutdown();
}

TestMessage::TestMessage(int size, int seed) : bytes(static_cast<size_t>(size)) {
    // Values wrap at 256: size 8 with seed 250 gives 250 to 255, then 0 and 1.
    for (int i = 0; i < size; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i + seed);
    sb = {false, false, bytes.data(), size, size};
}

std::vector<uint8_t> Received() {
    return std::vector<uint8_t>(net_message.data, net_message.data + net_message.cursize);
}

ksocket_t* OpenClientConnection(const netaddr_t& server) {
    net_current_driver = NETDRIVER_DATAGRAM;
    ksocket_t* sock = NET_NewKSocket();
    sock->lanDriver = LANDRIVER_UDP;
    sock->socket = WINS_OpenSocket(0);
    sock->address = server;
    return sock;
}

ksocket_t* AcceptOnServer(const ksocket_t* client) {
    landriver_t& lan = lan_driver_table[LANDRIVER_UDP];
    netaddr_t from{};
    lan.GetSocketAddr(client->socket, &from);
    return Datagram_NewServerConnection(LANDRIVER_UDP, lan.listenSocket, &from, false);
}

bool InChild(const std::function<bool()>& body) {
    const pid_t child = fork();
    // _Exit skips the exit handlers and static destructors inherited from the parent. A child
    // killed by a signal counts as failed.
    if (child == 0) std::_Exit(body() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
