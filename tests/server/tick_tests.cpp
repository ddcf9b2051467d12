// What a tick sends besides the sign-on: keepalives, frag announcements and shared reliable data, the one-tick
// muzzle flash, and the player limit that decides how many may connect.
#include <gtest/gtest.h>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "kit/kit_bytes.h"
#include "net/net.h"
#include "server/clients.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "tick_fixture.h"
#include "vm/edict.h"

namespace {

using kit::Bytes;

struct ServerTickTest : TickTest {
    // A protocol-15 level with the local client signed on as far as the server information.
    ksocket_t* ClassicLevel() {
        Start();
        // The protocol is set before Spawn, so that the level starts with it.
        core.Run("sv_protocol 15-\n");
        Spawn();
        ksocket_t* sock = ConnectLocal();
        // Throws away the sign-on messages, so that a test reads only what its own ticks send.
        Receive(sock);
        return sock;
    }
};

TEST_F(ServerTickTest, AWaitingClientHearsAKeepaliveEveryFiveSeconds) {
    ksocket_t* sock = ClassicLevel();
    ASSERT_EQ(Slot(0)->signon_stage, 0);
    // The steps add up: nothing after 4.9 seconds, one unreliable nop after 5.1, and nothing one
    // second later, because the keepalive itself restarts the wait.
    const struct {
        double later;
        std::vector<received_t> expected;
    } cases[] = {{4.9, {}}, {0.2, {{2, {svc_nop}}}}, {1.0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.later);
        realtime += c.later;
        Tick();
        const std::vector<received_t> got = Receive(sock);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind);
            EXPECT_EQ(got[i].bytes, c.expected[i].bytes);
        }
    }
}

TEST_F(ServerTickTest, FragsAreAnnouncedBeforeTheSharedReliableData) {
    ksocket_t* sock = ClassicLevel();
    svclient_t* client = Slot(0);
    client->spawned = 1;  // a client between sign-on stages gets only keepalives
    client->announced = 1;
    ED_Float(client->edict, FIELD_FRAGS) = 5;
    MSG_WriteByte(&sv.shared_reliable, svc_print);
    MSG_WriteString(&sv.shared_reliable, "hi");
    Tick();
    // The reliable pieces are joined, so the check holds however they were split into messages.
    Bytes reliable;
    for (const received_t& m : Receive(sock))
        if (m.kind == 1) reliable.insert(reliable.end(), m.bytes.begin(), m.bytes.end());
    // The frags record is its code, slot 0 and a 16-bit count with the low byte first, so 5
    // becomes 5, 0. The print follows with its closing zero.
    EXPECT_EQ(reliable, Bytes({svc_updatefrags, 0, 5, 0, svc_print, 'h', 'i', 0}));
    EXPECT_EQ(client->frags_sent, 5);
    EXPECT_EQ(sv.shared_reliable.cursize, 0);
}

// More shared data than a client's whole reliable limit drops that client, never the server.
TEST_F(ServerTickTest, SharedDataBeyondAClientsLimitDropsOnlyThatClient) {
    ClassicLevel();
    Slot(0)->spawned = 1;
    // The 9000 bytes of filler are 808 more than this limit.
    ASSERT_EQ(Slot(0)->reliable.maxsize, 8192);
    const Bytes filler(9000, svc_nop);
    SZ_Write(&sv.shared_reliable, filler.data(), static_cast<int>(filler.size()));
    Tick();
    EXPECT_EQ(Slot(0)->active, 0);
    EXPECT_EQ(sv.active, 1);
}

TEST_F(ServerTickTest, AMuzzleFlashLastsOneTick) {
    ClassicLevel();
    // Entity 0 is the world and 1 the only player, so the door comes next.
    edict_t* door = EDICT_NUM(2);
    ED_Float(door, FIELD_EFFECTS) = 2 | 1 | 8;
    Tick();
    // The effects were 11; the tick takes away the 2 and leaves 9.
    EXPECT_EQ(ED_Float(door, FIELD_EFFECTS), 1 | 8);
}

TEST_F(ServerTickTest, ANotifiedVariableIsAnnouncedToThePlayers) {
    ksocket_t* sock = ClassicLevel();
    Slot(0)->spawned = 1;
    // Flushes what was already waiting, so that the data collected below was sent after the
    // variable changed.
    Tick();
    Receive(sock);
    Cvar_Set("sv_gravity", "400");
    Tick();
    Bytes reliable;
    for (const received_t& m : Receive(sock))
        if (m.kind == 1) reliable.insert(reliable.end(), m.bytes.begin(), m.bytes.end());
    // The leading byte 8 is the print code; the hex escape ends at the quote, which is no hex
    // digit.
    EXPECT_TRUE(HasBytes(reliable, Text("\x08\"sv_gravity\" changed to \"400\"\n")));
}

TEST_F(ServerTickTest, MaxplayersKeepsWithinTheSlotsAndSetsTheGameType) {
    Start();
    // The rows build on each other: 0 is raised to 1, 99 is cut to the 4 slots and reported, 2
    // fits, and the bare command reads that 2 back. Deathmatch is off for one player and on for
    // more.
    const struct {
        const char* command;
        int maxclients;
        const char* printed;
        const char* deathmatch_value;
    } cases[] = {
        {"maxplayers 0\n", 1, "", "0"},
        {"maxplayers 99\n", 4, "\"maxplayers\" set to \"4\"\n", "1"},
        {"maxplayers 2\n", 2, "", "1"},
        {"maxplayers\n", 2, "\"maxplayers\" is \"2\"\n", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string output = core.Run(c.command);
        EXPECT_EQ(svs.maxclients, c.maxclients);
        EXPECT_NE(output.find(c.printed), std::string::npos) << output;
        EXPECT_STREQ(deathmatch.string, c.deathmatch_value);
    }
    EXPECT_TRUE(net_listening) << "more than one player listens";
    // A running level makes the command refuse, so the rows above have to come before this and the
    // count stays at 2.
    Spawn();
    EXPECT_NE(core.Run("maxplayers 3\n").find("maxplayers can not be changed while a server is running.\n"),
              std::string::npos);
    EXPECT_EQ(svs.maxclients, 2);
}

}  // namespace

namespace {

TEST_F(ServerTickTest, ABotStaysInTheGameAcrossLevelsAndKeepsNoReliableData) {
    Start({"-listen", "2", "-nolan"});
    Spawn();
    // Two slots exist here; slot 1 is taken without a connection, which makes its client a bot.
    svs.clients[1].connection = nullptr;
    SV_ConnectClient(1);
    svclient_t* bot = Slot(1);
    bot->spawned = 1;
    Tick();
    EXPECT_EQ(bot->reliable.cursize, 0) << "nothing carries a bot's reliable data away";
    // A bot has no client end to answer a second sign-on, so it must still count as spawned when
    // the new level starts.
    Spawn();
    EXPECT_EQ(bot->active, 1);
    EXPECT_EQ(bot->spawned, 1);
    Tick();
    EXPECT_EQ(bot->reliable.cursize, 0);
}

}  // namespace
