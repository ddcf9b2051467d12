// The records a running level writes for its clients: baselines and statics, classic entity updates, client data,
// statistics, sounds and particle bursts, each in the encodings its protocol and extensions choose.
#include <gtest/gtest.h>

#include <cstring>

#include "core/entity_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "kit/kit_bytes.h"
#include "net/net.h"
#include "server/classic_updates.h"
#include "server/client_data.h"
#include "server/edict_fields.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "server/signon.h"
#include "server/sounds.h"
#include "server/statistics.h"
#include "tick_fixture.h"
#include "vm/edict.h"

namespace {

using kit::Bytes;

// A message with its own storage. The buffer points into this very object, so a copy would still
// write to the original's array; use it as a local and don't copy it.
struct message_t {
    uint8_t data[4096];
    sizebuf_t msg = {false, false, data, sizeof data, 0};
    Bytes bytes() const { return Bytes(data, data + msg.cursize); }
};

// Level may be called once per table row: the server starts and the client connects the first time
// only, while each call spawns a fresh level. That keeps an origin or frame set by one row out of
// the next.
struct UpdateEncodingTest : TickTest {
    // A level on the protocol with a local client that answered `ext2`, in the game.
    svclient_t* Level(const char* protocol, unsigned ext2 = 0) {
        if (!started) {
            Start();
            started = true;
        }
        core.Run((std::string("sv_protocol ") + protocol + "\n").c_str());
        Spawn();
        if (!sock) sock = ConnectLocal();
        Tick();
        Receive(sock);
        // An answer is sent only if the level offers extensions and the client's are still
        // unknown. The ticks after it let the server read it before the level is used.
        if (server_protocol.pext2 && !Slot(0)->ext_known) {
            AnswerPext(sock, ext2);
            Tick(2);
        }
        Receive(sock);
        // Puts the client in the game directly instead of playing through the remaining sign-on
        // stages.
        Slot(0)->spawned = 1;
        current_client = Slot(0);
        current_player = Slot(0)->edict;
        return Slot(0);
    }
    bool started = false;
    ksocket_t* sock = nullptr;
};

TEST_F(UpdateEncodingTest, BaselinesAndStaticsInTheClassicEncodings) {
    // One level serves all rows, because the writer is given the protocol as an argument.
    Level("15-");
    // Number -1 selects a static, whose record has no entity number. Model 300 is 0x012C: 666 sets
    // bit 0x01 and sends both bytes, while 15 sends just the low byte 0x2C. Frame 256 sets bit
    // 0x02 and goes out as 0x00, 0x01; alpha 128 sets bit 0x04 and comes last.
    const struct {
        uint32_t protocol;
        int number;
        uint16_t model, frame;
        uint8_t alpha;
        Bytes wire;
    } cases[] = {
        {666, 5, 300, 0, 0, {42, 5, 0, 0x01, 0x2C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {15, 5, 300, 0, 0, {22, 5, 0, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {999, 7, 3, 1, 128, {42, 7, 0, 0x04, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128}},
        {15, -1, 3, 0, 0, {20, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {666, -1, 3, 256, 0, {43, 0x02, 3, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " " << c.number);
        entitystate_t state = nullentitystate;
        state.modelindex = c.model;
        state.frame = c.frame;
        state.alpha = c.alpha;
        message_t m;
        SV_WriteEntityBaseline(&m.msg, c.number, state, 0, c.protocol, 0);
        EXPECT_EQ(m.bytes(), c.wire);
    }
}

TEST_F(UpdateEncodingTest, AnAmbientSoundRecordScalesVolumeAndAttenuation) {
    svclient_t* client = Level("15-");
    ambientsound_t sounds[] = {{{{8, 0, 0}}, 1, 0.5f, 3.0f}, {{{0, 0, 0}}, 2, 1.0f, 4.0f}};
    sv.ambient_sounds = nullptr;
    ambientsound_t* saved = sv.ambient_sounds;
    // The local array stands in for the level's sounds and has to be detached again before this
    // function returns, since TearDown still shuts the server down.
    sv.ambient_sounds = sounds;
    sv.num_ambient_sounds = 2;
    SZ_Clear(&client->reliable);
    // Writing starts at sound 0, and -1 comes back once both records are written.
    EXPECT_EQ(SV_WriteStaticSounds(0), -1);
    sv.ambient_sounds = saved;
    sv.num_ambient_sounds = 0;
    // The first record: 8 units times 8 is 64, volume 0.5 times 255 is cut to 127, and attenuation
    // 3 times 64 is 192.
    const Bytes wire(client->reliable.data, client->reliable.data + client->reliable.cursize);
    // Attenuation 4 would be the byte 256, which wraps to "everywhere"; it stays at 255.
    EXPECT_EQ(wire, Bytes({29, 64, 0, 0, 0, 0, 0, 1, 127, 192, 29, 0, 0, 0, 0, 0, 0, 2, 255, 255}));
}

TEST_F(UpdateEncodingTest, ClassicUpdatesSendWhatDiffersFromTheBaseline) {
    // An origin off by 0.1 is not sent, but 0.11 is: times 8 it rounds to 1, and bit 0x02
    // announces it. Frame 300 adds bit 0x40 and the low byte 0x2C. For its high byte 1, protocol
    // 666 needs a third flag byte: 0x01 in the first announces the second, and 0x80 in the second
    // announces the third.
    const struct {
        const char* protocol;
        float x;
        float frame;
        float alpha;
        Bytes door;  // the door's record, or empty when it must not be sent
    } cases[] = {
        {"15-", 0.1f, 0, 0, {0x80, 2}},      {"15-", 0.11f, 0, 0, {0x82, 2, 1, 0}},
        {"15-", 0, 300, 0, {0xC0, 2, 0x2C}}, {"666-", 0, 300, 0, {0xC1, 0x80, 0x02, 2, 0x2C, 1}},
        {"666-", 0, 0, 0.001f, {}},  // encoded 1: invisible, and with no effect nothing to show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " " << c.x << " " << c.frame);
        svclient_t* client = Level(c.protocol);
        edict_t* door = EDICT_NUM(2);
        ED_Float(door, FIELD_ORIGIN) = c.x;
        ED_Float(door, FIELD_FRAME) = c.frame;
        // The field offset is negative when the program declares no alpha field; the encoded value
        // then goes straight into the entity.
        const int alpha = sv.kcvm.fields.alpha;
        if (alpha >= 0)
            ED_Float(door, alpha) = c.alpha;
        else
            door->alpha = c.alpha != 0 ? 1 : 0;
        message_t m;
        SV_WriteVisibleEntities(client, &m.msg);
        if (c.door.empty()) {
            EXPECT_FALSE(HasBytes(m.bytes(), {0x80, 2})) << testing::PrintToString(m.bytes());
            EXPECT_FALSE(HasBytes(m.bytes(), {0x81, 0x00, 2}));
        } else {
            EXPECT_TRUE(HasBytes(m.bytes(), c.door)) << testing::PrintToString(m.bytes());
        }
        EXPECT_EQ(m.data[0] & 0x80, 0x80) << "the client's own entity comes first, though it has no model";
    }
}

TEST_F(UpdateEncodingTest, ClientDataCarriesTheHighBytesBeyondProtocol15) {
    // View height 22.5 is cut to 22, and speed 100 is sent in sixteenths as 6. Health 300 is 16
    // bits wide in both rows, but ammo 300 has one byte, 0x2C. Protocol 666 flags an extra bit,
    // 0x04 in a third flag byte, and appends the missing high byte 1.
    const struct {
        const char* protocol;
        Bytes wire;
    } cases[] = {
        {"15-", {15, 0x21, 0x42, 22, 6, 0, 0, 0, 0, 0, 0x2C, 0x01, 0x2C, 0, 0, 0, 0, 0}},
        {"666-", {15, 0x21, 0xC2, 0x04, 22, 6, 0, 0, 0, 0, 0, 0x2C, 0x01, 0x2C, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        svclient_t* client = Level(c.protocol);
        edict_t* player = client->edict;
        ED_Vector(player, FIELD_VIEW_OFS)[2] = 22.5f;
        ED_Vector(player, FIELD_VELOCITY)[0] = 100;
        ED_Float(player, FIELD_HEALTH) = 300;
        ED_Float(player, FIELD_CURRENTAMMO) = 300;
        message_t m;
        SV_WriteClientData(client, &m.msg);
        EXPECT_EQ(m.bytes(), c.wire);
    }
}

TEST_F(UpdateEncodingTest, StatisticsTakeTheNarrowestCode) {
    svclient_t* client = Level("999+", 0x28);
    // Both extension bits must have been accepted, or the codes expected below would not apply.
    ASSERT_EQ(client->ext2_flags, 0x28u);
    // After the code comes statistic 0, the health. A fraction goes as a float, a whole number
    // from 0 to 255 as one byte, and -1 or 300 as four bytes, low byte first. Each row differs
    // from the one before, since only changes are written.
    const struct {
        float health;
        Bytes wire;
    } cases[] = {
        {3.5f, {79, 0, 0x00, 0x00, 0x60, 0x40}},
        {3.0f, {51, 0, 3}},
        {-1.0f, {3, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {300.0f, {3, 0, 0x2C, 0x01, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        ED_Float(client->edict, FIELD_HEALTH) = c.health;
        message_t m;
        SV_WritePredictionStats(client, &m.msg);
        EXPECT_EQ(m.bytes(), c.wire);
    }
    // Health is still 300, so a second call has nothing to write.
    message_t unchanged;
    SV_WritePredictionStats(client, &unchanged.msg);
    EXPECT_EQ(unchanged.msg.cursize, 0);
}

TEST_F(UpdateEncodingTest, SoundsGoToTheClientsThatCanTakeThem) {
    // The short form packs entity and channel into 16 bits as 2 * 8 + 3 = 0x13, which leaves three
    // bits for the channel. Channel 9 therefore needs the longer form, with bit 0x08 and separate
    // fields, and a client without it gets nothing. Volume 300 is lowered to 255, which needs no
    // volume byte.
    const struct {
        const char* protocol;
        unsigned ext2;
        int channel;
        int volume;
        Bytes wire;
    } cases[] = {
        {"999+", 0x08, 9, 255, {6, 0x08, 2, 0, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"15-", 0, 9, 255, {}},
        {"15-", 0, 3, 300, {6, 0x00, 0x13, 0x00, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " " << c.channel);
        svclient_t* client = Level(c.protocol, c.ext2);
        // The sound is found by name in the precache list, and its index 1 is what goes on the
        // wire.
        sv.sound_precache[1] = "door.wav";
        SZ_Clear(&client->unreliable);
        // Drops earlier prints, so that a volume warning found below comes from this call.
        core.Output();
        SV_StartSound(EDICT_NUM(2), nullptr, c.channel, "door.wav", c.volume, 1.0f);
        EXPECT_EQ(Bytes(client->unreliable.data, client->unreliable.data + client->unreliable.cursize), c.wire);
        if (c.volume > 255) {
            EXPECT_NE(core.Output().find("SV_StartSound: volume = 300\n"), std::string::npos);
        }
    }
}

TEST_F(UpdateEncodingTest, ParticleBurstsClampTheirDirection) {
    // Direction is sent in sixteenths as a signed byte: 10 becomes 160 and is held at 127, -10
    // becomes -160 and is held at -128, or 0x80. The origin's 1 is a float in the first row and 8
    // eighths in the second. The count 20 precedes the colour 73, the reverse of the call's
    // arguments.
    const struct {
        const char* protocol;
        Bytes wire;
    } cases[] = {
        {"999+", {18, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0x80, 0, 20, 73}},
        {"15-", {18, 8, 0, 0, 0, 0, 0, 127, 0x80, 0, 20, 73}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        Level(c.protocol);
        SZ_Clear(&sv.shared_datagram);
        SV_StartParticleEffect({{1, 0, 0}}, {{10, -10, 0}}, 73, 20);
        EXPECT_EQ(Bytes(sv.shared_datagram.data, sv.shared_datagram.data + sv.shared_datagram.cursize), c.wire);
    }
}

}  // namespace
