/*
 * Tests the datagram protocol with a real client and server connection in one process, joined by a
 * fake network. Link sets up the pair; tests then either send through the NET functions or inject
 * packets built by Packet, and judge the outcome by the messages delivered, the words sent and the
 * counters in dgram_stats. Neither side runs by itself: NET_GetAnyMessage drives the server and
 * NET_GetMessage the client, and these calls also acknowledge, resend and time out. Tests of
 * NET_SendToAll do the client's part from the clock hook, because that call blocks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "net/control.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/hooks.h"
#include "net/net.h"
#include "net_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

const netaddr_t server_address = Ipv4(127, 0, 0, 1, 26000);

// Shared by all tests in the process, so Link sets it back to zero.
int dropped_clients = 0;
void CountDrop(ksocket_t* sock) {
    dropped_clients++;
    // Counting alone would leave the connection active, and later packets would still find it.
    NET_Close(sock);
}

// A server listening on 26000 and one client connected to it, both sides in this process.
struct Link {
    // Members are built in the order they are declared, and each needs the ones before it: the
    // network must exist before the client opens, and the server end is accepted from that client.
    // Reordering them would break the setup.
    NetFixture net{{"-listen"}};
    ksocket_t* client = OpenClientConnection(server_address);
    ksocket_t* server = AcceptOnServer(client);
    netaddr_t client_address = server->address;

    Link() {
        dropped_clients = 0;
        net_hooks.DropClient = CountDrop;
    }

    // The first words of the datagrams that went from `from` to `to`, in order.
    std::vector<uint32_t> WordsSent(const netaddr_t& from, const netaddr_t& to) const {
        std::vector<uint32_t> words;
        for (const FakeNetwork::Sent& sent : net.network.sent) {
            // The two ends are told apart by port alone; the addresses are not compared.
            if (sent.from.port == from.port && sent.to.port == to.port) words.push_back(FirstWord(sent.bytes));
        }
        return words;
    }
};

// Builds a data packet: two words stored high byte first, then the data. The low part of the first
// word is the total length, which the caller supplies and which is not checked here, so a test can
// make it disagree with the real size. Five bytes of data need 8 + 5 = 13.
Bytes Packet(uint32_t word0, uint32_t word1, const Bytes& data = {}) {
    Bytes bytes;
    for (uint32_t word : {word0, word1}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST(Datagram, AReliableMessageLeavesInFragmentsEachAfterTheLastIsAcknowledged) {
    Link link;
    // 2500 bytes split into 1024, 1024 and 452. With the 8 byte head the packets are 1032 (0x408),
    // 1032 and 460 (0x1CC) bytes long, and only the last carries the end flag 0x00080000.
    TestMessage message(2500);
    ASSERT_EQ(NET_SendMessage(link.client, &message.sb), 1);
    EXPECT_FALSE(NET_CanSendMessage(link.client));
    EXPECT_EQ(link.WordsSent(link.client_address, server_address), (std::vector<uint32_t>{0x00010408}));

    ksocket_t* delivered = nullptr;
    // One round for each fragment. The server has the whole message in the third, and the client's
    // receive in that same round takes the last acknowledgement.
    for (int round = 0; round < 3 && !delivered; ++round) {
        delivered = NET_GetAnyMessage();  // takes the fragment and acknowledges it
        NET_GetMessage(link.client);      // takes the acknowledgement and sends the next fragment
    }
    EXPECT_EQ(link.WordsSent(link.client_address, server_address),
              (std::vector<uint32_t>{0x00010408, 0x00010408, 0x000901CC}));
    // An acknowledgement is a bare head, so its length is 8.
    EXPECT_EQ(link.WordsSent(server_address, link.client_address),
              (std::vector<uint32_t>{0x00020008, 0x00020008, 0x00020008}));
    ASSERT_EQ(delivered, link.server);
    EXPECT_EQ(Received(), message.bytes);
    EXPECT_TRUE(NET_CanSendMessage(link.client));
    EXPECT_EQ(net_counts.reliableSent, 1);
    EXPECT_EQ(net_counts.reliableReceived, 1);
}

// Both ends send 200 reliable and 200 unreliable messages of varied sizes over a network that loses, repeats and
// reorders; every reliable message must arrive exactly once and in order, unreliable ones at most once, in order.
TEST(Datagram, MessagesSurviveLossDuplicatesAndReordering) {
    Link link;
    link.net.network.loss = 0.3;
    link.net.network.duplicate = 0.3;
    link.net.network.reorder = 0.3;
    // The server's direction uses another fragment size than the 1024 a new record starts with.
    link.server->pendingFragmentSize = 1400;

    constexpr int COUNT = 200;
    // Sizes run from 1 to 3000 without a simple pattern: message 0 has 1 byte, message 1 has 398
    // and message 8 has 177. The longest need three fragments of 1024.
    auto size_of = [](int i) { return 1 + (i * 397) % 3000; };
    std::vector<Bytes> to_server, to_client;
    std::vector<int> unreliable_at_server, unreliable_at_client;
    int sent_by_client = 0, sent_by_server = 0;

    // The first two bytes hold the message's number, low byte first, so order and repeats can be
    // checked afterwards.
    auto note_unreliable = [](std::vector<int>& seen) { seen.push_back(Received()[0] | (Received()[1] << 8)); };
    // The step limit stands for 1000 seconds on the fake clock and ends a run in which a
    // connection has stalled.
    for (int step = 0; step < 20000 && (to_server.size() < COUNT || to_client.size() < COUNT); ++step) {
        link.net.network.Advance(0.05);
        if (sent_by_client < COUNT && NET_CanSendMessage(link.client)) {
            TestMessage message(size_of(sent_by_client), sent_by_client);
            ASSERT_EQ(NET_SendMessage(link.client, &message.sb), 1);
            TestMessage datagram(8, 0);
            datagram.bytes[0] = static_cast<uint8_t>(sent_by_client);
            datagram.bytes[1] = static_cast<uint8_t>(sent_by_client >> 8);
            NET_SendUnreliableMessage(link.client, &datagram.sb);
            sent_by_client++;
        }
        if (sent_by_server < COUNT && NET_CanSendMessage(link.server)) {
            // Sizes run backwards and the content is shifted by 7, so the two directions do not
            // carry the same messages.
            TestMessage message(size_of(COUNT - sent_by_server), sent_by_server + 7);
            ASSERT_EQ(NET_SendMessage(link.server, &message.sb), 1);
            TestMessage datagram(8, 0);
            datagram.bytes[0] = static_cast<uint8_t>(sent_by_server);
            datagram.bytes[1] = static_cast<uint8_t>(sent_by_server >> 8);
            NET_SendUnreliableMessage(link.server, &datagram.sb);
            sent_by_server++;
        }
        while (ksocket_t* from = NET_GetAnyMessage()) {
            ASSERT_EQ(from, link.server);
            // NET_GetAnyMessage returns the connection and not the kind of message, so the size
            // has to tell them apart. This works because no reliable message here is 8 bytes long;
            // size_of would first give 8 at message 2131. Changing the sizes or COUNT must keep
            // that true.
            if (net_message.cursize == 8)
                note_unreliable(unreliable_at_server);
            else
                to_server.push_back(Received());
        }
        for (int got; (got = NET_GetMessage(link.client)) > 0;) {
            // The client's receive does tell the kind: 2 is unreliable, 1 is reliable.
            if (got == 2)
                note_unreliable(unreliable_at_client);
            else
                to_client.push_back(Received());
        }
    }

    ASSERT_EQ(to_server.size(), size_t{COUNT});
    ASSERT_EQ(to_client.size(), size_t{COUNT});
    for (int i = 0; i < COUNT; ++i) {
        // The expected messages are rebuilt from the same size and content arguments that were
        // used for sending.
        TestMessage from_client(size_of(i), i), from_server(size_of(COUNT - i), i + 7);
        EXPECT_EQ(to_server[static_cast<size_t>(i)], from_client.bytes) << i;
        EXPECT_EQ(to_client[static_cast<size_t>(i)], from_server.bytes) << i;
    }
    for (const std::vector<int>* seen : {&unreliable_at_server, &unreliable_at_client}) {
        EXPECT_GT(seen->size(), size_t{COUNT / 3});
        // Strictly rising numbers rule out both repeats and messages out of order.
        for (size_t i = 1; i < seen->size(); ++i) EXPECT_LT((*seen)[i - 1], (*seen)[i]);
    }
    // These two show that the network really did lose and repeat packets; without them the test
    // could pass on a quiet network.
    EXPECT_GT(dgram_stats.packetsReSent, 0);
    EXPECT_GT(dgram_stats.receivedDuplicateCount, 0);
    EXPECT_EQ(dropped_clients, 0);
}

TEST(Datagram, AServerSideConnectionIsFoundByItsSendersAddress) {
    Link link;
    EXPECT_TRUE(link.server->virtualConnection);
    // Server-side connections share the listen socket, so the sender's address is the only thing
    // that tells them apart.
    EXPECT_EQ(link.server->socket, lan_driver_table[LANDRIVER_UDP].listenSocket);
    EXPECT_STREQ(link.server->addressText, "127.0.0.1:40001");
    EXPECT_STREQ(link.server->maskedAddressText, "127.0.0.0/24");
    EXPECT_EQ(Datagram_FindConnection(LANDRIVER_UDP, &link.client_address), link.server);
    netaddr_t other_port = link.client_address;
    // The port is part of the match: 40002 on the same machine is somebody else.
    other_port.port++;
    EXPECT_EQ(Datagram_FindConnection(LANDRIVER_UDP, &other_port), nullptr);
    NET_Close(link.server);
    EXPECT_EQ(Datagram_FindConnection(LANDRIVER_UDP, &link.client_address), nullptr);
}

TEST(Datagram, ARepeatedFragmentIsAcknowledgedAgainAndDeliveredOnce) {
    Link link;
    // Sequence 0 with the end flag set, so this one fragment is a whole message.
    const Bytes fragment = Packet(0x00090000 | 13, 0, {'h', 'e', 'l', 'l', 'o'});
    link.net.network.Inject(link.client_address, server_address, fragment);
    link.net.network.Inject(link.client_address, server_address, fragment);
    EXPECT_EQ(NET_GetAnyMessage(), link.server);
    EXPECT_EQ(Received(), (Bytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(NET_GetAnyMessage(), nullptr);
    // The repeat is acknowledged too, because a sender repeats itself when the first
    // acknowledgement was lost and would otherwise never move on.
    EXPECT_EQ(link.WordsSent(server_address, link.client_address), (std::vector<uint32_t>{0x00020008, 0x00020008}));
    EXPECT_EQ(dgram_stats.receivedDuplicateCount, 1);
}

TEST(Datagram, LateUnreliableMessagesAreDroppedAndGapsCounted) {
    Link link;
    // Sequence 7 is counted as lost when 8 arrives. When it turns up late it is not delivered, and
    // the count is not lowered again.
    for (uint32_t sequence : {5u, 8u, 7u})
        link.net.network.Inject(server_address, link.client_address,
                                Packet(0x00100000 | 9, sequence, {static_cast<uint8_t>(sequence)}));
    EXPECT_EQ(NET_GetMessage(link.client), 2);
    EXPECT_EQ(Received(), Bytes{5});
    EXPECT_EQ(NET_GetMessage(link.client), 2);
    EXPECT_EQ(Received(), Bytes{8});
    EXPECT_EQ(NET_GetMessage(link.client), 0);
    EXPECT_EQ(dgram_stats.droppedDatagrams, 7);  // 0 to 4 before 5, then 6 and 7
}

TEST(Datagram, AGapTooLargeToCountLeavesTheDropCountAtItsLargestValue) {
    Link link;
    // The first gap, from 0 to 0x7FFFFFFF, is exactly the largest int. The second adds the 5
    // numbers from 0x80000000 on, which would overflow the counter if it were not held at its
    // limit.
    for (uint32_t sequence : {0x7FFFFFFFu, 0x80000005u})
        link.net.network.Inject(server_address, link.client_address, Packet(0x00100000 | 9, sequence, {1}));
    EXPECT_EQ(NET_GetMessage(link.client), 2);
    EXPECT_EQ(dgram_stats.droppedDatagrams, 2147483647);
    EXPECT_EQ(NET_GetMessage(link.client), 2);
    EXPECT_EQ(dgram_stats.droppedDatagrams, 2147483647);
}

TEST(Datagram, AcknowledgementsOutOfTurnChangeNothing) {
    Link link;
    // The variable must be registered before Cvar_Set can find it by name.
    Cvar_RegisterVariable(&developer);
    Cvar_Set("developer", "1");
    TestMessage message(2000);
    NET_SendMessage(link.client, &message.sb);  // sends sequence 0
    // Throws away what has been printed so far, so that each comparison below sees only its own
    // text.
    link.net.core.Output();
    const struct {
        uint32_t sequence;
        const char* printed;
    } cases[] = {{0xFFFFFFFF, "Stale ACK received\n"}, {1, "Stale ACK received\n"}};
    for (const auto& c : cases) {
        link.net.network.Inject(server_address, link.client_address, Packet(0x00020008, c.sequence));
        EXPECT_EQ(NET_GetMessage(link.client), 0);
        EXPECT_EQ(link.net.core.Output(), c.printed);
        EXPECT_EQ(link.client->sendLength, 2000);
        EXPECT_FALSE(link.client->fragmentPending);
    }
    // The matching acknowledgement removes the first fragment, which leaves 976 bytes to send.
    link.net.network.Inject(server_address, link.client_address, Packet(0x00020008, 0));
    NET_GetMessage(link.client);
    EXPECT_EQ(link.client->sendLength, 2000 - 1024);
    EXPECT_EQ(link.client->ackSeq, 1u);
    link.net.network.Inject(server_address, link.client_address, Packet(0x00020008, 0));
    NET_GetMessage(link.client);  // the next fragment (sequence 1) is out; 0 is now stale
    EXPECT_EQ(link.net.core.Output(), "Stale ACK received\n");
}

TEST(Datagram, PacketsWhoseLengthFieldLiesAreDiscarded) {
    Link link;
    // All but the last carry sequence 0, the one each side expects next, so the length is the only
    // reason to refuse them. The last is too short to hold a complete head.
    const Bytes cases[] = {
        Packet(0x00090000 | 4, 0),                 // shorter than its own head
        Packet(0x00090000 | 40, 0, {1, 2, 3, 4}),  // claims more than arrived
        Packet(0x00090000 | 11, 0, {1, 2, 3, 4}),  // claims less
        Bytes{0x00, 0x09, 0x00, 0x06, 0x00, 0x00},
    };
    int expected_short = 0;
    for (const Bytes& bytes : cases) {
        link.net.network.Inject(link.client_address, server_address, bytes);
        EXPECT_EQ(NET_GetAnyMessage(), nullptr);
        link.net.network.Inject(server_address, link.client_address, bytes);
        EXPECT_EQ(NET_GetMessage(link.client), 0);
        // Each packet went to both sides, so the count rises by two per case.
        expected_short += 2;
        EXPECT_EQ(dgram_stats.shortPacketCount, expected_short);
    }
    // A discarded packet must not use up a sequence number, or the genuine one would later pass
    // for a repeat.
    EXPECT_EQ(link.server->recvSeq, 0u);
    EXPECT_EQ(link.client->recvSeq, 0u);
}

TEST(Datagram, AStrangersPacketIsNamedAndSkipped) {
    Link link;
    const netaddr_t stranger = Ipv4(127, 0, 0, 66, 5555);
    link.net.network.Inject(stranger, link.client_address, Packet(0x00090000 | 9, 0, {1}));
    EXPECT_EQ(NET_GetMessage(link.client), 0);
    EXPECT_EQ(link.net.core.Output(),
              "Stray/Forged packet received\nExpected: 127.0.0.1:26000\nReceived: 127.0.0.66:5555\n");
    // A stranger on the server side matches no connection and is dropped without a word.
    link.net.network.Inject(stranger, server_address, Packet(0x00090000 | 9, 0, {1}));
    EXPECT_EQ(NET_GetAnyMessage(), nullptr);
    EXPECT_EQ(link.net.core.Output(), "");
}

TEST(Datagram, RandomPacketsHarmNeitherSide) {
    Link link;
    std::mt19937 random(99);
    const uint32_t heads[] = {0x00010000, 0x00020000, 0x00080000, 0x00090000, 0x00100000,
                              0x80000000, 0xFFFFFFFF, 0x00000000, 0x001B0000};
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 1499, so some packets are too short for a head.
        Bytes bytes(random() % 1500);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        // Pure noise would nearly always fail the length check. Every other packet therefore gets
        // a plausible head with its real length, and mostly zero sequence bytes, so that it
        // reaches the code behind that check.
        if (bytes.size() >= 8 && i % 2) {
            const uint32_t word = heads[random() % std::size(heads)] | static_cast<uint32_t>(bytes.size());
            for (int k = 0; k < 4; ++k) bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(word >> (24 - 8 * k));
            for (int k = 4; k < 8; ++k)
                bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(random() % 3 ? 0 : random());
        }
        if (i % 500 == 0) bytes.assign(60000, 0xAB);
        link.net.network.Inject(link.client_address, server_address, bytes);
        link.net.network.Inject(server_address, link.client_address, bytes);
        while (NET_GetAnyMessage()) {
        }
        // -1 means that the client's connection is closed, after which more packets would test
        // nothing.
        if (NET_GetMessage(link.client) == -1) break;
    }
    // What counts is that nothing above crashed or read outside a packet (the sanitizer build watches that).
    EXPECT_GT(dgram_stats.shortPacketCount, 0);
}

TEST(Datagram, AFragmentInFlightIsResentAboutOnceASecond) {
    Link link;
    TestMessage message(100);
    NET_SendMessage(link.client, &message.sb);
    // Twenty steps of 0.25 s make 5 s. A resend needs more than a full second, so the step at
    // exactly 1.0 s does not trigger one and the next step does.
    for (int i = 0; i < 20; ++i) {
        link.net.network.Advance(0.25);
        NET_GetMessage(link.client);
    }
    EXPECT_EQ(dgram_stats.packetsReSent, 4);  // at 1.25, 2.5, 3.75 and 5.0 s
    // The first sending and its four repeats.
    EXPECT_EQ(link.WordsSent(link.client_address, server_address).size(), 5u);
}

TEST(Datagram, SilentServerSideConnectionsAreDropped) {
    const struct {
        bool acknowledged;
        double survives;
        double dropped;
    } cases[] = {{false, 9.9, 10.2}, {true, 299.0, 301.0}};
    // An unacknowledged connection is given about 10 s, one that has been acknowledged about 300
    // s. Each case checks once just before the limit and once just after it.
    for (const auto& c : cases) {
        EXPECT_TRUE(InChild([&] {
            Link link;
            // Set by hand in place of a real exchange: a value above 0 stands for a client that
            // has acknowledged something.
            link.server->ackSeq = c.acknowledged ? 1 : 0;
            link.net.network.Advance(c.survives);
            NET_GetAnyMessage();
            // Noted before the clock moves on, since the counter can no longer tell afterwards
            // when the drop happened.
            const bool kept = dropped_clients == 0;
            link.net.network.Advance(c.dropped - c.survives);
            NET_GetAnyMessage();
            return kept && dropped_clients == 1;
        })) << c.acknowledged;
    }
}

TEST(Datagram, AnOversizedReliableMessageDropsTheClient) {
    Link link;
    const Bytes piece(1024, 0x55);
    // The 63 pieces add up to 64512 bytes and none has the end flag, so no message is ever
    // complete. After the drop the remaining pieces match no connection, which keeps the count at
    // 1.
    for (uint32_t sequence = 0; sequence < 63; ++sequence) {
        link.net.network.Inject(link.client_address, server_address, Packet(0x00010000 | (1024 + 8), sequence, piece));
        EXPECT_EQ(NET_GetAnyMessage(), nullptr);
    }
    EXPECT_EQ(dropped_clients, 1);
    EXPECT_EQ(link.net.core.Output(), "Over-sized reliable\n");
}

// While the server waits for every client to take one reliable message, each client's acknowledgements reach its
// own connection, though all of them arrive on the one listen socket.
TEST(Datagram, SendingToAllHandsEachAcknowledgementToItsSender) {
    Link link;
    ksocket_t* second_client = OpenClientConnection(server_address);
    ksocket_t* second_server = AcceptOnServer(second_client);
    int delivered = 0;
    // NET_SendToAll returns only when the clients have answered or time is up, so they have to
    // read and acknowledge from inside the clock hook.
    link.net.network.on_clock = [&] {
        link.net.network.Advance(0.01);
        for (ksocket_t* client : {link.client, second_client}) {
            if (NET_GetMessage(client) == 1) delivered++;
        }
    };
    TestMessage message(1500);
    ksocket_t* const slots[] = {link.server, nullptr, second_server};
    EXPECT_EQ(NET_SendToAll(&message.sb, 5.0, slots), 0);
    link.net.network.on_clock = nullptr;
    EXPECT_EQ(delivered, 2);
    // An acknowledgement handed to the wrong connection would have been reported as a stray
    // packet.
    EXPECT_EQ(link.net.core.Output().find("Stray"), std::string::npos);
}

// What comes while the server waits for acknowledgements, a reliable message and a goodbye among it, is read by
// the server's next receive, in order.
TEST(Datagram, MessagesDuringASendToAllAreReadAfterIt) {
    Link link;
    // Both packets are already waiting when the sending starts, ahead of the acknowledgement the
    // server is looking for.
    link.net.network.Inject(link.client_address, server_address, Packet(0x00090000 | 11, 0, {'s', 'a', 'y'}));
    link.net.network.Inject(link.client_address, server_address, Packet(0x00100000 | 9, 0, {2}));
    bool replied = false;
    link.net.network.on_clock = [&] {
        link.net.network.Advance(0.01);
        // The client stops reading once it has the message, and the flag later proves that it
        // arrived.
        if (!replied) replied = NET_GetMessage(link.client) == 1;
    };
    TestMessage message(100);
    ksocket_t* const slots[] = {link.server};
    EXPECT_EQ(NET_SendToAll(&message.sb, 5.0, slots), 0);
    // The hook refers to locals of this test and would otherwise go on moving the clock during the
    // receives below.
    link.net.network.on_clock = nullptr;
    EXPECT_TRUE(replied);
    EXPECT_EQ(NET_GetAnyMessage(), link.server);
    EXPECT_EQ(Received(), (Bytes{'s', 'a', 'y'}));
    EXPECT_EQ(NET_GetAnyMessage(), link.server);
    EXPECT_EQ(Received(), (Bytes{2}));
    EXPECT_EQ(NET_GetAnyMessage(), nullptr);
}

}  // namespace
