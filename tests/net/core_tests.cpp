/*
 * Exercises the network core through a NetFixture, whose fake network and clock let a test decide
 * how time passes. The tests cover the pool of connection records, start-up options, console
 * commands, the server search, poll procedures and NET_SendToAll. Tables of start-up settings run
 * through InChild, and each case reports back a single bool. Fatal errors arrive as SysError, so
 * those tests expect the catch and fail if the call returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/cmd.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "net/datagram.h"
#include "net/drivers.h"
#include "net/net.h"
#include "net_fixture.h"

namespace {

TEST(NetCore, NewConnectionsWaitForAFreeClientSlot) {
    NetFixture net;
    net_client_count = 4;  // players and bots fill the default four slots
    // The pool still has records here, so the refusal below comes from the client count alone.
    EXPECT_NE(net_free_list, nullptr);
    EXPECT_EQ(NET_NewKSocket(), nullptr);
    net_client_count = 3;
    ksocket_t* sock = NET_NewKSocket();
    ASSERT_NE(sock, nullptr);
    EXPECT_STREQ(sock->addressText, "UNSET ADDRESS");
    EXPECT_EQ(sock->pendingFragmentSize, 1024);
    EXPECT_TRUE(sock->canSend);
    EXPECT_FALSE(sock->disconnected);
    EXPECT_EQ(net_active_list, sock);
}

TEST(NetCore, ThePoolHoldsOneRecordMoreThanTheSlotsForALocalClient) {
    const struct {
        bool dedicated;
        // Four default slots plus one for the local client make 5; a dedicated server has no local
        // client and keeps 4.
        int records;
    } cases[] = {{false, 5}, {true, 4}};
    for (const auto& c : cases) {
        EXPECT_TRUE(InChild([&] {
            NetFixture net({}, c.dedicated);
            int count = 0;
            for (ksocket_t* sock = net_free_list; sock; sock = sock->next) count++;
            return count == c.records;
        })) << c.dedicated;
    }
}

TEST(NetCore, FreeingARecordThatIsNotActiveIsFatal) {
    NetFixture net;
    ksocket_t* sock = NET_NewKSocket();
    // The first call takes the record off the active list, which is why the second one cannot find
    // it there.
    NET_FreeKSocket(sock);
    try {
        NET_FreeKSocket(sock);
        FAIL();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "NET_FreeKSocket: not active");
    }
}

TEST(NetCore, PortOptionsSetTheDefaultPort) {
    const struct {
        std::vector<std::string> arguments;
        int port;
    } cases[] = {
        {{}, 26000},
        {{"-port", "27001"}, 27001},
        {{"-ipxport", "5", "-udpport", "27002"}, 27002},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(InChild([&] {
            NetFixture net(c.arguments);
            return net_port == c.port && net_default_port == c.port;
        })) << c.port;
    }
}

TEST(NetCore, APortOptionWithoutANumberIsFatal) {
    try {
        // The error leaves the fixture's constructor, so the fixture has to be built inside the
        // try.
        NetFixture net({"-udpport"});
        FAIL();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "NET_Init: you must specify a number after -port");
    }
}

TEST(NetCore, ADedicatedServerWithoutDriversIsFatal) {
    try {
        NetFixture net({"-nolan"}, true);
        FAIL();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Network not available!");
    }
}

TEST(NetCore, PortCommandChecksItsRangeAndReopensListening) {
    NetFixture net({"-listen"});
    EXPECT_EQ(net.Run("port\n"), "\"port\" is \"26000\"\n");
    EXPECT_EQ(net.Run("port 0\n"), "Bad value, must be between 1 and 65534\n");
    EXPECT_EQ(net.Run("port 65535\n"), "Bad value, must be between 1 and 65534\n");
    // Both refused values lie just outside the range, and neither may have touched the current
    // port.
    EXPECT_EQ(net_port, 26000);

    net.Run("port 27000\n");
    EXPECT_EQ(net_port, 27000);
    EXPECT_EQ(net_default_port, 27000);
    // The port variables alone would not show that the socket was reopened, so the address it is
    // really bound to is read back.
    netaddr_t bound{};
    ASSERT_NE(lan_driver_table[LANDRIVER_UDP].listenSocket, -1);
    Sys_Sockets()->LocalAddress(lan_driver_table[LANDRIVER_UDP].listenSocket, &bound);
    EXPECT_EQ(bound.port, 27000);
}

TEST(NetCore, ListenCommandOpensAndClosesTheListenSockets) {
    NetFixture net;
    EXPECT_EQ(net.Run("listen\n"), "\"listen\" is \"0\"\n");
    EXPECT_EQ(lan_driver_table[LANDRIVER_UDP].listenSocket, -1);
    net.Run("listen 1\n");
    EXPECT_TRUE(net_listening);
    EXPECT_NE(lan_driver_table[LANDRIVER_UDP].listenSocket, -1);
    EXPECT_EQ(net.Run("listen\n"), "\"listen\" is \"1\"\n");
    net.Run("listen 0\n");
    EXPECT_EQ(lan_driver_table[LANDRIVER_UDP].listenSocket, -1);
}

// Runs the poll procedures on a clock that moves by `step` until the search ends; the seconds it took.
double FinishSearch(NetFixture& net, double step = 0.05) {
    const double start = net.network.now;
    // The 30 second limit lets a search that never ends fail its test instead of hanging it.
    while (slist_in_progress && net.network.now - start < 30) {
        net.network.Advance(step);
        NET_Poll();
    }
    return net.network.now - start;
}

TEST(NetCore, ASearchThatFindsNothingSaysSo) {
    NetFixture net;
    std::string printed = net.Run("slist\n");
    EXPECT_TRUE(slist_in_progress);
    printed += net.Run("slist\n");  // one search at a time
    const double took = FinishSearch(net);
    // The waits add up to 2.25 s, but a due time is noticed only at the next 0.05 s step, hence
    // the tolerance.
    EXPECT_NEAR(took, 2.3, 0.15);  // the second broadcast at 0.75 s, then 1.5 s of quiet
    EXPECT_EQ(printed + net.core.Output(),
              "Looking for Korva servers...\n"
              "Server          Map             Users\n"
              "--------------- --------------- -----\n"
              "No Korva servers found.\n\n");
    EXPECT_FALSE(slist_in_progress);
}

TEST(NetCore, PollProceduresRunInDueOrder) {
    NetFixture net;
    // A lambda without captures can serve as a plain function pointer, and it can reach this
    // string only because it is static. Being static, it also has to be cleared in case the test
    // is repeated.
    static std::string order;
    order.clear();
    auto mark = [](void* argument) { order += *static_cast<const char*>(argument); };
    static const char a = 'a', b = 'b', c = 'c';
    // The scheduler is given pointers to these locals, so all three must have run before the test
    // returns.
    pollprocedure_t pa = {nullptr, 0, mark, const_cast<char*>(&a)};
    pollprocedure_t pb = {nullptr, 0, mark, const_cast<char*>(&b)};
    pollprocedure_t pc = {nullptr, 0, mark, const_cast<char*>(&c)};
    NET_SchedulePollProcedure(&pa, 0.5);
    NET_SchedulePollProcedure(&pb, 0.2);
    NET_SchedulePollProcedure(&pc, 0.5);  // among equal times the newest runs first
    NET_Poll();
    EXPECT_EQ(order, "");
    // At 0.3 s only the 0.2 s procedure is due; at 0.6 s both of the 0.5 s ones are.
    net.network.Advance(0.3);
    NET_Poll();
    EXPECT_EQ(order, "b");
    net.network.Advance(0.3);
    NET_Poll();
    EXPECT_EQ(order, "bca");
}

TEST(NetCore, SlistRowsShowTheUserCountsWhenThereIsALimit) {
    NetFixture net;
    hostcacheentry_t* full = NET_AddHostCacheEntry();
    // The name column holds 15 characters, so this name is cut after "ser".
    std::strcpy(full->name, "a-very-long-server-name");
    std::strcpy(full->map, "e1m1");
    full->users = 3;
    full->maxUsers = 8;
    hostcacheentry_t* bare = NET_AddHostCacheEntry();
    std::strcpy(bare->name, "bare");
    std::strcpy(bare->map, "dm2");
    // Printing resumes after the last row shown. Zero starts from the first entry, and the second
    // call finds no new rows to print.
    slist_last_shown = 0;
    NET_PrintSlistRows();
    EXPECT_EQ(net.core.Output(),
              "a-very-long-ser e1m1             3/ 8\n"
              "bare            dm2            \n");
    NET_PrintSlistRows();
    EXPECT_EQ(net.core.Output(), "");
}

TEST(NetCore, ACachedNameConnectsToItsAddress) {
    NetFixture net;
    hostcacheentry_t* entry = NET_AddHostCacheEntry();
    // The capital letter differs from the name asked for below, so the lookup has to ignore case.
    // The cname "local" then leads to the loopback driver.
    std::strcpy(entry->name, "Keep");
    std::strcpy(entry->cname, "local");
    ksocket_t* sock = NET_Connect("keep");
    ASSERT_NE(sock, nullptr);
    EXPECT_EQ(sock->netDriver, NETDRIVER_LOOPBACK);
}

TEST(NetCore, SendingToOnlyTheLocalClientIsDoneAtOnce) {
    NetFixture net;
    ksocket_t* client = NET_Connect("local");
    ksocket_t* server = NET_CheckNewConnections();
    // Empty slots are null and have to be skipped.
    ksocket_t* const slots[] = {server, nullptr, nullptr};
    TestMessage message(10);
    EXPECT_EQ(NET_SendToAll(&message.sb, 5.0, slots), 0);
    EXPECT_EQ(NET_GetMessage(client), 1);
    EXPECT_EQ(Received(), message.bytes);
}

TEST(NetCore, ASilentRemoteConnectionIsClosedAfterTheMessageTimeout) {
    NetFixture net;
    ksocket_t* sock = OpenClientConnection(Ipv4(127, 0, 0, 9, 26000));
    // 299 s of silence is still tolerated; the further 2 s bring it to 301, past the timeout.
    net.network.Advance(299);
    EXPECT_EQ(NET_GetMessage(sock), 0);
    net.network.Advance(2);
    EXPECT_EQ(NET_GetMessage(sock), -1);
    EXPECT_TRUE(sock->disconnected);
}

}  // namespace

namespace {

TEST(NetCore, SendingToAllGivesUpOnASilentClientAfterItsBudget) {
    NetFixture net({"-listen"});
    ksocket_t* client = OpenClientConnection(Ipv4(127, 0, 0, 1, 26000));
    ksocket_t* server = AcceptOnServer(client);
    // NET_SendToAll does not return to the test while it waits, so each reading of the clock moves
    // it on by 0.01 s. Without this the 5 second budget would never run out.
    net.network.on_clock = [&net] { net.network.Advance(0.01); };
    TestMessage message(100);
    ksocket_t* const slots[] = {server};
    const double start = net.network.now;
    // The client never reads, so no acknowledgement comes and it is counted as the one left
    // unserved.
    EXPECT_EQ(NET_SendToAll(&message.sb, 5.0, slots), 1);
    net.network.on_clock = nullptr;
    EXPECT_NEAR(net.network.now - start, 5.0, 0.1);
    EXPECT_GE(dgram_stats.packetsReSent, 3);  // the message kept being offered meanwhile
}

TEST(NetCore, TheMachinesAddressesComeFromTheDrivers) {
    NetFixture net({"-ip", "127.0.0.7"});
    char addresses[32][NET_NAMELEN];
    ASSERT_EQ(NET_QueryAddresses(addresses), 1);
    EXPECT_STREQ(addresses[0], "127.0.0.7");
}

}  // namespace
