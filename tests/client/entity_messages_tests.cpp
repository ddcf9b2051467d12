#include <gtest/gtest.h>

#include <string>

#include "client/fast_updates.h"
#include "client_fixture.h"
#include "core/entity_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "models/model_table.h"
#include "scene/client_state.h"
#include "server/delta_encoding.h"

namespace {

Wire Msg() {
    return Wire();
}

// A message as the server's writers make it, after the opcode bytes the test writes itself.
template <typename Write>
Wire Written(Write write) {
    std::vector<uint8_t> storage(1024);
    sizebuf_t buf = {false, false, storage.data(), static_cast<int32_t>(storage.size()), 0};
    write(&buf);
    Wire w;
    w.bytes.assign(storage.begin(), storage.begin() + buf.cursize);
    return w;
}

}  // namespace

TEST(FastUpdates, AFarEntityActivatesEverySlotUpToIt) {
    ClientFixture client;
    client.StartMap(15);
    EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x01).B(0x40).S(500).bytes), "");  // more bits: a short entity number
    EXPECT_EQ(cl.numentities, 501);
    for (const int n : {1, 10, 499, 500}) {
        EXPECT_EQ(cl.entities[n].baseline.scale, 16) << n;
        EXPECT_EQ(cl.entities[n].baseline.colormod[0], 32) << n;
        EXPECT_TRUE(cl.entities[n].interpflags & (INTERP_RESETANIM | INTERP_RESETMOVE)) << n;
    }
    EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x01).B(0x40).S(8192).bytes),
              "host: CL_EntityNum: 8192 is an invalid number");
    EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x01).B(0x40).S(-2).bytes), "host: CL_EntityNum: -2 is an invalid number");
}

TEST(FastUpdates, FieldsFallBackToTheBaselineAndANewcomerSnaps) {
    ClientFixture client;
    client.StartMap(15);
    // Baseline of entity 3: model 1, frame 2, colormap 0, skin 1, origin (8, 16, 24), angles 0.
    const Wire baseline = Msg().B(22).S(3).B(1).B(2).B(0).B(1).S(64).B(0).S(128).B(0).S(192).B(0);
    cl.messagetime[1] = 0.5;
    cl.messagetime[0] = 1.0;
    EXPECT_EQ(client.Parse(Msg().Add(baseline).B(0x80 | 0x02).B(3).S(80).bytes), "");  // origin x 10
    const cliententity_t& e = cl.entities[3];
    EXPECT_EQ(e.model, cl.worldmodel);
    EXPECT_EQ(e.frame, 2);
    EXPECT_EQ(e.skin, 1);
    EXPECT_EQ(e.netorigins[0], (vec3_t{{10, 16, 24}}));
    EXPECT_EQ(e.netorigins[1], (vec3_t{{10, 16, 24}}));  // not in the previous message: no interpolation
    EXPECT_EQ(e.origin, (vec3_t{{10, 16, 24}}));
    EXPECT_EQ(e.resetlerp, 1);

    // In the next message too: it interpolates from where it was.
    cl.messagetime[1] = 1.0;
    cl.messagetime[0] = 1.1;
    cl.entities[3].resetlerp = 0;
    EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x02).B(3).S(160).bytes), "");
    EXPECT_EQ(e.netorigins[0], (vec3_t{{20, 16, 24}}));
    EXPECT_EQ(e.netorigins[1], (vec3_t{{10, 16, 24}}));
    EXPECT_EQ(e.resetlerp, 0);
}

TEST(FastUpdates, TheFirstUpdateEndsTheSignon) {
    ClientFixture client;
    client.StartMap(15, 0, 0, 3);
    EXPECT_EQ(client.Parse(Msg().B(0x80).B(1).bytes), "");
    EXPECT_EQ(cls.signon, 4);
}

TEST(FastUpdates, Protocol15ReadsBit15AsAnAlphaBlock) {
    const struct {
        float alpha;
        int expected;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {2.0f, 255}};
    ClientFixture client;
    client.StartMap(15);
    for (const auto& c : cases) {
        EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x01).B(0x80).B(1).F(1).F(c.alpha).bytes), "");
        EXPECT_EQ(cl.entities[1].alpha, c.expected) << c.alpha;
    }
    // A marker of 2 brings a third float.
    EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x01).B(0x80).B(1).F(2).F(0.5f).F(9).bytes), "");
    const std::string output = client.core.Output();
    EXPECT_EQ(output.find("nonstandard update bit"), output.rfind("nonstandard update bit"));
}

TEST(FastUpdates, Protocol666ExtendsTheBits) {
    ClientFixture client;
    client.StartMap(666);
    for (int i = 2; i < 300; ++i) cl.modelprecache[i] = cl.worldmodel;
    // Bits: more bits, model, extend 1; then alpha, frame high, model high, lerp finish, scale.
    const Wire update = Msg()
                            .B(0x80 | 0x01 | 0x40)
                            .B(0x04 | 0x80)
                            .B(0x01 | 0x02 | 0x04 | 0x08 | 0x10)
                            .B(7)     // entity
                            .B(0x2C)  // model low
                            .B(0x2C)  // frame low
                            .B(128)   // alpha
                            .B(8)     // scale
                            .B(1)     // frame high
                            .B(1)     // model high
                            .B(51);   // lerp finish
    cl.messagetime[0] = 2.0;
    EXPECT_EQ(client.Parse(update.bytes), "");
    const cliententity_t& e = cl.entities[7];
    EXPECT_EQ(e.state.modelindex, 300);
    EXPECT_EQ(e.frame, 300);
    EXPECT_EQ(e.alpha, 128);
    EXPECT_EQ(e.state.scale, 8);
    EXPECT_TRUE(e.interpflags & INTERP_FINALPOSE_ENDTIME);
    EXPECT_FLOAT_EQ(e.poseendtime, 2.2f);
}

TEST(FastUpdates, AModelIndexPastTheTableIsRefused) {
    ClientFixture client;
    client.StartMap(666);
    // A baseline (encoding 2, short model) naming model 3000, then an update that falls back to it.
    const Wire baseline = Msg().B(42).S(4).B(0x01).S(3000).B(0).B(0).B(0).S(0).B(0).S(0).B(0).S(0).B(0);
    EXPECT_EQ(client.Parse(Msg().Add(baseline).B(0x80).B(4).bytes), "host: CL_ParseModel: bad modnum");
    EXPECT_EQ(client.Parse(Msg().B(0x80 | 0x01).B(0x04).B(4).bytes), "host: CL_ParseModel: bad modnum");  // no byte
    // Statics naming it simply have no model.
    const Wire staticentity = Msg().B(43).B(0x01).S(3000).B(0).B(0).B(0).S(0).B(0).S(0).B(0).S(0).B(0);
    EXPECT_EQ(client.Parse(staticentity.bytes), "");
    ASSERT_EQ(cl.numstatics, 1);
    EXPECT_EQ(cl.staticentities[0]->model, nullptr);
}

TEST(EntityFrames, StatesFromTheServersWriterReadBackEqual) {
    ClientFixture client;
    client.StartMap(999, 0x1A, PEXT2_REPLACEMENTDELTAS);
    for (int i = 2; i < 301; ++i) cl.modelprecache[i] = cl.worldmodel;
    entitystate_t state = nullentitystate;
    state.modelindex = 300;
    state.frame = 300;
    state.alpha = 128;
    state.origin = {100.5f, -2000.25f, 64.125f};
    state.angles = {45, 90, 0};
    state.effects = 8;
    const uint32_t bits = SV_EntityDeltaBits(nullentitystate, state) | UF_RESET;
    const Wire frame = Msg()
                           .B(86)
                           .F(5.0f)
                           .Add(Written([&](sizebuf_t* m) {
                               SV_WriteDeltaEntityNumber(m, 5000);
                               SV_WriteEntityDelta(bits, state, m, PEXT2_REPLACEMENTDELTAS, 0x1A);
                               SV_WriteDeltaRemoval(m, 0);
                           }))
                           .S(0);
    EXPECT_EQ(client.Parse(frame.bytes), "");
    ASSERT_GT(cl.numentities, 5000);
    const cliententity_t& e = cl.entities[5000];
    EXPECT_TRUE(ES_Identical(e.state, state));
    EXPECT_EQ(e.present, 1u);
    EXPECT_EQ(e.frame, 300);
    EXPECT_EQ(e.alpha, 128);
    EXPECT_EQ(e.model, cl.worldmodel);
    EXPECT_EQ(e.netorigins[0], (vec3_t{{100.5f, -2000.25f, 64.125f}}));
    EXPECT_EQ(cl.awaitingreset, 0);
    EXPECT_EQ(cls.signon, 4);
}

TEST(EntityFrames, RemovalsResetsAndTimes) {
    ClientFixture client;
    client.StartMap(999, 0, PEXT2_REPLACEMENTDELTAS);
    // Entity 2 arrives with model 1, then is removed, then comes back without a reset bit.
    EXPECT_EQ(client.Parse(Msg().B(86).F(1).S(2).B(0x80).B(0x04).B(1).S(0).bytes), "");
    EXPECT_EQ(cl.entities[2].model, cl.worldmodel);
    EXPECT_EQ(cls.signon, 3);  // no reset-all yet
    EXPECT_EQ(client.Parse(Msg().B(86).F(2).S(0x8000 | 2).S(0).bytes), "");
    EXPECT_EQ(cl.entities[2].model, nullptr);
    EXPECT_EQ(cl.entities[2].present, 0u);
    EXPECT_EQ(cl.messagetime[0], 2.0);
    EXPECT_EQ(cl.messagetime[1], 1.0);

    cliententity_t& e = cl.entities[2];
    e.state.skin = 5;  // an old state that a delta without reset must not reuse
    EXPECT_EQ(client.Parse(Msg().B(86).F(2).S(2).B(0x01).B(9).S(0x8000).S(0).bytes), "");  // frame 9, reset all
    EXPECT_EQ(e.state.frame, 9);
    EXPECT_EQ(e.state.skin, 0);
    EXPECT_EQ(cl.messagetime[0], 2.0);  // the same time again moves nothing
    EXPECT_EQ(cl.messagetime[1], 1.0);
    EXPECT_EQ(e.present, 1u);  // reset all leaves it present
    EXPECT_EQ(e.model, nullptr);
    EXPECT_EQ(cl.awaitingreset, 0);
    EXPECT_EQ(cls.signon, 4);
    // A trail index of 3000 names no effect; an alpha byte of 255 is the default.
    EXPECT_EQ(client.Parse(Msg().B(86).F(3).S(2).B(0x80).B(0x80).B(0x01 | 0x40).B(255).S(3000).S(0).bytes), "");
    EXPECT_EQ(e.state.traileffectnum, 0);
    EXPECT_EQ(e.state.alpha, 0);
}

TEST(EntityFrames, BitsNoServerMaySendEndTheGame) {
    ClientFixture client;
    client.StartMap(999, 0, PEXT2_REPLACEMENTDELTAS);
    EXPECT_EQ(client.Parse(Msg().B(86).F(1).S(2).B(0x80).B(0x80).B(0x80).B(0x40).S(0).bytes), "end: UF_UNUSED2 bit\n");
    EXPECT_EQ(client.Parse(Msg().B(86).F(1).S(3).B(0x80).B(0x80).B(0x04).B(0x01).S(0).bytes),
              "end: unsupported entity delta info\n");
}

TEST(ClientData, AbsentFieldsTakeTheirDefaults) {
    ClientFixture client;
    client.StartMap(15);
    cl.stats[STAT_WEAPONMODELI] = 9;
    cl.netvelocity[0] = {{1, 2, 3}};
    // No bits: items, health, ammo, four ammo counts and the active weapon only.
    EXPECT_EQ(client.Parse(Msg().B(15).S(0).L(0x101).S(100).B(25).B(1).B(2).B(3).B(4).B(8).bytes), "");
    EXPECT_EQ(cl.stats[STAT_VIEWHEIGHT], 22);
    EXPECT_EQ(cl.stats[STAT_IDEALPITCH], 0);
    EXPECT_EQ(cl.stats[STAT_WEAPONMODELI], 0);
    EXPECT_EQ(cl.stats[STAT_ITEMS], 0x101);
    EXPECT_EQ(cl.stats[STAT_HEALTH], 100);
    EXPECT_EQ(cl.statfloats[STAT_HEALTH], 100.0f);
    EXPECT_EQ(cl.stats[STAT_CELLS], 4);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 8);
    EXPECT_EQ(cl.netvelocity[0], vec3_origin);
    EXPECT_EQ(cl.netvelocity[1], (vec3_t{{1, 2, 3}}));

    // Punch y, velocity z, on ground, weapon model with its high byte (an extended bit word).
    const Wire full = Msg()
                          .B(15)
                          .S(0x08 | 0x80 | 0x400 | 0x4000 | 0x8000)
                          .B(0x01)
                          .B(0xFE)
                          .B(3)  // punch y -2, velocity z 3 x 16
                          .L(0)
                          .B(0x2C)  // items, weapon model low
                          .S(50)
                          .B(0)
                          .B(0)
                          .B(0)
                          .B(0)
                          .B(0)
                          .B(1)
                          .B(1);  // weapon model high
    EXPECT_EQ(client.Parse(full.bytes), "");
    EXPECT_EQ(cl.punchangle, (vec3_t{{0, -2, 0}}));
    EXPECT_EQ(cl.netvelocity[0], (vec3_t{{0, 0, 48}}));
    EXPECT_EQ(cl.onground, 1);
    EXPECT_EQ(cl.stats[STAT_WEAPONMODELI], 300);
}

TEST(Sounds, BadSoundMessagesAreHostErrors) {
    ClientFixture client;
    client.StartMap(15);
    const struct {
        Wire message;
        const char* error;
    } cases[] = {
        {Msg().B(6).B(0x01).B(128).S(8 * 1 + 2).B(3).S(0).S(0).S(0), ""},
        {Msg().B(6).B(0x10).S(8).S(2048).S(0).S(0).S(0), "host: CL_ParseStartSoundPacket: 2048 > MAX_SOUNDS"},
        {Msg().B(6).B(0x10).S(8).B(1), "host: CL_ParseStartSoundPacket: 65535 > MAX_SOUNDS"},
        {Msg().B(6).B(0x08).S(8193).B(0).B(1).S(0).S(0).S(0), "host: CL_ParseStartSoundPacket: ent = 8193"},
        {Msg().B(29).S(0).S(0).S(0).B(200).B(255).B(1), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(client.Parse(c.message.bytes), c.error);
}
