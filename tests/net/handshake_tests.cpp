/*
 * Drives Datagram_Connect through its handshake against a scripted peer and checks the packets
 * sent, the text printed, the reason returned and the sockets left open. No server runs: a hook on
 * the fake clock goes through the log of sent datagrams and injects replies whenever the waiting
 * code reads the time. Without replies, waiting on an empty socket moves the fake clock, so
 * timeouts of several seconds cost no real time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

const netaddr_t server = Ipv4(127, 0, 0, 9, 26000);

Bytes Text(const char* text) {
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), text, text + std::strlen(text));
    return bytes;
}

// Closed sockets stay in the list, so its size alone would not show a leak.
size_t OpenSockets(const FakeNetwork& network) {
    size_t count = 0;
    for (const FakeSocket& socket : network.sockets) count += socket.open;
    return count;
}

// A server that answers each connect request with `reply` (and nothing else).
void AnswerConnects(NetFixture& net, Bytes reply) {
    // The hook keeps its own copy of this counter between clock readings, so each logged datagram
    // is looked at once and each request gets one reply.
    size_t answered = 0;
    net.network.on_clock = [&net, reply, answered]() mutable {
        for (; answered < net.network.sent.size(); ++answered) {
            const FakeNetwork::Sent& sent = net.network.sent[answered];
            // Lets through connect requests, with 0x80 first and 1 as the fifth byte. Challenge
            // requests are text and begin with 0xFF.
            if (sent.to.port != server.port || sent.bytes.size() < 5 || sent.bytes[0] != 0x80 || sent.bytes[4] != 1)
                continue;
            netaddr_t client = sent.from;
            client.ip[0] = 127, client.ip[3] = 1;
            net.network.Inject(server, client, reply);
        }
    };
}

TEST(Handshake, ASilentServerIsTriedThreeTimes) {
    NetFixture net;
    const size_t sockets = OpenSockets(net.network);
    char reason[32] = "unchanged";
    const double start = net.network.now;
    EXPECT_EQ(Datagram_Connect("127.0.0.9", reason), nullptr);
    // Three attempts share the 7.5 seconds, 2.5 each on average.
    EXPECT_NEAR(net.network.now - start, 7.5, 0.01);
    EXPECT_EQ(net.core.Output(), "trying...\nstill trying...\nstill trying...\nstill trying...\nNo Response\n");
    EXPECT_STREQ(reason, "No Response");
    EXPECT_EQ(OpenSockets(net.network), sockets);
    EXPECT_EQ(net_active_list, nullptr);

    // Each attempt is a connect request with the angle option, then a challenge request.
    ASSERT_EQ(net.network.sent.size(), 6u);
    // The fourth byte is the length of the whole datagram, 0x13 or 19 bytes.
    EXPECT_EQ(net.network.sent[0].bytes, (Bytes{0x80, 0x00, 0x00, 0x13, 0x01, 'K', 'O', 'R', 'V', 'A', 0x00, 0x03, 0x01,
                                                0x22, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(net.network.sent[1].bytes, Text("getchallenge\n"));
}

TEST(Handshake, TheServersReplyDecides) {
    // The port comes from the reply's sixth and seventh bytes, low byte first: 91 65 is 0x6591, or
    // 26001. With zeros there, or with the text reply, the connection keeps port 26000.
    const struct {
        Bytes reply;
        bool accepted;
        bool angle_hack;
        int port;
        const char* reason;
        const char* printed;
    } cases[] = {
        {{0x80, 0x00, 0x00, 0x0C, 0x81, 0x91, 0x65, 0x00, 0x00, 0x01, 0x1E, 0x00}, true, true, 26001, "", ""},
        {{0x80, 0x00, 0x00, 0x09, 0x81, 0x00, 0x00, 0x00, 0x00}, true, false, 26000, "", ""},
        {{0x80, 0x00, 0x00, 0x0C, 0x81, 0x91, 0x65, 0x00, 0x00, 0x01, 0x1E, 0x01},
         false,
         false,
         0,
         "Server is incompatible",
         "Server is incompatible\n"},
        {{0x80, 0x00, 0x00, 0x16, 0x82, 'S', 'e', 'r', 'v', 'e',  'r',
          ' ',  'i',  's',  ' ',  'f',  'u', 'l', 'l', '.', '\n', 0x00},
         false,
         false,
         0,
         "Server is full.\n",
         "Server is full.\n\n"},
        {{0x80, 0x00, 0x00, 0x05, 0x83}, false, false, 0, "Bad Response", "Bad Response\n"},
        {Text("accept"), true, false, 26000, "", ""},
    };
    for (const auto& c : cases) {
        // Each case runs in a forked child, so state it leaves behind cannot affect the next.
        // Failures recorded in the child do not reach the parent's test result, so they go back as
        // the return value.
        EXPECT_TRUE(InChild([&] {
            NetFixture net;
            AnswerConnects(net, c.reply);
            char reason[32] = "";
            ksocket_t* sock = Datagram_Connect("127.0.0.9", reason);
            net.network.on_clock = nullptr;
            const std::string printed = net.core.Output();
            const std::string expected =
                std::string("trying...\n") + (c.accepted ? "Connection accepted\n" : c.printed);
            EXPECT_EQ(printed, expected);
            EXPECT_STREQ(reason, c.reason);
            if (!c.accepted) {
                EXPECT_EQ(sock, nullptr);
                EXPECT_EQ(net_active_list, nullptr);
            } else if (sock) {
                EXPECT_EQ(sock->angleHack, c.angle_hack);
                EXPECT_EQ(sock->address.port, c.port);
                EXPECT_EQ(std::string(sock->addressText), "127.0.0.9:" + std::to_string(c.port));
            } else {
                ADD_FAILURE() << "no connection";
            }
            return !::testing::Test::HasFailure();
        })) << c.reason;
    }
}

TEST(Handshake, AChallengeIsAnsweredWithTheTextConnect) {
    NetFixture net;
    AnswerConnects(net, Text("challenge 8675309"));
    char reason[32] = "";
    Datagram_Connect("127.0.0.9", reason);
    net.network.on_clock = nullptr;
    // Entries 0 and 1 are the connect and getchallenge requests. The answer to the challenge
    // follows and repeats its number.
    ASSERT_GE(net.network.sent.size(), 3u);
    EXPECT_EQ(net.network.sent[2].bytes,
              Text("connect\\protocol\\umbrafield 3\\protocols\\TVK OMBR RX7 ODESTRACWL3 KORVA\\challenge\\8675309"));
}

TEST(Handshake, StrayPacketsCannotHoldTheCaller) {
    NetFixture net;
    net.network.on_clock = [&net] {
        // The noise keeps the queues filled, so waiting returns at once and moves no time. Without
        // this step the clock would stand still and the timeout would never come.
        net.network.Advance(0.01);
        for (const FakeSocket& socket : net.network.sockets) {
            if (!socket.open || socket.bound.port == 0) continue;
            netaddr_t to = socket.bound;
            to.ip[0] = 127, to.ip[3] = 1;
            net.network.Inject(Ipv4(127, 0, 0, 66, 1234), to, Text("noise"));
        }
    };
    char reason[32] = "";
    EXPECT_EQ(Datagram_Connect("127.0.0.9", reason), nullptr);
    net.network.on_clock = nullptr;
    EXPECT_STREQ(reason, "No Response");
    const std::string printed = net.core.Output();
    EXPECT_NE(printed.find("wrong reply address\nExpected: 127.0.0.9:26000 | 0200"), std::string::npos);
}

TEST(Handshake, WithoutAFreeRecordTheSocketIsClosedOnce) {
    NetFixture net;
    // A client count of 4 makes the connect fail for want of a record. Unlike a timeout, this
    // leaves the reason empty.
    net_client_count = 4;
    const size_t sockets = OpenSockets(net.network);
    char reason[32] = "";
    EXPECT_EQ(Datagram_Connect("127.0.0.9", reason), nullptr);
    EXPECT_EQ(OpenSockets(net.network), sockets);
    EXPECT_STREQ(reason, "");
}

TEST(Handshake, AnUnknownHostIsReported) {
    NetFixture net;
    // The fake network resolves only its own host name and server.test.
    EXPECT_EQ(Datagram_Connect("nowhere.test", {}), nullptr);
    EXPECT_EQ(net.core.Output(), "Could not resolve nowhere.test\n");
}

}  // namespace
