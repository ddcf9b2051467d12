/*
 * Checks how servers are found: a search fills net_host_cache from broadcast replies and master
 * lists, and a public server announces itself by heartbeat. Replies are injected at the control
 * socket's address and handled by a later NET_Poll, which also sends queries, so the tests
 * alternate Advance and NET_Poll. They then read net.network.sent for what went out and
 * net_host_cache for what was learnt.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cvar.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net/udp.h"
#include "net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& bytes, const char* text) {
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

// The length in the header is big-endian and counts its own four bytes. For "arena" and "dm1" the
// body is 1 + 16 + 6 + 4 + 3 = 30 bytes, so the packet starts 80 00 00 22.
Bytes ServerInfoReply(const char* name, const char* map, int users, int max, int version = 3) {
    Bytes body = {0x83};
    Append(body, "somewhere:26000");
    Append(body, name);
    Append(body, map);
    body.push_back(static_cast<uint8_t>(users));
    body.push_back(static_cast<uint8_t>(max));
    body.push_back(static_cast<uint8_t>(version));
    const size_t length = body.size() + 4;
    Bytes packet = {0x80, 0x00, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

// Adds no terminating zero, unlike Append; a caller whose message ends in one must put it in the
// string itself.
Bytes Text(const std::string& text) {
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

netaddr_t ControlSocketAddress() {
    netaddr_t address{};
    Sys_Sockets()->LocalAddress(lan_driver_table[LANDRIVER_UDP].controlSocket, &address);
    address.ip[0] = 127, address.ip[3] = 1;
    return address;
}

void RunSearch(NetFixture& net) {
    // At most 100 steps of 0.05, five seconds of fake time, so a search that never finishes cannot
    // hang the test.
    for (int i = 0; i < 100 && slist_in_progress; ++i) {
        net.network.Advance(0.05);
        NET_Poll();
    }
}

TEST(Search, ServersOfOneNameAreToldApart) {
    NetFixture net;
    NET_Slist_f();
    net.network.Advance(0.01);
    NET_Poll();  // the first broadcast
    EXPECT_EQ(FirstWord(net.network.sent.back().bytes), 0x8000000Cu);
    EXPECT_EQ(WINS_AddrToString(&net.network.sent.back().to, false), std::string("255.255.255.255:26000"));

    const struct {
        uint8_t host;
        Bytes reply;
    } replies[] = {
        {11, ServerInfoReply("arena", "dm1", 1, 8)}, {12, ServerInfoReply("arena", "dm2", 0, 4)},
        {13, ServerInfoReply("arena", "dm3", 2, 2)}, {13, ServerInfoReply("again", "dm3", 2, 2)},
        {14, ServerInfoReply("map9", "e1m1", 0, 1)}, {15, ServerInfoReply("map9", "e1m2", 0, 1)},
        {16, ServerInfoReply("", "start", 0, 0, 2)}, {1, ServerInfoReply("myself", "start", 0, 1)},
        {17, ServerInfoReply("end\xFF", "x", 0, 1)}, {18, ServerInfoReply("end\xFF", "x", 0, 1)},
    };
    for (const auto& r : replies) net.network.Inject(Ipv4(127, 0, 0, r.host, 26000), ControlSocketAddress(), r.reply);
    RunSearch(net);

    // A last byte of 0xFF is not raised to 0, which would end the name.
    const char* names[] = {"arena", "arena0", "arena1", "map9", "map90", "*UNNAMED", "end\xFF", "end0"};
    ASSERT_EQ(net_host_cache_count, std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(net_host_cache[i].name, names[i]) << i;
    EXPECT_STREQ(net_host_cache[1].map, "dm2");
    EXPECT_STREQ(net_host_cache[1].cname, "127.0.0.12:26000");
    EXPECT_EQ(net_host_cache[2].users, 2);
    EXPECT_EQ(net_host_cache[2].maxUsers, 2);
    EXPECT_EQ(net_host_cache[0].netDriver, NETDRIVER_DATAGRAM);
}

TEST(Search, MasterListsComeOnlyFromMastersAskedAndAreQueriedWithText) {
    NetFixture net;
    Cvar_Set("net_master1", "127.0.0.50:27950");
    slist_scope = 2;
    NET_Slist_f();
    net.network.Advance(0.01);
    NET_Poll();
    const Bytes query = Text("getservers BRU-Korva 3 empty full");
    int queries = 0;
    for (const FakeNetwork::Sent& sent : net.network.sent) queries += sent.bytes == query && sent.to.port == 27950;
    EXPECT_EQ(queries, 1);

    Bytes list = Text("getserversResponse");
    // Each entry is a backslash, four address bytes and a big-endian port: 0x65 0x90 is 26000. The
    // second has port 0; neither it nor the entry after it may be asked.
    const uint8_t entries[] = {'\\', 10, 0, 0, 1, 0x65, 0x90, '\\', 10, 0, 0, 2, 0, 0, '\\', 10, 0, 0, 3, 0x65, 0x90};
    list.insert(list.end(), std::begin(entries), std::end(entries));
    Bytes stranger_list = Text("getserversResponse");
    const uint8_t other[] = {'\\', 10, 0, 0, 9, 0x65, 0x90};
    stranger_list.insert(stranger_list.end(), std::begin(other), std::end(other));
    net.network.Inject(Ipv4(127, 0, 0, 50, 27950), ControlSocketAddress(), list);
    net.network.Inject(Ipv4(127, 0, 0, 51, 27950), ControlSocketAddress(), stranger_list);
    const size_t before = net.network.sent.size();
    net.network.Advance(0.1);
    NET_Poll();  // takes the lists
    net.network.Advance(0.1);
    NET_Poll();  // asks the learnt servers

    std::vector<std::string> asked;
    for (size_t i = before; i < net.network.sent.size(); ++i) {
        const FakeNetwork::Sent& sent = net.network.sent[i];
        if (sent.bytes == Text(std::string("getinfo") + '\0')) asked.push_back(WINS_AddrToString(&sent.to, false));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"10.0.0.1:26000"}));

    // Protocol 2 is not the 3 named in the master query, so the name is listed with a star.
    net.network.Inject(Ipv4(10, 0, 0, 1, 26000), ControlSocketAddress(),
                       Text("infoResponse\n\\protocol\\2\\hostname\\Far Keep\\mapname\\e2m1\\modname\\valke"
                            "\\clients\\3\\sv_maxclients\\12"));
    RunSearch(net);
    ASSERT_EQ(net_host_cache_count, 1u);
    EXPECT_STREQ(net_host_cache[0].name, "*Far Keep");
    EXPECT_STREQ(net_host_cache[0].map, "e2m1");
    EXPECT_STREQ(net_host_cache[0].gameDir, "valke");
    EXPECT_EQ(net_host_cache[0].users, 3);
    EXPECT_EQ(net_host_cache[0].maxUsers, 12);
}

TEST(Search, APublicServerSendsOneHeartbeatFromItsGamePort) {
    NetFixture net({"-listen"});
    Cvar_Set("net_master1", "127.0.0.50");
    Datagram_Heartbeat();
    EXPECT_TRUE(net.network.sent.empty());  // not public

    Cvar_Set("sv_public", "1");
    // No time passes between the two calls, so the second sends nothing; after 301 more seconds
    // the next one goes out.
    Datagram_Heartbeat();
    Datagram_Heartbeat();
    ASSERT_EQ(net.network.sent.size(), 1u);
    const FakeNetwork::Sent& heartbeat = net.network.sent[0];
    EXPECT_EQ(heartbeat.bytes, Text("heartbeat Umbrafield\n"));
    EXPECT_EQ(heartbeat.bytes.size(), 25u);
    EXPECT_EQ(heartbeat.from.port, 26000);
    // The cvar names no port, so the default 26000 is filled in.
    EXPECT_EQ(WINS_AddrToString(&heartbeat.to, false), std::string("127.0.0.50:26000"));

    net.network.Advance(301);
    Datagram_Heartbeat();
    EXPECT_EQ(net.network.sent.size(), 2u);
}

}  // namespace
