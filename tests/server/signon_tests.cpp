// A local client's way into a level: the extension question, the server information, the sign-on data in stages
// and the first entity update, as the bytes that reach the client end of the loopback connection.
#include <gtest/gtest.h>

#include <cstring>

#include "core/protocol.h"
#include "kit/kit_bytes.h"
#include "net/net.h"
#include "server/delta_frames.h"
#include "server/server.h"
#include "server/server_info.h"
#include "tick_fixture.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

using kit::Bytes;

// The edict number of the first entity of that class.
int EntityOfClass(const char* classname) {
    for (int i = 1; i < sv.kcvm.num_edicts; ++i) {
        edict_t* ed = EDICT_NUM(i);
        if (!ed->free && std::strcmp(PR_GetString(ED_Int(ed, FIELD_CLASSNAME)), classname) == 0) return i;
    }
    return -1;
}

Bytes Join(const std::vector<received_t>& messages, int kind) {
    Bytes all;
    for (const received_t& m : messages)
        if (m.kind == kind) all.insert(all.end(), m.bytes.begin(), m.bytes.end());
    return all;
}

struct SignonTest : TickTest {
    // A client through the server information with these extensions (0: a client that answers without any).
    ksocket_t* Introduce(unsigned ext2) {
        Start();
        Spawn();
        ksocket_t* sock = ConnectLocal();
        Receive(sock);
        AnswerPext(sock, ext2);
        Tick();
        return sock;
    }
};

TEST_F(SignonTest, AServerWithExtensionsAsksFirstAndSendsNothingElse) {
    Start();
    Spawn();
    ksocket_t* sock = ConnectLocal();
    const std::vector<received_t> got = Receive(sock);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, 1);
    EXPECT_EQ(got[0].bytes, Bytes({9, 'c', 'm', 'd', ' ', 'p', 'e', 'x', 't', '\n', 0}));
    EXPECT_EQ(Slot(0)->signon_stage, 0);
    EXPECT_EQ(Slot(0)->ext_known, 0);
}

// Another player's new name goes to every client through the shared data. A client that has not answered
// "cmd pext" has no player slots yet: queued in front of its server information, the name would make it refuse
// the whole connection.
TEST_F(SignonTest, SharedDataWaitsUntilTheClientHasTheServerInformation) {
    Start();
    Spawn();
    ksocket_t* sock = ConnectLocal();
    Receive(sock);
    const Bytes name = {svc_updatename, 1, 'x', 0};
    SZ_Write(&sv.shared_reliable, name.data(), static_cast<int>(name.size()));
    Tick();
    AnswerPext(sock, 0);
    Tick();
    const Bytes information = Join(Receive(sock), 1);
    ASSERT_FALSE(information.empty());
    EXPECT_NE(information[0], svc_updatename);
    EXPECT_FALSE(HasBytes(information, name));

    // From the server information on, it takes its share like everyone.
    SZ_Write(&sv.shared_reliable, name.data(), static_cast<int>(name.size()));
    Tick();
    const svclient_t* client = Slot(0);
    EXPECT_TRUE(HasBytes(Bytes(client->reliable.data, client->reliable.data + client->reliable.cursize), name));
}

TEST_F(SignonTest, ThePextAnswerChoosesTheExtensionsAndBringsTheServerInformation) {
    const struct {
        unsigned answer;
        uint32_t ext2;
    } cases[] = {{40, 0x28}, {0x20, 0}, {0x08, 0x08}, {0xFF, 0x28}};
    Start();
    Spawn();
    ksocket_t* sock = ConnectLocal();
    Receive(sock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        svclient_t* client = Slot(0);
        client->ext_known = 0;
        SV_SendServerInfo(client);
        Tick();
        EXPECT_TRUE(HasBytes(Join(Receive(sock), 1), {9, 'c', 'm', 'd', ' ', 'p', 'e', 'x', 't', '\n', 0}));
        AnswerPext(sock, c.answer);
        Tick();
        Bytes info = Join(Receive(sock), 1);
        Tick();
        const Bytes later = Join(Receive(sock), 1);
        info.insert(info.end(), later.begin(), later.end());
        EXPECT_EQ(client->ext2_flags, c.ext2);
        const Bytes banner = Text("\x08\x02\nHalvern 1.13.0 Server (");
        ASSERT_GE(info.size(), banner.size());
        EXPECT_EQ(Bytes(info.begin(), info.begin() + static_cast<long>(banner.size())), banner);
        EXPECT_EQ(Bytes(info.end() - 2, info.end()), Bytes({25, 1})) << "ends with sign-on stage 1";
    }
}

TEST_F(SignonTest, TheServerInformationOfAnExtendedClient) {
    ksocket_t* sock = Introduce(0x08);
    const Bytes info = Join(Receive(sock), 1);
    const Bytes body = {
        11,   'B', 'R', 'U', '2',  0x08, 0,   0,   0,  // svc_serverinfo, the second extension word
        0xE7, 3,   0,   0,   0x12, 0,    0,   0,       // protocol 999 and its flags: float coordinates, short angles
        1,    0,   0,                                  // one slot, co-operative, no title
        'm',  'a', 'p', 's', '/',  't',  'e', 's', 't', '.', 'b', 's', 'p', 0,   '*', '1', 0, 'p',
        'r',  'o', 'g', 's', '/',  'p',  'l', 'a', 'y', 'e', 'r', '.', 'm', 'd', 'l', 0,   0,  // models
        0,                                                                                     // no sounds
        32,   0,   0,   5,   1,    0,    25,  1,  // CD track, view entity 1, sign-on stage 1
    };
    EXPECT_TRUE(HasBytes(info, body));
}

TEST_F(SignonTest, LimitsFollowTheProtocolAndTheLoopback) {
    const struct {
        const char* protocol;
        uint32_t unreliable, reliable, entities, models;
    } cases[] = {
        {"15-", 8192, 8192, 600, 256},
        {"666-", 32000, 32000, 32000, 2048},
        {"999-", 64000, 64000, 32000, 2048},
    };
    Start();
    Spawn();
    ConnectLocal();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        core.Run((std::string("sv_protocol ") + c.protocol + "\n").c_str());
        Spawn();  // a new level sends every slot the server information again
        const svclient_t* slot = Slot(0);
        EXPECT_EQ(slot->ext_known, 0);
        EXPECT_EQ(slot->limit_unreliable, c.unreliable);
        EXPECT_EQ(slot->limit_reliable, c.reliable);
        EXPECT_EQ(slot->limit_entities, std::min<uint32_t>(c.entities, static_cast<uint32_t>(sv.kcvm.max_edicts)));
        EXPECT_EQ(slot->limit_models, c.models);
        EXPECT_EQ(slot->reliable.maxsize, static_cast<int>(c.reliable));
    }
}

TEST_F(SignonTest, TheSignonDataEndsWithStageTwo) {
    Start({"-protocol", "15"});
    core.Run("sv_protocol 15-\n");
    Spawn();
    ksocket_t* sock = ConnectLocal();
    Receive(sock);
    const int door = EntityOfClass("func_door");
    ASSERT_EQ(door, 2);
    Slot(0)->signon_stage = 2;  // as the client's "prespawn" sets it
    Tick();
    const Bytes data = Join(Receive(sock), 1);
    // The door's baseline: code 22, entity 2, model 2, frame, colormap, skin, then origin and angles at zero.
    EXPECT_TRUE(HasBytes(data, {22, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(data.end() - 2, data.end()), Bytes({25, 2}));
    EXPECT_EQ(Slot(0)->signon_stage, 0);
}

TEST_F(SignonTest, TheFirstDeltaUpdateClearsTheClientThenSendsResets) {
    ksocket_t* sock = Introduce(0x08);
    Receive(sock);
    Slot(0)->spawned = 1;  // as "begin" sets it
    Tick();
    const Bytes datagram = Join(Receive(sock), 2);
    const auto at = std::find(datagram.begin(), datagram.end(), svcbru_updateentities);
    ASSERT_NE(at, datagram.end());
    const Bytes after(at + 5, datagram.end());  // past the code and the time
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 2), Bytes({0x00, 0x80}));
    // The door as a reset; its baseline kept scale and colour modulation at 0, so they come too.
    EXPECT_TRUE(HasBytes(after, {2, 0, 0x80, 0x81, 0x82, 0x01, 16, 32, 32, 32}));
    EXPECT_EQ(Bytes(after.end() - 2, after.end()), Bytes({0, 0}));
}

// A reset that is lost twice must still reach the client.
TEST_F(SignonTest, AResetLostTwiceIsSentAThirdTime) {
    ksocket_t* sock = Introduce(0x08);
    Receive(sock);
    svclient_t* client = Slot(0);
    client->spawned = 1;
    Tick();
    Receive(sock);
    client->pending_bits[2] = UF_RESET;  // the door comes into view again
    const Bytes door_reset = {2, 0, 0x80, 0x81, 0x82, 0x01, 16, 32, 32, 32};
    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        const int32_t sequence = static_cast<int32_t>(client->connection->unreliableSendSeq);
        Tick();
        EXPECT_TRUE(HasBytes(Join(Receive(sock), 2), door_reset));
        SV_ResendLostFrame(client, sequence);
    }
    Tick();
    Tick();
    EXPECT_TRUE(HasBytes(Join(Receive(sock), 2), door_reset));
}

}  // namespace

namespace {

TEST_F(SignonTest, AcknowledgementsResendOlderFramesAndMarkOnlyTheirOwn) {
    ksocket_t* sock = Introduce(0x08);
    svclient_t* client = Slot(0);
    client->spawned = 1;
    const int32_t first = static_cast<int32_t>(client->connection->unreliableSendSeq);
    Tick(3);
    Receive(sock);
    SV_AcknowledgeFrame(client, first + 2);
    EXPECT_EQ(client->last_acked, first + 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SV_FrameSlot(client, first + i)->sequence, FRAME_DONE) << i;
    EXPECT_EQ(client->num_pings, 1);
    EXPECT_EQ(client->pending_bits[0] & UF_REMOVE, UF_REMOVE) << "the lost first frame's removal is pending again";

    // 64 datagrams later the slot of `first` holds a newer frame, which an old number must leave alone.
    Tick(ENTITY_FRAMES);
    Receive(sock);
    ASSERT_EQ(SV_FrameSlot(client, first + 1)->sequence, first + ENTITY_FRAMES + 1);
    client->last_acked = first - 10;
    SV_AcknowledgeFrame(client, first + 1);
    EXPECT_EQ(SV_FrameSlot(client, first + 1)->sequence, first + ENTITY_FRAMES + 1);

    // The top of the range, twice, ends at once.
    SV_AcknowledgeFrame(client, 0x7FFFFFFF);
    SV_AcknowledgeFrame(client, 0x7FFFFFFF);
    EXPECT_EQ(client->last_acked, 0x7FFFFFFF);
}

}  // namespace

namespace {

bool EndsWith(const Bytes& data, const Bytes& tail) {
    return data.size() >= tail.size() && Bytes(data.end() - static_cast<long>(tail.size()), data.end()) == tail;
}

TEST_F(SignonTest, PrespawnSpawnAndBeginTakeTheClientIntoTheGame) {
    ksocket_t* sock = Introduce(0x28);
    Receive(sock);
    svclient_t* client = Slot(0);
    SendCommand(sock, "begin");  // too early: ignored
    Tick();
    EXPECT_EQ(client->spawned, 0);

    SendCommand(sock, "prespawn");
    Tick(2);
    EXPECT_TRUE(EndsWith(Join(Receive(sock), 1), {25, 2}));
    SendCommand(sock, "spawn");
    Tick(2);
    EXPECT_TRUE(EndsWith(Join(Receive(sock), 1), {25, 3}));
    EXPECT_EQ(client->announced, 1);
    core.Output();
    SendCommand(sock, "spawn");  // a second spawn would run the program's connect functions again
    Tick();
    EXPECT_NE(core.Output().find("Spawn not valid -- already spawned\n"), std::string::npos);

    SendCommand(sock, "begin");
    Tick(2);
    EXPECT_EQ(client->spawned, 1);
    const std::vector<received_t> got = Receive(sock);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().kind, 2);
    EXPECT_TRUE(HasBytes(got.back().bytes, {svcbru_updateentities}));
}

}  // namespace

namespace {

// The sign-on stages that the reliable messages bring, in order: the server information (which names the second
// extension word first) as 1, and the stage that ends a message.
std::vector<int> StagesReceived(const std::vector<received_t>& messages) {
    const Bytes information = {svc_serverinfo, 'B', 'R', 'U', '2'};
    std::vector<int> stages;
    for (const received_t& m : messages) {
        if (m.kind != 1) continue;
        if (HasBytes(m.bytes, information)) stages.push_back(1);
        const size_t n = m.bytes.size();
        if (n >= 2 && m.bytes[n - 2] == svc_signonnum && m.bytes[n - 1] != 1) stages.push_back(m.bytes[n - 1]);
    }
    return stages;
}

// A level change can overtake a client's answer, which the server then reads on the new level. The client starts
// again from the new server information; it must then get each stage once and in order, or it ends the
// connection ("Received signon 2 when at 3").
TEST_F(SignonTest, AnAnswerOvertakenByALevelChangeDoesNotStepTheNewLevel) {
    const struct {
        const char* late;                 // the answer the server reads on the new level
        std::vector<std::string> before;  // the client's answers before it, on the old level
        std::vector<int> old_stages;      // the stages those brought
    } cases[] = {
        {"prespawn", {}, {1}},
        {"spawn", {"prespawn"}, {1, 2}},
        {"begin", {"prespawn", "spawn"}, {1, 2, 3}},
    };
    ksocket_t* sock = Introduce(0x28);
    // The command, then a few ticks with the client reading after each; the stages they brought.
    const auto exchange = [&](const std::string& command) {
        if (!command.empty()) SendCommand(sock, command);
        std::vector<int> stages;
        for (int i = 0; i < 3; ++i) {
            Tick();
            for (int stage : StagesReceived(Receive(sock))) stages.push_back(stage);
        }
        return stages;
    };
    const auto change_level = [&] {
        Spawn();
        Receive(sock);  // "reconnect"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late);
        change_level();
        std::vector<int> stages = exchange("");
        for (const std::string& answer : c.before)
            for (int stage : exchange(answer)) stages.push_back(stage);
        ASSERT_EQ(stages, c.old_stages);

        change_level();
        stages = exchange(c.late);
        for (const char* answer : {"prespawn", "spawn"})
            for (int stage : exchange(answer)) stages.push_back(stage);
        EXPECT_EQ(stages, std::vector<int>({1, 2, 3}));
        EXPECT_EQ(Slot(0)->spawned, 0) << "a begin of the old level enters nobody";
        exchange("begin");
        EXPECT_EQ(Slot(0)->spawned, 1);
    }
}

}  // namespace
