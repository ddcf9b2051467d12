// The whole road over the machine's own UDP sockets on 127.0.0.1: connect handshake, then reliable and unreliable
// messages both ways. A small acceptor stands in for the server's connection control.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/message.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/hooks.h"
#include "net/net.h"
#include "net_fixture.h"

namespace {

ksocket_t* accepted = nullptr;

// Accepts every CTRL_CONNECT with a virtual connection on the listen socket, as the server does.
void Accept(int landriver, syssocket_t listen, const netaddr_t* from, const uint8_t* data, int length) {
    if (length < 5 || data[4] != CTRL_CONNECT) return;
    landriver_t& lan = lan_driver_table[landriver];
    if (!Datagram_FindConnection(landriver, from))
        accepted = Datagram_NewServerConnection(landriver, listen, from, false);
    netaddr_t own{};
    lan.GetSocketAddr(listen, &own);
    uint8_t bytes[32];
    sizebuf_t reply = {false, false, bytes, sizeof bytes, 0};
    Control_Begin(&reply, CTRL_ACCEPT);
    MSG_WriteLong(&reply, lan.GetSocketPort(&own));
    Control_Finish(&reply);
    Datagram_SendControl(landriver, listen, from, &reply);
}

TEST(SystemSockets, AClientConnectsAndMessagesCrossBothWays) {
    const std::string port = std::to_string(20000 + getpid() % 20000);
    NetFixture net({"-ip", "127.0.0.1", "-port", port, "-listen"}, false, true);
    ASSERT_NE(lan_driver_table[LANDRIVER_UDP].listenSocket, -1);
    net_hooks.ControlPacket = Accept;
    // The server is served while the client waits in its handshake.
    net.network.on_clock = [&net] {
        net.network.Advance(0.001);
        NET_GetAnyMessage();
    };
    char reason[32] = "";
    // Straight to the datagram driver: a search first would broadcast beyond this machine.
    net_current_driver = NETDRIVER_DATAGRAM;
    ksocket_t* client = Datagram_Connect(("127.0.0.1:" + port).c_str(), reason);
    net.network.on_clock = nullptr;
    ASSERT_NE(client, nullptr) << reason;
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(client->address.port, std::stoi(port));

    TestMessage up(3000, 1), down(1800, 2), datagram(700, 3);
    ASSERT_EQ(NET_SendMessage(client, &up.sb), 1);
    ASSERT_EQ(NET_SendMessage(accepted, &down.sb), 1);
    ASSERT_EQ(NET_SendUnreliableMessage(client, &datagram.sb), 1);
    std::vector<std::vector<uint8_t>> at_server, at_client;
    for (int round = 0; round < 2000 && (at_server.size() < 2 || at_client.empty()); ++round) {
        net.network.Advance(0.001);
        while (NET_GetAnyMessage() == accepted) at_server.push_back(Received());
        if (NET_GetMessage(client) == 1) at_client.push_back(Received());
        usleep(500);
    }
    ASSERT_EQ(at_server.size(), 2u);
    EXPECT_EQ(at_server[0], datagram.bytes);  // the unreliable one overtakes the fragments
    EXPECT_EQ(at_server[1], up.bytes);
    ASSERT_EQ(at_client.size(), 1u);
    EXPECT_EQ(at_client[0], down.bytes);
}

}  // namespace
