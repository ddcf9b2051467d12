/*
 * Tests the datagram driver's helpers and console commands by looking at the raw packets it sends
 * and injecting hand-made replies. A command such as test or test2 sends its questions at once;
 * the test then finds the asking socket with LastSender, injects an answer built by ControlPacket,
 * advances the clock and calls NET_Poll to have it read. Printed text is compared through Output,
 * which also empties it. A last test feeds reproducible noise to searches and queries while they
 * are running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/cmd.h"
#include "core/cvar.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(DatagramDriver, SplittingAPortOffAHostText) {
    NetFixture net;
    // The rows run in order on one fixture, so the port set by the first row stays in force for
    // the rest. Ports 0 and 70000 are cut off the text but not adopted. The last four rows come
    // back whole although two of them contain colons, so a colon alone does not mark a port.
    const struct {
        const char* host;
        const char* rest;
        int port;
        const char* printed;
    } cases[] = {
        {"192.168.0.5:27001", "192.168.0.5", 27001, "Port set to 27001\n"},
        {"192.168.0.5:27001", "192.168.0.5", 27001, ""},  // already that port
        {"somehost:0", "somehost", 27001, ""},
        {"somehost:70000", "somehost", 27001, ""},
        {"[::1]", "[::1]", 27001, ""},
        {"00000000:00007f000002", "00000000:00007f000002", 27001, ""},
        {"plainhost", "plainhost", 27001, ""},
        {"", "", 27001, ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Datagram_SplitPort(c.host), c.rest) << c.host;
        EXPECT_EQ(net_port, c.port) << c.host;
        EXPECT_EQ(net.core.Output(), c.printed) << c.host;
    }
}

TEST(DatagramDriver, StatisticsListTheCountersOrOneConnection) {
    NetFixture net;
    ksocket_t* sock = OpenClientConnection(Ipv4(127, 0, 0, 7, 26000));
    // The command finds a connection by this text, so it must equal the argument given below.
    std::strcpy(sock->addressText, "127.0.0.7:26000");
    sock->sendSeq = 12;
    sock->recvSeq = 3;
    EXPECT_EQ(net.Run("net_stats 127.0.0.7:26000\n"), "canSend =    1   \nsendSeq =   12   recvSeq =    3   \n\n");
    EXPECT_EQ(net.Run("net_stats 10.9.9.9\n"), "");
    const std::string all = net.Run("net_stats\n");
    EXPECT_TRUE(all.starts_with("unreliable messages sent   = 0\n")) << all;
    EXPECT_TRUE(all.ends_with("droppedDatagrams           = 0\n")) << all;
    // One line for each counter, with no connection listed.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 10);
}

TEST(DatagramDriver, NoLanLeavesOnlyTheStatistics) {
    NetFixture net({"-nolan"});
    EXPECT_TRUE(Cmd_Exists("net_stats"));
    EXPECT_FALSE(Cmd_Exists("test"));
    EXPECT_FALSE(Cmd_Exists("test2"));
    EXPECT_FALSE(net_driver_table[NETDRIVER_DATAGRAM].initialized);
    EXPECT_FALSE(lan_driver_table[LANDRIVER_UDP].initialized);
}

Bytes ControlPacket(Bytes body) {
    // The length counts the four head bytes too and is stored high byte first: a body of 2 bytes
    // gives 80 00 00 06.
    const size_t length = body.size() + 4;
    Bytes packet = {0x80, 0x00, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

void Append(Bytes& bytes, const char* text) {
    // The extra 1 copies the terminating zero, which separates a string from the next field;
    // "Ranger" adds 7 bytes.
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

void AppendLong(Bytes& bytes, int32_t value) {
    // Low byte first, unlike the length in the packet head: 125 becomes 7D 00 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The socket that the last datagram left from.
netaddr_t LastSender(const FakeNetwork& network) {
    netaddr_t from = network.sent.back().from;
    // A socket bound to no particular address reports zeros, which cannot serve as a destination,
    // so the loopback address is filled in. The list of sent datagrams must not be empty.
    if (from.ip[0] == 0) from.ip[0] = 127, from.ip[3] = 1;
    return from;
}

TEST(DatagramDriver, TestListsPlayersAndIgnoresStrangeReplies) {
    NetFixture net;
    net.Run("test 127.0.0.3\n");
    ASSERT_EQ(net.network.sent.size(), 16u);  // players 0 to 15
    // The last byte is the player number, so the packet at index 3 asks for player 3.
    EXPECT_EQ(net.network.sent[3].bytes, (Bytes{0x80, 0x00, 0x00, 0x06, 0x03, 0x03}));
    const netaddr_t tester = LastSender(net.network);
    const netaddr_t server = Ipv4(127, 0, 0, 3, 26000);

    net.network.Inject(server, tester, ControlPacket({0x85, 0}));  // a reply of the wrong kind
    Bytes player = {0x84, 0};
    Append(player, "Ranger");
    // The two colors share one byte: 0x4D is 4 in the high half and 13 in the low half. The 125
    // seconds sent below are printed as 2 whole minutes.
    AppendLong(player, 0x4D);
    AppendLong(player, 12);
    AppendLong(player, 125);
    Append(player, "10.0.0.0/24");
    net.network.Inject(server, tester, ControlPacket(player));
    net.network.Advance(0.1);
    NET_Poll();
    EXPECT_EQ(net.core.Output(),
              "Unexpected repsonse to Player Info request\n"
              "Ranger\n  frags: 12  colors:4 13  time:2\n  10.0.0.0/24\n");

    // Another 2.5 s without replies lets the running test reach its end.
    for (int i = 0; i < 25; ++i) {
        net.network.Advance(0.1);
        NET_Poll();
    }
    const size_t before = net.network.sent.size();
    net.Run("test 127.0.0.3\n");  // the first one has ended, so this one runs
    EXPECT_EQ(net.network.sent.size(), before + 16);
}

TEST(DatagramDriver, TestAsksACachedServerForAtMost256Players) {
    NetFixture net;
    hostcacheentry_t* entry = NET_AddHostCacheEntry();
    std::strcpy(entry->name, "huge");
    entry->netDriver = NETDRIVER_DATAGRAM;
    entry->lanDriver = LANDRIVER_UDP;
    entry->address = Ipv4(127, 0, 0, 4, 26000);
    entry->maxUsers = 100000;
    net.Run("test huge\n");
    EXPECT_EQ(net.network.sent.size(), 256u);
    // The name cannot be resolved, yet no complaint is printed, so the command gives up before
    // looking it up.
    EXPECT_EQ(net.Run("test nowhere.test\n"), "");  // one test at a time
}

TEST(DatagramDriver, Test2WalksTheRulesUntilAnEmptyReply) {
    NetFixture net;
    // A failed lookup must not count as a running test, or the next command would be ignored.
    EXPECT_EQ(net.Run("test2 nowhere.test\n"), "Could not resolve nowhere.test\n");
    net.Run("test2 127.0.0.3\n");
    // The empty name, a lone zero byte, asks for the first rule.
    EXPECT_EQ(net.network.sent.back().bytes, (Bytes{0x80, 0x00, 0x00, 0x06, 0x04, 0x00}));
    const netaddr_t tester = LastSender(net.network);
    const netaddr_t server = Ipv4(127, 0, 0, 3, 26000);

    Bytes rule = {0x85};
    Append(rule, "hostname");
    Append(rule, "Korva Keep");
    net.network.Inject(server, tester, ControlPacket(rule));
    net.network.Advance(0.05);
    NET_Poll();
    EXPECT_EQ(net.core.Output(), "hostname          Korva Keep      \n");
    // Each question names the rule received last. Its length is 4 for the head, 1 for the command
    // and 9 for "hostname" with its zero, 14 or 0x0E in all.
    Bytes next = {0x80, 0x00, 0x00, 0x0E, 0x04};
    Append(next, "hostname");
    EXPECT_EQ(net.network.sent.back().bytes, next);

    // A reply without a rule name marks the end of the list.
    net.network.Inject(server, tester, ControlPacket({0x85}));
    net.network.Advance(0.05);
    NET_Poll();
    EXPECT_EQ(net.core.Output(), "");
    const size_t before = net.network.sent.size();
    net.network.Advance(0.05);
    NET_Poll();
    EXPECT_EQ(net.network.sent.size(), before);  // ended: nothing more is asked
}

}  // namespace

namespace {

// Noise shaped like every reply a search, `test` and `test2` wait for, from a master and from strangers.
TEST(DatagramDriver, NoiseDuringSearchesAndTestsHarmsNothing) {
    NetFixture net;
    Cvar_Set("net_master1", "127.0.0.50:27950");
    slist_scope = 2;
    NET_Slist_f();
    net.Run("test 127.0.0.3\ntest2 127.0.0.3\n");
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const char* prefixes[] = {"\xFF\xFF\xFF\xFFgetserversResponse", "\xFF\xFF\xFF\xFFinfoResponse\n",
                              "\xFF\xFF\xFF\xFF", "\x80\x00", ""};
    for (int round = 0; round < 200; ++round) {
        for (const FakeSocket& socket : net.network.sockets) {
            if (!socket.open) continue;
            const std::string prefix = prefixes[random() % std::size(prefixes)];
            Bytes bytes(prefix.begin(), prefix.end());
            const size_t extra = random() % 300;
            // About a quarter of the bytes are backslashes, far more than chance would give.
            for (size_t i = 0; i < extra; ++i) bytes.push_back(static_cast<uint8_t>(random() % 4 ? random() : '\\'));
            if (prefix == "\x80\x00" && bytes.size() >= 4) {
                bytes[2] = static_cast<uint8_t>(bytes.size() >> 8);
                bytes[3] = static_cast<uint8_t>(bytes.size());
                bytes[4] = static_cast<uint8_t>(0x83 + random() % 3);
            }
            netaddr_t to = socket.bound;
            to.ip[0] = 127, to.ip[3] = 1;
            // About half the packets carry the address of the master set above, and half of those
            // its port too; the rest come from strangers.
            const uint8_t sender = random() % 2 ? 50 : static_cast<uint8_t>(random());
            net.network.Inject(Ipv4(127, 0, 0, sender, random() % 2 ? 27950 : 26000), to, bytes);
        }
        net.network.Advance(0.05);
        NET_Poll();
        // A search that has ended is started again, so that later rounds still meet one in
        // progress.
        if (!slist_in_progress) {
            slist_scope = 2;
            NET_Slist_f();
        }
    }
    EXPECT_LE(net_host_cache_count, unsigned{HOSTCACHESIZE});
}

}  // namespace
