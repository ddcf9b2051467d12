/*
 * Checks the IPv4 side of the network layer: reading, printing and comparing addresses, the rule
 * of one broadcasting socket, the -ip option, a busy port and error texts. Where a network is
 * needed, a NetFixture supplies fake sockets whose state is inspected after the calls. Cases that
 * may end in SysError while starting or listening run through InChild, and their lambda returns
 * whether the outcome was the expected one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/host_state.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net/udp.h"
#include "net_fixture.h"

namespace {

// Returns a std::string so that EXPECT_EQ compares the text and not a pointer.
std::string AddressText(const netaddr_t& address) {
    return WINS_AddrToString(&address, false);
}

TEST(Udp, AddressTextsAreReadRelativeToOurOwnAddress) {
    NetFixture net;
    net.network.host_address[0] = 192;
    net.network.host_address[1] = 168;
    net.network.host_address[2] = 1;
    net.network.host_address[3] = 10;
    // The fixture has already started the network, so the changed host address has to be read
    // again before it can complete short texts.
    WINIPV4_GetLocalAddress();
    const struct {
        const char* text;
        const char* address;  // null: refused
    } cases[] = {
        {"5", "192.168.1.5:26000"},
        {"1.5:27001", "192.168.1.5:27001"},
        {"10.0.0.1", "10.0.0.1:26000"},
        {"1.2.3.4.5", "2.3.4.5:26000"},
        {"1000.1", nullptr},
        {"256.1", nullptr},
        {"1.2x", nullptr},
        {"server.test", "10.1.2.3:26000"},
        {"server.test:27500", "10.1.2.3:27500"},
        {"fe80::1", nullptr},
        {"nowhere.test", nullptr},
    };
    for (const auto& c : cases) {
        netaddr_t address{};
        const int result = WINS_GetAddrFromName(c.text, &address);
        if (!c.address) {
            EXPECT_EQ(result, -1) << c.text;
            continue;
        }
        EXPECT_EQ(result, 0) << c.text;
        EXPECT_EQ(AddressText(address), c.address) << c.text;
    }
}

TEST(Udp, AddressesCompareByHostThenPort) {
    const netaddr_t a = Ipv4(10, 0, 0, 1, 26000);
    const struct {
        netaddr_t other;
        int result;
    } cases[] = {
        {Ipv4(10, 0, 0, 1, 26000), 0},
        {Ipv4(10, 0, 0, 1, 26001), 1},
        {Ipv4(10, 0, 0, 2, 26000), -1},
    };
    // The sign tells what differs: 1 means the same host on another port, -1 another host.
    for (const auto& c : cases) EXPECT_EQ(WINS_AddrCompare(&a, &c.other), c.result);

    const netaddr_t shown = Ipv4(192, 168, 1, 5, 26000);
    EXPECT_STREQ(WINS_AddrToString(&shown, true), "192.168.1.0/24");
    EXPECT_STREQ(WINS_AddrToString(&shown, false), "192.168.1.5:26000");

    netaddr_t read{};
    EXPECT_EQ(WINS_StringToAddr("1.2.3.4:5", &read), 0);
    EXPECT_EQ(AddressText(read), "1.2.3.4:5");
    // Here numbers fill from the left and the rest becomes zero, unlike WINS_GetAddrFromName; the
    // port 5 left in read by the call before must go too.
    EXPECT_EQ(WINS_StringToAddr("7.8", &read), 0);
    EXPECT_EQ(AddressText(read), "7.8.0.0:0");
    EXPECT_EQ(WINS_StringToAddr("anywhere", &read), -1);
}

TEST(Udp, OnlyOneSocketMayBroadcast) {
    NetFixture net;
    const uint8_t query[] = {1, 2, 3};
    const syssocket_t control = lan_driver_table[LANDRIVER_UDP].controlSocket;
    EXPECT_EQ(WINS_Broadcast(control, query, 3), 3);
    // The first broadcast ties broadcasting to this socket, so repeating it is fine and only
    // another socket is fatal.
    EXPECT_EQ(WINS_Broadcast(control, query, 3), 3);
    EXPECT_EQ(AddressText(net.network.sent.back().to), "255.255.255.255:26000");
    const syssocket_t other = WINS_OpenSocket(0);
    try {
        WINS_Broadcast(other, query, 3);
        FAIL();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Attempted to use multiple broadcasts sockets");
    }
}

TEST(Udp, TheIpOptionFixesTheAddressOrStopsTheProgram) {
    const struct {
        std::vector<std::string> arguments;
        const char* fatal;
    } cases[] = {
        {{"-ip"}, "NET_Init: you must specify an IP address after -ip"},
        {{"-ip", "300.1.x"}, "300.1.x is not a valid IP address"},
        {{"-ip", "127.0.0.5"}, nullptr},
    };
    for (const auto& c : cases) {
        // A constructor that throws never gets its destructor run, so a failed NetFixture could
        // leave the network half started; the child process keeps that from the next case.
        EXPECT_TRUE(InChild([&] {
            try {
                NetFixture net(c.arguments);
                netaddr_t bound{};
                Sys_Sockets()->LocalAddress(lan_driver_table[LANDRIVER_UDP].controlSocket, &bound);
                return !c.fatal && AddressText(bound).starts_with("127.0.0.5:") &&
                       std::string(my_ipv4_address) == "127.0.0.5";
            } catch (const SysError& error) {
                // c.fatal is tested first because comparing a std::string with a null pointer is
                // undefined.
                return c.fatal && std::string(error.what()) == c.fatal;
            }
        })) << c.arguments.size();
    }
}

TEST(Udp, ABusyPortLeavesAClientWarnedAndADedicatedServerStopped) {
    const struct { bool dedicated; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        EXPECT_TRUE(InChild([&] {
            NetFixture net;
            const uint8_t any[4] = {0, 0, 0, 0};
            // Taken after the fixture is up and before "listen 1", so that the listen socket is
            // the one that fails to bind.
            Sys_Sockets()->Open(any, 26000, false, nullptr);  // someone else holds the port
            // Set after start-up, so both cases start alike; from here the same failure prints two
            // warnings for a client and throws SysError for a dedicated server.
            host_dedicated = c.dedicated;
            try {
                const std::string printed = net.Run("listen 1\n");
                return !c.dedicated && printed ==
                                           "\x02Warning: Unable to bind to 0.0.0.0:26000 (Address already in use)\n"
                                           "\x02Warning: Unable to open any listening sockets\n";
            } catch (const SysError& error) {
                return c.dedicated && std::string(error.what()) == "Unable to open any listening sockets\n";
            }
        })) << c.dedicated;
    }
}

TEST(Udp, ErrorNumbersHaveTheirTexts) {
    EXPECT_STREQ(Sys_SocketErrorText(10035), "Operation would block");
    EXPECT_STREQ(Sys_SocketErrorText(11004), "Valid name, no data record of requested type");
    EXPECT_STREQ(Sys_SocketErrorText(4242), "Unknown WSAE error (4242)");
}

}  // namespace

namespace {

// A socket bound to the -ip address hears no broadcasts, so listening adds one that does, on that interface.
TEST(Udp, WithAFixedAddressBroadcastsAreHeardBesideTheListenSocket) {
    NetFixture net({"-ip", "127.0.0.2", "-listen"});
    const FakeSocket* listener = nullptr;
    for (const FakeSocket& socket : net.network.sockets) {
        if (socket.open && socket.bound.ip[0] == 255) listener = &socket;
    }
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->bound.port, 26000);
    EXPECT_TRUE(listener->reuse);
    EXPECT_EQ(listener->device, "lo");

    // What the listener hears is read through the listen socket, and replies leave by the listen socket.
    net.network.Inject(Ipv4(127, 0, 0, 3, 40000), Ipv4(255, 255, 255, 255, 26000), {1, 2, 3, 4, 5});
    uint8_t buffer[16];
    netaddr_t from{};
    const syssocket_t listen = lan_driver_table[LANDRIVER_UDP].listenSocket;
    EXPECT_EQ(WINS_Read(listen, buffer, sizeof buffer, &from), 5);
    EXPECT_STREQ(WINS_AddrToString(&from, false), "127.0.0.3:40000");
    // An empty queue reads as 0 and not as an error.
    EXPECT_EQ(WINS_Read(listen, buffer, sizeof buffer, &from), 0);

    // Stopping must close the broadcast socket too, not only the listen socket.
    net.Run("listen 0\n");
    for (const FakeSocket& socket : net.network.sockets) EXPECT_FALSE(socket.open && socket.bound.ip[0] == 255);
}

}  // namespace
