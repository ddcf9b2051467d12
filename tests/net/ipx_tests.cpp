/*
 * Checks the IPX layer, which carries its packets as UDP datagrams over the fake network. An
 * address text holds network, node and socket number, and the node's last four bytes are the IPv4
 * address: 00007f000002 is 127.0.0.2. A socket number becomes a UDP port by flipping 0x4000, so
 * 26000, or 0x6590, travels on 0x2590, or 9616. Each packet starts with a four-byte sequence
 * number, which a write adds and a read removes. The layer runs only if its environment variable
 * is set before the network starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/message.h"
#include "net/drivers.h"
#include "net/ipx.h"
#include "net/net.h"
#include "net_fixture.h"
#include "platform/ipx.h"

namespace {

using Bytes = std::vector<uint8_t>;

netaddr_t IpxAddress(const char* text) {
    netaddr_t address{};
    EXPECT_EQ(WIPX_StringToAddr(text, &address), 0) << text;
    return address;
}

struct IpxVariable {
    IpxVariable() { setenv("HALVERN_IPX", "1", 1); }
    ~IpxVariable() { unsetenv("HALVERN_IPX"); }
};

// A network with the IPX layer on and UDP off.
struct IpxNet {
    // Declared first so that the variable is set before the fixture's constructor runs NET_Init,
    // and unset only after its destructor has shut the network down.
    IpxVariable variable;
    NetFixture net{{"-noudp"}};
};

TEST(Ipx, StaysOffWithoutTheVariable) {
    NetFixture net;
    EXPECT_FALSE(lan_driver_table[LANDRIVER_IPX].initialized);
    EXPECT_TRUE(lan_driver_table[LANDRIVER_UDP].initialized);
    const uint8_t any[4] = {0, 0, 0, 0};
    EXPECT_EQ(Sys_IpxOpen(any, 26000), -1);
    EXPECT_EQ(Sys_IpxLastError(), SOCKERR_AFNOSUPPORT);
}

TEST(Ipx, PacketsCarryASequencePrefixAndTravelAsUdp) {
    IpxNet ipx;
    ASSERT_TRUE(lan_driver_table[LANDRIVER_IPX].initialized);
    EXPECT_STREQ(my_ipx_address, "00000000:00007f000001");
    const syssocket_t control = lan_driver_table[LANDRIVER_IPX].controlSocket;
    const netaddr_t to = IpxAddress("00000000:00007f000002:26000");
    const Bytes data(100, 0x42);
    EXPECT_EQ(WIPX_Write(control, data.data(), 100, &to), 104);
    // The second write shows the prefix counting up from 0 to 1, stored low byte first.
    EXPECT_EQ(WIPX_Write(control, data.data(), 100, &to), 104);
    const auto& sent = ipx.net.network.sent;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes.size(), 104u);
    EXPECT_EQ(Bytes(sent[0].bytes.begin(), sent[0].bytes.begin() + 5), (Bytes{0, 0, 0, 0, 0x42}));
    EXPECT_EQ(Bytes(sent[1].bytes.begin(), sent[1].bytes.begin() + 4), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(sent[0].to.port, 9616);
    EXPECT_EQ(sent[0].to.ip[0], 127);
    EXPECT_EQ(sent[0].to.ip[3], 2);

    EXPECT_EQ(WIPX_Broadcast(control, data.data(), 3), 7);
    EXPECT_EQ(sent.back().to.ip[0], 255);
    EXPECT_EQ(sent.back().to.port, 26000 ^ 0x4000);

    // Network 1 is not the local network 0, so the write is refused.
    const netaddr_t foreign = IpxAddress("00000001:00007f000002:26000");
    // Takes away earlier output, so the comparison below sees only this error.
    ipx.net.core.Output();
    EXPECT_EQ(WIPX_Write(control, data.data(), 3, &foreign), -1);
    EXPECT_EQ(ipx.net.core.Output(), "WIPX_Write, sendto: Network is unreachable\n");
}

TEST(Ipx, ReadsDropThePrefixAndShortPacketsReadAsNothing) {
    IpxNet ipx;
    const syssocket_t control = lan_driver_table[LANDRIVER_IPX].controlSocket;
    const netaddr_t bound = ipx.net.network.sockets[0].bound;  // the control socket, the only one under -noudp
    ipx.net.network.Inject(Ipv4(127, 0, 0, 5, 9616), bound, {9, 9, 9, 9});
    ipx.net.network.Inject(Ipv4(127, 0, 0, 5, 9616), bound, {9, 9, 9, 9, 'a', 'b'});
    uint8_t buffer[64];
    netaddr_t from{};
    // Four bytes are all prefix, so this packet is used up and gives 0. The last read gives the
    // same 0 because the queue is empty.
    EXPECT_EQ(WIPX_Read(control, buffer, sizeof buffer, &from), 0);
    EXPECT_EQ(WIPX_Read(control, buffer, sizeof buffer, &from), 2);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_STREQ(WIPX_AddrToString(&from, false), "00000000:00007f000005:26000");
    // The masked form hides the node, and with it the IPv4 address, but keeps network and socket
    // number.
    EXPECT_STREQ(WIPX_AddrToString(&from, true), "00000000:????????????:26000");
    EXPECT_EQ(WIPX_Read(control, buffer, sizeof buffer, &from), 0);
}

TEST(Ipx, AddressTextsByLength) {
    IpxNet ipx;
    // Network and socket number may be left out and then become 0 and 26000. A final colon without
    // digits also means 26000, while a 13-digit node or a letter outside hex is refused.
    const struct {
        const char* text;
        const char* address;  // null: refused
    } cases[] = {
        {"00007f000002", "00000000:00007f000002:26000"},
        {"00007f0000021", nullptr},
        {"0000000a:00007f000002", "0000000a:00007f000002:26000"},
        {"0000000a:00007f000002:27001", "0000000a:00007f000002:27001"},
        {"0000000a:00007f000002:", "0000000a:00007f000002:26000"},
        {"0000000a:00007f00000g:1", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        netaddr_t address{};
        const int result = WIPX_GetAddrFromName(c.text, &address);
        if (!c.address) {
            EXPECT_EQ(result, -1) << c.text;
            continue;
        }
        EXPECT_EQ(result, 0) << c.text;
        EXPECT_STREQ(WIPX_AddrToString(&address, false), c.address) << c.text;
    }
}

TEST(Ipx, NetworksBeginningWithZeroAreNotCompared) {
    // Results are 0 for equal, 1 when just the socket number differs and -1 for another network or
    // node. Networks 00000001 and 00000002 both begin with a zero byte, so they pass as equal,
    // while 01000000 and 02000000 do not.
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"00000001:00007f000002:26000", "00000002:00007f000002:26000", 0},
        {"01000000:00007f000002:26000", "02000000:00007f000002:26000", -1},
        {"00000000:00007f000002:26000", "00000000:00007f000003:26000", -1},
        {"00000000:00007f000002:26000", "00000000:00007f000002:26001", 1},
    };
    for (const auto& c : cases) {
        const netaddr_t a = IpxAddress(c.a), b = IpxAddress(c.b);
        EXPECT_EQ(WIPX_AddrCompare(&a, &b), c.result) << c.a << " " << c.b;
    }
}

TEST(Ipx, EighteenHandlesAtMostAndADetachedOneIsHarmless) {
    IpxNet ipx;
    // Counts from 1 because the control socket already holds one handle.
    for (int i = 1; i < IPX_HANDLES; ++i) EXPECT_NE(WIPX_OpenSocket(0), -1) << i;
    ipx.net.core.Output();
    EXPECT_EQ(WIPX_OpenSocket(0), -1);
    EXPECT_EQ(ipx.net.core.Output(), "WIPX_OpenSocket: Out of free IPX handles.\n");

    uint8_t buffer[16];
    netaddr_t from{};
    const netaddr_t to = IpxAddress("00000000:00007f000002:26000");
    // The handles tried here are -1 and the first number past the table.
    EXPECT_EQ(WIPX_Read(-1, buffer, sizeof buffer, &from), 0);
    EXPECT_EQ(WIPX_Write(-1, buffer, 4, &to), -1);
    EXPECT_EQ(WIPX_CloseSocket(-1), 0);
    EXPECT_EQ(WIPX_Read(IPX_HANDLES, buffer, sizeof buffer, &from), 0);
}

TEST(Ipx, ReservedSocketNumbersDoNotBind) {
    IpxNet ipx;
    const uint8_t any[4] = {0, 0, 0, 0};
    // Flipping 0x4000 would put 16384 to 17407 on UDP ports 0 to 1023. 17408 is the first past
    // them and becomes 1024.
    for (int number : {16384, 16999, 17407}) EXPECT_EQ(Sys_IpxOpen(any, number), -1) << number;
    const syssocket_t fine = Sys_IpxOpen(any, 17408);
    EXPECT_NE(fine, -1);
    Sys_IpxClose(fine);
}

TEST(Ipx, AReliableMessageCrossesTheIpxDriver) {
    IpxVariable variable;
    NetFixture net({"-noudp", "-listen"});
    net_current_driver = NETDRIVER_DATAGRAM;
    landriver_t& lan = lan_driver_table[LANDRIVER_IPX];
    ksocket_t* client = NET_NewKSocket();
    client->lanDriver = LANDRIVER_IPX;
    client->socket = WIPX_OpenSocket(0);
    client->address = IpxAddress("00000000:00007f000001:26000");
    ksocket_t* server = NET_NewKSocket();
    server->lanDriver = LANDRIVER_IPX;
    server->virtualConnection = true;
    server->socket = lan.listenSocket;
    // No handshake runs here, so the server record is given the client's address by hand.
    lan.GetSocketAddr(client->socket, &server->address);

    TestMessage message(1500);
    ASSERT_EQ(NET_SendMessage(client, &message.sb), 1);
    // After the four prefix bytes comes the datagram head. Its length, 0x0408, is 1032 bytes, so
    // the 1500-byte message takes more than one packet.
    EXPECT_EQ(Bytes(net.network.sent[0].bytes.begin(), net.network.sent[0].bytes.begin() + 8),
              (Bytes{0, 0, 0, 0, 0x00, 0x01, 0x04, 0x08}));
    ksocket_t* delivered = nullptr;
    // Reading at both ends in turn lets each handle what the other sent. The limit of three rounds
    // makes a lost message fail the test instead of hanging it.
    for (int round = 0; round < 3 && !delivered; ++round) {
        delivered = NET_GetAnyMessage();
        NET_GetMessage(client);
    }
    EXPECT_EQ(delivered, server);
    EXPECT_EQ(Received(), message.bytes);
}

}  // namespace
