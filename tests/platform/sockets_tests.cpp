#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/sockets.h"

namespace {

const uint8_t loopback[4] = {127, 0, 0, 1};

// Reads one datagram, waiting a little for the system to pass it on.
int Receive(syssocket_t socket, std::vector<uint8_t>& buffer, netaddr_t* from) {
    for (int tries = 0; tries < 200; ++tries) {
        const int got = Sys_Sockets()->ReceiveFrom(socket, buffer.data(), static_cast<int>(buffer.size()), from, false);
        // Only would-block is worth another try; LastError is read before any other socket call
        // can replace it.
        if (got >= 0 || Sys_Sockets()->LastError() != SOCKERR_WOULDBLOCK) return got;
        Sys_Sleep(1);
    }
    return -1;
}

TEST(Sockets, DatagramsTravelOverLoopbackAndOversizedOnesAreDiscarded) {
    const socketlayer_t& sockets = *Sys_Sockets();
    // Port 0 lets the system choose a free one, which LocalAddress then tells.
    const syssocket_t a = sockets.Open(loopback, 0, false, nullptr);
    const syssocket_t b = sockets.Open(loopback, 0, false, nullptr);
    ASSERT_NE(a, -1);
    ASSERT_NE(b, -1);
    netaddr_t a_address{}, b_address{};
    sockets.LocalAddress(a, &a_address);
    sockets.LocalAddress(b, &b_address);
    EXPECT_EQ(a_address.family, NETADDR_INET);
    EXPECT_NE(a_address.port, 0);

    std::vector<uint8_t> buffer(32008);
    EXPECT_EQ(sockets.ReceiveFrom(b, buffer.data(), 32008, nullptr, false), -1);
    EXPECT_EQ(sockets.LastError(), SOCKERR_WOULDBLOCK);

    const std::vector<uint8_t> huge(60000, 7);
    const std::vector<uint8_t> small = {1, 2, 3, 4, 5};
    // 60000 bytes fit a UDP datagram but not the 32008 byte buffer. The big one is dropped whole,
    // so the next result is the 5 byte one and not a cut-off 32008.
    ASSERT_EQ(sockets.SendTo(a, huge.data(), 60000, &b_address), 60000);
    ASSERT_EQ(sockets.SendTo(a, small.data(), 5, &b_address), 5);
    netaddr_t from{};
    ASSERT_EQ(Receive(b, buffer, &from), 5);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 5), small);
    EXPECT_EQ(from.port, a_address.port);
    EXPECT_EQ(from.ip[0], 127);
    sockets.Close(a);
    sockets.Close(b);
}

TEST(Sockets, ABusyPortFailsToBind) {
    const socketlayer_t& sockets = *Sys_Sockets();
    const syssocket_t first = sockets.Open(loopback, 0, false, nullptr);
    netaddr_t bound{};
    sockets.LocalAddress(first, &bound);
    // The port the system gave the first socket is certainly taken, so no fixed number is needed.
    EXPECT_EQ(sockets.Open(loopback, bound.port, false, nullptr), -1);
    EXPECT_EQ(sockets.LastError(), SOCKERR_ADDRINUSE);
    sockets.Close(first);
}

TEST(Sockets, DottedAddressesParse) {
    uint8_t ip[4];
    ASSERT_TRUE(Sys_ParseIPv4("127.0.0.2", ip));
    EXPECT_EQ(ip[0], 127);
    EXPECT_EQ(ip[3], 2);
    EXPECT_FALSE(Sys_ParseIPv4("300.1.x", ip));
}

}  // namespace
