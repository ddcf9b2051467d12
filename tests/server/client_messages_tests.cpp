// Reading what a client sends: message codes, moves in every angle encoding and with move sequences, string
// commands for the command table or the game program, and acknowledgements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cmd.h"
#include "core/message.h"
#include "core/protocol.h"
#include "net/net.h"
#include "physics_fixture.h"
#include "server/client_messages.h"
#include "server/delta_frames.h"
#include "server/edict_fields.h"
#include "vm/vm_strings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the last line handed to the program and counts the calls, so a test can tell a line that
// was parsed from one that went to the command table.
constexpr std::string_view PROGRAM = R"(
var string got;
var float parsed;
func void SV_ParseClientCommand(string line) { got = line; parsed += 1; }
)";

int client_runs;

struct ClientMessageTest : PhysicsTest {
    // The parser hook stays unset unless asked for, which sends string commands to the command
    // table. It is looked up by name in the program, so Start has to come first.
    void Begin(bool parser = false) {
        Start(TestRoom(), PROGRAM);
        if (parser) test_vm.entry.SV_ParseClientCommand = Function("SV_ParseClientCommand");
        MakeClients(1);
        current_client = &clients[0];
        current_player = clients[0].edict;
        sv.protocol = PROTOCOL_TVK;
        sv.protocolflags = PROTOFLAG_SHORTANGLE | PROTOFLAG_FLOATCOORD;
        client_runs = 0;
        core.Output();
    }

    // Copies the bytes into a member because net_message only points at them. The result is false
    // when the client is to be dropped.
    bool Read(const Bytes& bytes) {
        message = bytes;
        net_message.data = message.data();
        net_message.maxsize = static_cast<int32_t>(message.size());
        net_message.cursize = static_cast<int32_t>(message.size());
        return SV_ReadClientMessage();
    }

    Bytes message;
};

// A move under the default protocol: time 1.0, angles (0, 90, 0), moves (200, -100, 0), jump, impulse 7.
const Bytes MOVE = {3,    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00,
                    0x00, 0xC8, 0x00, 0x9C, 0xFF, 0x00, 0x00, 0x02, 0x07, 0xFF};

// Code 1 carries no data, and 2 drops the client without a word. Code 50 needs four bytes after it
// and 3 needs a whole move, so the short ones end as a bad read. A closing 0xFF is accepted but
// not required.
TEST_F(ClientMessageTest, EachCodeKeepsOrDropsTheClient) {
    Begin();
    const struct {
        Bytes message;
        bool keep;
        const char* printed;
    } cases[] = {
        {{}, true, ""},
        {{1, 0xFF}, true, ""},
        {{1, 1, 1}, true, ""},
        {{2}, false, ""},
        {{1, 0}, false, "SV_ReadClientMessage: unknown command char\n"},
        {{9}, false, "SV_ReadClientMessage: unknown command char\n"},
        {{50, 1, 0, 0, 0, 0xFF}, true, ""},
        {{50, 1, 0}, false, "SV_ReadClientMessage: badread\n"},
        {{3, 0, 0}, false, "SV_ReadClientMessage: badread\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(Read(c.message), c.keep) << c.message.size();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

// The button byte 0x02 has only its second bit set, so button2 becomes 1 and button0 stays 0. The
// yaw bytes 0x00 0x40 make 0x4000, and 16384 * 360 / 65536 = 90.
TEST_F(ClientMessageTest, AMoveSetsTheViewAnglesButtonsAndImpulse) {
    Begin();
    ED_Float(current_player, FIELD_IMPULSE) = 3;
    EXPECT_TRUE(Read(MOVE));
    EXPECT_EQ(ED_Vec(current_player, FIELD_V_ANGLE), (vec3_t{{0, 90, 0}}));
    EXPECT_EQ(clients[0].cmd.movevalues, (vec3_t{{200, -100, 0}}));
    EXPECT_EQ(ED_Float(current_player, FIELD_BUTTON0), 0);
    EXPECT_EQ(ED_Float(current_player, FIELD_BUTTON2), 1);
    EXPECT_EQ(ED_Float(current_player, FIELD_IMPULSE), 7);
    EXPECT_EQ(clients[0].num_pings, 1);

    Bytes no_impulse = MOVE;
    // Byte 18 is the impulse. Zero means that none was sent, and it must not wipe out one still
    // waiting to be handled.
    no_impulse[18] = 0;
    EXPECT_TRUE(Read(no_impulse));
    EXPECT_EQ(ED_Float(current_player, FIELD_IMPULSE), 7);
}

TEST_F(ClientMessageTest, AClientNotYetSpawnedHasItsMoveIgnored) {
    Begin();
    clients[0].spawned = 0;
    Bytes move_then_drop = MOVE;
    // A 2 would drop the client if it were read. The result is still true, so the rest of the
    // message is abandoned along with the move.
    move_then_drop.back() = 2;
    EXPECT_TRUE(Read(move_then_drop));
    EXPECT_EQ(ED_Vec(current_player, FIELD_V_ANGLE), vec3_origin);
    EXPECT_EQ(clients[0].num_pings, 0);
}

// Every row encodes a yaw of 90: 64 * 360 / 256 in one byte, 0x4000 in two, or a four-byte float.
// The base protocol uses one byte unless the connection's angleHack or move prediction asks for
// two.
TEST_F(ClientMessageTest, MoveAnglesFollowTheProtocolAndTheConnection) {
    Begin();
    ksocket_t connection{};
    const struct {
        int protocol;
        uint32_t flags;
        bool predinfo, anglehack;
        Bytes yaw;  // pitch and roll are written the same way as 0
    } cases[] = {
        {PROTOCOL_BASEKORVA, 0, false, false, {64}},
        {PROTOCOL_BASEKORVA, 0, false, true, {0x00, 0x40}},
        {PROTOCOL_BASEKORVA, 0, true, false, {0x00, 0x40}},
        {PROTOCOL_TVK, PROTOFLAG_SHORTANGLE, false, false, {0x00, 0x40}},
        {PROTOCOL_TVK, PROTOFLAG_FLOATANGLE, false, false, {0x00, 0x00, 0xB4, 0x42}},
    };
    for (const auto& c : cases) {
        sv.protocol = static_cast<uint32_t>(c.protocol);
        sv.protocolflags = c.flags;
        connection.angleHack = c.anglehack;
        clients[0].connection = &connection;
        clients[0].ext2_flags = c.predinfo ? PEXT2_PREDINFO : 0;
        // Back to zero so that sequence 1 counts as newer in the prediction row.
        clients[0].last_move_seq = 0;
        ED_SetVec(current_player, FIELD_V_ANGLE, vec3_origin);
        Bytes m = {3};
        // With prediction on, a two-byte sequence stands between the code and the time.
        if (c.predinfo) m.insert(m.end(), {0x01, 0x00});
        m.insert(m.end(), {0, 0, 0x80, 0x3F});
        const Bytes zero(c.yaw.size(), 0);
        m.insert(m.end(), zero.begin(), zero.end());
        m.insert(m.end(), c.yaw.begin(), c.yaw.end());
        m.insert(m.end(), zero.begin(), zero.end());
        // Three two-byte moves, the buttons and the impulse take eight zero bytes, then comes the
        // end mark.
        m.insert(m.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0xFF});
        EXPECT_TRUE(Read(m)) << c.protocol << " " << c.yaw.size();
        EXPECT_EQ(ED_Vector(current_player, FIELD_V_ANGLE)[1], 90) << c.protocol << " " << c.yaw.size();
    }
    // The connection is a local of this test, so the client must not keep pointing at it.
    clients[0].connection = nullptr;
}

// Only the low 16 bits are sent and the rest is worked out from the last sequence, 0x1FFFE. 0x0001
// becomes 0x20001, just past the wrap, while 0xFF00 becomes 0x1FF00, which is older and so not
// applied. An equal sequence counts as stale as well.
TEST_F(ClientMessageTest, MoveSequencesWidenAcrossTheWrapAndStaleMovesChangeNothing) {
    Begin();
    clients[0].ext2_flags = PEXT2_PREDINFO;
    const struct {
        uint8_t low, high;
        uint32_t last_after;
        bool applied;
    } cases[] = {
        {0x01, 0x00, 0x20001, true},  {0xFF, 0xFF, 0x1FFFF, true}, {0xFE, 0xFF, 0x1FFFE, false},
        {0x00, 0xFF, 0x1FFFE, false}, {0x00, 0x00, 0x20000, true},
    };
    for (const auto& c : cases) {
        clients[0].last_move_seq = 0x1FFFE;
        ED_SetVec(current_player, FIELD_V_ANGLE, vec3_origin);
        const int pings = clients[0].num_pings;
        Bytes m = {3, c.low, c.high};
        m.insert(m.end(), MOVE.begin() + 1, MOVE.end());
        EXPECT_TRUE(Read(m));
        EXPECT_EQ(clients[0].last_move_seq, c.last_after);
        EXPECT_EQ(ED_Vector(current_player, FIELD_V_ANGLE)[1], c.applied ? 90 : 0);
        // A stale move is still read to its end and still counts as a ping.
        EXPECT_EQ(clients[0].num_pings, pings + 1);
    }
}

// Code 4, the text and the zero that ends it, without a closing 0xFF.
Bytes StringCommand(const std::string& text) {
    Bytes m = {4};
    m.insert(m.end(), text.begin(), text.end());
    m.push_back(0);
    return m;
}

TEST_F(ClientMessageTest, StringCommandsRunOnlyClientCommands) {
    Begin();
    Cmd_AddCommand(
        "for_clients", [] { ++client_runs; }, CMDSRC_CLIENT);
    Cmd_AddCommand(
        "local_only", [] { ++client_runs; }, CMDSRC_LOCAL);
    EXPECT_TRUE(Read(StringCommand("for_clients")));
    EXPECT_EQ(client_runs, 1);
    // Commands registered for local use and unknown names do nothing when a client sends them, yet
    // neither costs the client its connection.
    EXPECT_TRUE(Read(StringCommand("local_only now")));
    EXPECT_TRUE(Read(StringCommand("no_such_command")));
    EXPECT_EQ(client_runs, 1);
}

// Signon commands are recognised by how the line begins, in either case: "prespawnx" and "SPAWN 1"
// bypass the program, while "prespaw" is one letter short and reaches it.
TEST_F(ClientMessageTest, TheGameProgramParsesAllButTheSignonCommands) {
    Begin(true);
    const struct {
        const char* line;
        bool parsed;
    } cases[] = {
        {"say hello", true}, {"pext", true},       {"spawn", false},  {"SPAWN 1", false},
        {"begin", false},    {"prespawnx", false}, {"prespaw", true},
    };
    for (const auto& c : cases) {
        GlobalFloat("parsed") = 0;
        EXPECT_TRUE(Read(StringCommand(c.line))) << c.line;
        EXPECT_EQ(GlobalFloat("parsed"), c.parsed ? 1 : 0) << c.line;
        if (c.parsed) {
            EXPECT_STREQ(PR_GetString(GlobalInt("got")), c.line);
        }
    }
}

// The line has 4 + 2996 = 3000 characters and 2047 are kept. Reading goes on within the remaining
// letters, and an 'a' is no known code, so the client is dropped.
TEST_F(ClientMessageTest, ALongCommandIsCutAndItsRestReadAsCodes) {
    Begin(true);
    const std::string line = "say " + std::string(2996, 'a');
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Read(StringCommand(line)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SV_ReadClientMessage: unknown command char\n");
    EXPECT_EQ(std::strlen(PR_GetString(GlobalInt("got"))), 2047u);

    // A line that the message ends inside is still handled; then the client is dropped.
    Bytes cut = StringCommand("say cut");
    cut.pop_back();
    EXPECT_FALSE(Read(cut));
    EXPECT_STREQ(PR_GetString(GlobalInt("got")), "say cut");
}

// The sequence goes out with its lowest byte first. The unsigned copy keeps the shifts well
// defined for -1.
Bytes Acknowledge(int32_t sequence) {
    const auto u = static_cast<uint32_t>(sequence);
    return {50, static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Frames 10, 11 and 12 each carry one entity, and 9 was the last acknowledged. Acknowledging 12
// means that 10 and 11 were lost, so the bits of entities 3 and 4 become pending again, while
// those of entity 5 have arrived.
TEST_F(ClientMessageTest, AcknowledgementsResendWhatWasLostAndMarkOnlyTheirOwnFrame) {
    Begin();
    std::vector<entityframe_t> ring(ENTITY_FRAMES);
    for (entityframe_t& frame : ring) frame.sequence = FRAME_NEVER_SENT;
    frameentity_t sent[3] = {{3, 0x1}, {4, 0x2}, {5, 0x4}};
    for (int i = 0; i < 3; ++i) ring[10 + i] = {10 + i, 1.0f + 0.25f * static_cast<float>(i), {}, {}, &sent[i], 1, 1};
    uint32_t pending[8] = {};
    svclient_t& client = clients[0];
    client.frame_ring = ring.data();
    client.frame_ring_size = ENTITY_FRAMES;
    client.last_acked = 9;
    client.pending_bits = pending;
    client.num_pending_bits = 8;
    sv.kcvm.time = 2;  // the server's time, whichever instance the test runs

    EXPECT_TRUE(Read(Acknowledge(12)));
    EXPECT_EQ(pending[3], 0x1u);
    EXPECT_EQ(pending[4], 0x2u);
    EXPECT_EQ(pending[5], 0u);
    EXPECT_EQ(ring[12].sequence, FRAME_DONE);
    EXPECT_EQ(client.num_pings, 1);
    // Frame 12 was sent at 1 + 2 * 0.25 = 1.5 and the server's time is 2.
    EXPECT_FLOAT_EQ(client.ping_times[0], 0.5f);
    EXPECT_EQ(client.last_acked, 12);

    // Slot 11 now holds frame 75: an old acknowledgement of 11 leaves it alone.
    ring[11].sequence = 75;
    EXPECT_TRUE(Read(Acknowledge(11)));
    EXPECT_EQ(ring[11].sequence, 75);
    EXPECT_EQ(client.num_pings, 1);

    // The highest sequence twice ends at once.
    EXPECT_TRUE(Read(Acknowledge(0x7FFFFFFF)));
    EXPECT_TRUE(Read(Acknowledge(0x7FFFFFFF)));
    EXPECT_EQ(client.last_acked, 0x7FFFFFFF);

    // A negative number names no frame. It is expected to leave UF_REMOVE pending on entity 0.
    EXPECT_TRUE(Read(Acknowledge(-1)));
    EXPECT_EQ(pending[0], UF_REMOVE);
    // Both arrays are locals of this test, so the client must let go of them before they
    // disappear.
    client.frame_ring = nullptr;
    client.pending_bits = nullptr;
}

}  // namespace
