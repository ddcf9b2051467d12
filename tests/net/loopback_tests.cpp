/*
 * Tests the loopback driver, which joins a client and a server inside one process. ConnectLocally
 * makes both ends. A message sent at one is added as a record to the other's receive buffer, whose
 * fill level is recvLength, and NET_GetMessage moves the oldest record to net_message, where
 * Received copies it. The result is 1 for a reliable message, 2 for an unreliable one, 0 for none
 * and -1 on a closed socket.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/message.h"
#include "net/drivers.h"
#include "net/hooks.h"
#include "net/loopback.h"
#include "net/net.h"
#include "net_fixture.h"

namespace {

struct LoopPair {
    ksocket_t* client;
    ksocket_t* server;
};

// NET_CheckNewConnections hands over the server end of a connect already made and returns null
// without one, so the order matters.
LoopPair ConnectLocally() {
    ksocket_t* client = NET_Connect("local");
    ksocket_t* server = NET_CheckNewConnections();
    return {client, server};
}

TEST(Loopback, RecordsTakeTheirSizeRoundedToFourBytes) {
    NetFixture net;
    // A record is a head of 4 bytes if reliable or 8 if not, plus the data rounded up to a
    // multiple of 4. Five bytes of data take 8, so 12 or 16 in all, and an empty message still
    // takes its head.
    const struct {
        bool reliable;
        int size;
        int occupied;
    } cases[] = {{true, 0, 4}, {true, 5, 12}, {false, 0, 8}, {false, 5, 16}, {false, 4, 12}, {true, 4, 8}};
    for (const auto& c : cases) {
        LoopPair pair = ConnectLocally();
        ASSERT_NE(pair.server, nullptr);
        TestMessage message(c.size);
        const int result = c.reliable ? NET_SendMessage(pair.client, &message.sb)
                                      : NET_SendUnreliableMessage(pair.client, &message.sb);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(pair.server->recvLength, c.occupied) << c.reliable << " " << c.size;
        EXPECT_EQ(NET_GetMessage(pair.server), c.reliable ? 1 : 2);
        EXPECT_EQ(Received(), message.bytes);
        EXPECT_EQ(pair.server->recvLength, 0);
    }
}

TEST(Loopback, MessagesArriveInOrderAndReliableOnesOneAtATime) {
    NetFixture net;
    LoopPair pair = ConnectLocally();
    TestMessage first(7, 1), second(3, 50), third(9, 100);
    EXPECT_TRUE(NET_CanSendMessage(pair.client));
    NET_SendMessage(pair.client, &first.sb);
    // One reliable message may be outstanding, and reading it at the server frees the client to
    // send the next. Unreliable ones may queue behind it meanwhile.
    EXPECT_FALSE(NET_CanSendMessage(pair.client));
    NET_SendUnreliableMessage(pair.client, &second.sb);
    NET_SendUnreliableMessage(pair.client, &third.sb);

    EXPECT_EQ(NET_GetAnyMessage(), pair.server);
    EXPECT_EQ(Received(), first.bytes);
    EXPECT_TRUE(NET_CanSendMessage(pair.client));
    EXPECT_EQ(NET_GetMessage(pair.server), 2);
    EXPECT_EQ(Received(), second.bytes);
    EXPECT_EQ(NET_GetMessage(pair.server), 2);
    EXPECT_EQ(Received(), third.bytes);
    EXPECT_EQ(pair.server->unreliableRecvSeq, 2u);
    EXPECT_EQ(NET_GetMessage(pair.server), 0);
    EXPECT_EQ(NET_GetAnyMessage(), nullptr);
}

TEST(Loopback, UnreliableRecordsThatDoNotFitAreDropped) {
    NetFixture net;
    LoopPair pair = ConnectLocally();
    TestMessage filler(63972);  // occupies 64000 - 20 bytes
    ASSERT_EQ(NET_SendUnreliableMessage(pair.client, &filler.sb), 1);
    ASSERT_EQ(pair.server->recvLength, 64000 - 20);
    // Twenty bytes are left. 13 bytes need 8 + 16 = 24 and are refused, while 12 need 8 + 12 = 20
    // and fill the queue exactly.
    TestMessage too_big(13), exact(12);
    EXPECT_EQ(NET_SendUnreliableMessage(pair.client, &too_big.sb), 0);
    EXPECT_EQ(NET_SendUnreliableMessage(pair.client, &exact.sb), 1);
    EXPECT_EQ(pair.server->recvLength, 64000);
    // The sequence number of the dropped message is used up all the same.
    EXPECT_EQ(pair.client->unreliableSendSeq, 3u);
    EXPECT_EQ(net.core.Output(), "");
}

TEST(Loopback, AWholeReliableMessageFitsBehindAFullUnreliableQueue) {
    NetFixture net;
    LoopPair pair = ConnectLocally();
    TestMessage filler(63992);  // 64000 bytes of unreliable records
    ASSERT_EQ(NET_SendUnreliableMessage(pair.client, &filler.sb), 1);
    // The limit of 64000 on unreliable records does not stop this one, which with its 4-byte head
    // brings the total to 128004 bytes.
    TestMessage largest(64000, 3);
    ASSERT_EQ(NET_SendMessage(pair.client, &largest.sb), 1);

    EXPECT_EQ(NET_GetMessage(pair.server), 2);
    EXPECT_EQ(Received(), filler.bytes);
    EXPECT_EQ(NET_GetMessage(pair.server), 1);
    EXPECT_EQ(Received(), largest.bytes);
}

TEST(Loopback, AClosedEndCanNeitherSendNorBeSentTo) {
    NetFixture net;
    LoopPair pair = ConnectLocally();
    // Closing one end leaves the other's record open, but its sends fail from then on, without
    // console output.
    NET_Close(pair.server);
    TestMessage message(4);
    EXPECT_EQ(NET_SendMessage(pair.client, &message.sb), -1);
    EXPECT_EQ(NET_SendUnreliableMessage(pair.client, &message.sb), -1);
    EXPECT_FALSE(NET_CanSendMessage(pair.client));
    EXPECT_EQ(loop_server, nullptr);

    // A closed record fails softly, with a word to the console.
    EXPECT_EQ(NET_GetMessage(pair.server), -1);
    EXPECT_EQ(NET_SendMessage(pair.server, &message.sb), -1);
    EXPECT_EQ(net.core.Output(), "NET_GetMessage: disconnected socket\nNET_SendMessage: disconnected socket\n");
}

TEST(Loopback, EndsAreNamedAndTakeShortAngles) {
    NetFixture net;
    for (const char* host : {"local", "LOCAL", "LoCaL"}) {
        ksocket_t* client = NET_Connect(host);
        ASSERT_NE(client, nullptr) << host;
        EXPECT_EQ(client->netDriver, NETDRIVER_LOOPBACK);
        ksocket_t* server = NET_CheckNewConnections();
        ASSERT_NE(server, nullptr);
        EXPECT_STREQ(client->addressText, "localhost");
        EXPECT_STREQ(server->addressText, "LOCAL");
        EXPECT_STREQ(server->maskedAddressText, "LOCAL");
        EXPECT_TRUE(client->angleHack && server->angleHack);
        // Each connect is handed to the server side once.
        EXPECT_EQ(NET_CheckNewConnections(), nullptr);
        NET_Close(client);
        NET_Close(server);
    }
}

TEST(Loopback, ADedicatedServerHasNone) {
    NetFixture net({}, true);
    EXPECT_FALSE(net_driver_table[NETDRIVER_LOOPBACK].initialized);
    EXPECT_EQ(NET_Connect("local"), nullptr);
}

bool RunningServer() {
    return true;
}
const char* StartMap() {
    return "start";
}

TEST(Loopback, TheLocalServerJoinsTheSearchResultsOnce) {
    NetFixture net;
    net_hooks.ServerActive = RunningServer;
    net_hooks.MapName = StartMap;
    // This earlier entry shows that the local server is added behind existing results and does not
    // replace them.
    hostcacheentry_t* lan = NET_AddHostCacheEntry();
    std::strcpy(lan->name, "arena");
    lan->netDriver = NETDRIVER_DATAGRAM;
    net_client_count = 1;

    // Two searches must still give one local entry, so the count is 2 and not 3.
    Loop_SearchForHosts(true);
    Loop_SearchForHosts(false);
    ASSERT_EQ(net_host_cache_count, 2u);
    EXPECT_STREQ(net_host_cache[0].name, "arena");
    const hostcacheentry_t& local = net_host_cache[1];
    EXPECT_STREQ(local.name, "local");
    EXPECT_STREQ(local.map, "start");
    EXPECT_STREQ(local.cname, "local");
    EXPECT_EQ(local.users, 1);
    EXPECT_EQ(local.maxUsers, 4);

    // Empties the list, so the local entry now lands in slot 0.
    net_host_cache_count = 0;
    Cvar_Set("hostname", "Korva Keep");
    Loop_SearchForHosts(true);
    EXPECT_STREQ(net_host_cache[0].name, "Korva Keep");
}

}  // namespace

namespace {

// A queue read from the front while more is added keeps every message whole and in order, also when the queue
// has to move back to the start of its buffer.
TEST(Loopback, AQueueThatWrapsKeepsItsOrder) {
    NetFixture net;
    ksocket_t* client = NET_Connect("local");
    ksocket_t* server = NET_CheckNewConnections();
    int next_sent = 0, next_read = 0;
    for (int round = 0; round < 400; ++round) {
        // Sending three and reading two per round makes the queue grow until sends are refused, at
        // about 63 messages of some 1013 bytes each. Over the whole run more than 800000 bytes
        // pass through, far beyond the length of the buffer.
        for (int i = 0; i < 3; ++i) {
            TestMessage message(1000 + next_sent % 7, next_sent);
            // Only an accepted message uses up a number. A refused one is tried again with the
            // same size and contents, so the reader expects no gaps.
            if (NET_SendUnreliableMessage(client, &message.sb) == 1) next_sent++;
        }
        for (int i = 0; i < 2 && NET_GetMessage(server) == 2; ++i) {
            TestMessage expected(1000 + next_read % 7, next_read);
            ASSERT_EQ(Received(), expected.bytes) << next_read;
            next_read++;
        }
    }
    while (NET_GetMessage(server) == 2) {
        TestMessage expected(1000 + next_read % 7, next_read);
        ASSERT_EQ(Received(), expected.bytes) << next_read;
        next_read++;
    }
    EXPECT_EQ(next_read, next_sent);
    // The 400 rounds read 800 messages, and those still queued afterwards make the total larger.
    EXPECT_GT(next_sent, 800);
}

}  // namespace
