/*
 * Checks the temp-entity parser and the beams it can start. Messages are written into one buffer,
 * made current and parsed, after which the tests look at the particles, the dynamic lights and how
 * much was read. Beam tests mostly skip the message and call CL_SpawnBeam, then CL_UpdateTEnts,
 * which turns the beam table into segments in the visible list. All of this works on globals, so
 * visiblecount is set to zero before each update to count only the new segments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/beams.h"
#include "client/temp_entities.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "effects/classic_particles.h"
#include "scene/dynamic_lights.h"
#include "scene/entities.h"
#include "scene_fixture.h"

namespace {

// Shared by all messages. Each new TempEntity starts again from the first byte, so a message must
// be run before the next one is built.
uint8_t data[256];

// A temp-entity message body (after its opcode) as the server writes it, made current.
struct TempEntity {
    // The message member is declared last but has its initialiser, so it is ready before this body
    // runs and the type becomes the first byte.
    explicit TempEntity(int type) { MSG_WriteByte(&message, type); }
    TempEntity& Position(const vec3_t& p) {
        // Coordinates are encoded according to the protocol flags. The flags have to be the same
        // here and when the parser reads, or the fields would be cut in the wrong places.
        for (int i = 0; i < 3; i++) MSG_WriteCoord(&message, p[i], cl.protocolflags);
        return *this;
    }
    TempEntity& Byte(int b) {
        MSG_WriteByte(&message, b);
        return *this;
    }
    TempEntity& Short(int s) {
        MSG_WriteShort(&message, s);
        return *this;
    }
    void Run() {
        // Copies the buffer's description, not the bytes, then rewinds the reader. After the
        // parse, msg_readcount equals net_message.cursize exactly when the whole body was
        // consumed.
        net_message = message;
        MSG_BeginReading();
        CL_ParseTEnt();
    }
    sizebuf_t message = {false, false, data, sizeof data, 0};
};

struct TempEntityFixture : SceneFixture {
    TempEntityFixture() {
        // The particle pool has to exist before an effect can draw from it. The clocks start away
        // from zero, so expected end times such as 10.5 show that the current time was added.
        R_AllocParticlePool(2048);
        cl.time = 10;
        realtime = 100;
    }
    int LiveParticles() const { return classic.live; }
};

std::vector<cliententity_t*> Segments() {
    std::vector<cliententity_t*> segments;
    // Keeps pointers and not copies, so a caller sees the entities as they are when it reads them.
    for (int i = 0; i < visiblecount; i++) segments.push_back(cl_visedicts[i]);
    return segments;
}

}  // namespace

TEST(TempEntities, UnknownOrMissingTypesAreAHostError) {
    TempEntityFixture scene;
    for (int type : {14, 54, 57, 99, 255}) {
        try {
            TempEntity(type).Run();
            // Reached only when the parser did not throw, and reports the type that was wrongly
            // accepted.
            ADD_FAILURE() << type;
        } catch (const HostError& error) {
            EXPECT_STREQ(error.what(), "CL_ParseTEnt: bad type") << type;
        }
    }
    // An empty message has no type byte to read, and that must end in the same kind of error as a
    // bad type.
    net_message.cursize = 0;
    MSG_BeginReading();
    EXPECT_THROW(CL_ParseTEnt(), HostError);
}

TEST(TempEntities, PointEffectsSpawnTheirParticlesAndLights) {
    const struct {
        int type;
        int colourbytes;  // the two colour bytes of an explosion of two colours follow
        bool light;
        bool particles;
    } cases[] = {
        {TE_SPIKE, 0, false, true},       {TE_SUPERSPIKE, 0, false, true},   {TE_GUNSHOT, 0, false, true},
        {TE_EXPLOSION, 0, true, true},    {TE_TAREXPLOSION, 0, false, true}, {TE_WIZSPIKE, 0, false, true},
        {TE_KNIGHTSPIKE, 0, false, true}, {TE_LAVASPLASH, 0, false, true},   {TE_TELEPORT, 0, false, true},
        {TE_EXPLOSION2, 2, true, true},
    };
    TempEntityFixture scene;
    for (const auto& c : cases) {
        // Clears the light and the particles of the previous row, which would otherwise satisfy
        // the checks of this one. The time is set afterwards, since the light's end is measured
        // from it.
        scene.NewMap();
        R_ResetParticlePool();
        cl.time = 10;
        TempEntity message(c.type);
        message.Position({{64, 32, 16}});
        if (c.colourbytes) message.Byte(250).Byte(10);
        message.Run();
        // The parser must stop exactly at the end of the body, or the next command in a real
        // message would be read from the wrong place.
        EXPECT_EQ(msg_readcount, net_message.cursize) << c.type;
        EXPECT_EQ(scene.LiveParticles() > 0, c.particles) << c.type;
        const dynamiclight_t& light = cl_dlights[0];
        // The radius of 350 serves as the sign that an explosion lit slot 0; for the other effects
        // it must be something else.
        EXPECT_EQ(light.radius == 350, c.light) << c.type;
        if (c.light) {
            EXPECT_EQ(light.origin, (vec3_t{{64, 32, 16}}));
            EXPECT_FLOAT_EQ(light.dietime, 10.5f);
            EXPECT_FLOAT_EQ(light.shrinkrate, 300);
        }
    }
}

TEST(TempEntities, AnExplosionOfTwoColoursCyclesThroughItsRangeWithinTheLowByte) {
    TempEntityFixture scene;
    TempEntity(TE_EXPLOSION2).Position({{0, 0, 0}}).Byte(250).Byte(10).Run();
    EXPECT_EQ(scene.LiveParticles(), 512);
    std::vector<int> seen(256);
    for (particle_t* p = classic.active; p; p = p->next) {
        EXPECT_EQ(p->kind, PK_BLOB);
        EXPECT_FLOAT_EQ(p->die, 10.3f);
        // Counts the particles of each colour. The colour indexes a table of 256, which is why the
        // wrap to the low byte matters.
        seen[static_cast<int>(p->colour)]++;
        for (int i = 0; i < 3; i++) EXPECT_LE(std::abs(p->origin[i]), 16);
    }
    // 250..259 wraps to 250..255 and 0..3; 512 particles over 10 colours.
    for (int colour : {250, 255, 0, 3}) EXPECT_GE(seen[colour], 51) << colour;
    // 4 and 249 are the neighbours just outside the wrapped range, so a range one too long at
    // either end shows up here.
    EXPECT_EQ(seen[4], 0);
    EXPECT_EQ(seen[249], 0);
}

TEST(TempEntities, BeforeAnyMapTheFieldsAreReadAndNothingHappens) {
    TempEntityFixture scene;
    // Puts the client in the state before a map: no world and no entities. The parser must still
    // read every field but touch neither pointer.
    cl.worldmodel = nullptr;
    cl.entities = nullptr;
    TempEntity(TE_LIGHTNING1).Short(5).Position({{0, 0, 0}}).Position({{100, 0, 0}}).Run();
    EXPECT_EQ(msg_readcount, net_message.cursize);
    TempEntity(TE_EXPLOSION).Position({{0, 0, 0}}).Run();
    EXPECT_EQ(msg_readcount, net_message.cursize);
    // The count is the largest a short can hold, so an effect that ran in spite of the missing map
    // would be plain to see in the particle count.
    TempEntity(TE_PARTICLERAIN)
        .Position({{0, 0, 0}})
        .Position({{8, 8, 8}})
        .Position({{0, 0, -8}})
        .Short(65535)
        .Byte(4)
        .Run();
    EXPECT_EQ(msg_readcount, net_message.cursize);
    EXPECT_EQ(scene.LiveParticles(), 0);
    EXPECT_EQ(cl_dlights[0].radius, 0);
    for (const clientbeam_t& beam : cl_beams) EXPECT_EQ(beam.model, nullptr);
}

TEST(Beams, ABeamIsASegmentEveryThirtyUnitsAlongIt) {
    // The number of segments is the length over 30, rounded up: 100 gives 4, 30 gives 1, 31 gives
    // 2, and (-50, -50, 0) is 70.7 long and gives 3. Straight up and down are pitch 90 and 270
    // with yaw 0, as a vertical beam has no heading.
    const struct {
        vec3_t end;
        int segments;
        float pitch, yaw;
    } cases[] = {
        {{{100, 0, 0}}, 4, 0, 0},   {{{0, 0, 100}}, 4, 90, 0},    {{{0, 0, -30}}, 1, 270, 0},
        {{{0, 0, -31}}, 2, 270, 0}, {{{-50, -50, 0}}, 3, 0, 225}, {{{10, 0, 10}}, 1, 45, 0},
    };
    TempEntityFixture scene;
    model_t bolt = {};
    for (const auto& c : cases) {
        scene.NewMap();
        cl.time = 10;
        CL_SpawnBeam(&bolt, "TE_LIGHTNING1_END", 5, {{0, 0, 0}}, c.end);
        visiblecount = 0;
        CL_UpdateTEnts();
        const std::vector<cliententity_t*> segments = Segments();
        // Has to stop the test on a mismatch, because the loop below relies on the list having the
        // right length.
        ASSERT_EQ(segments.size(), static_cast<size_t>(c.segments)) << c.end[0] << " " << c.end[2];
        vec3_t direction = c.end;
        VectorNormalizeInPlace(direction);
        for (size_t i = 0; i < segments.size(); i++) {
            const cliententity_t& segment = *segments[i];
            EXPECT_EQ(segment.model, &bolt);
            // Segment i starts 30 * i units along the beam, so the first one sits on the start
            // point itself.
            for (int k = 0; k < 3; k++) EXPECT_NEAR(segment.origin[k], direction[k] * 30 * i, 1e-3f);
            EXPECT_EQ(segment.angles[0], c.pitch);
            EXPECT_EQ(segment.angles[1], c.yaw);
            EXPECT_EQ(segment.state.scale, 16);
        }
        EXPECT_EQ(cl_numtempentities, c.segments);
    }
}

TEST(Beams, ARefreshMovesTheOwnersBeamAndExpiredBeamsVanish) {
    TempEntityFixture scene;
    model_t bolt = {};
    CL_SpawnBeam(&bolt, "", 5, {{0, 0, 0}}, {{30, 0, 0}});
    cl.time = 10.1;
    // The same owner again at 10.1: its slot is reused, and the beam now lives until 10.3 instead
    // of 10.2. It is still drawn at 10.3 itself, as two segments for 60 units, and is gone at
    // 10.31.
    CL_SpawnBeam(&bolt, "", 5, {{0, 0, 0}}, {{60, 0, 0}});
    int used = 0;
    for (const clientbeam_t& beam : cl_beams) used += beam.model != nullptr;
    EXPECT_EQ(used, 1);
    EXPECT_EQ(cl_beams[0].end, (vec3_t{{60, 0, 0}}));

    cl.time = 10.3;
    visiblecount = 0;
    CL_UpdateTEnts();
    EXPECT_EQ(visiblecount, 2);
    cl.time = 10.31;
    visiblecount = 0;
    CL_UpdateTEnts();
    EXPECT_EQ(visiblecount, 0);
}

TEST(Beams, ThePlayersBeamStartsWhereThePlayerIs) {
    TempEntityFixture scene;
    model_t bolt = {};
    // The beam is sent as starting at the origin, but its owner is the player, who stands 100
    // units away. Moving the start there leaves 45 units, or 2 segments; the start as sent would
    // give 145 units and 5 segments.
    cl.entities[cl.viewentity].origin = {{0, 100, 0}};
    CL_SpawnBeam(&bolt, "", cl.viewentity, {{0, 0, 0}}, {{0, 100 + 45, 0}});
    visiblecount = 0;
    CL_UpdateTEnts();
    ASSERT_EQ(visiblecount, 2);
    EXPECT_EQ(cl_visedicts[0]->origin, (vec3_t{{0, 100, 0}}));
}

TEST(Beams, AFullTableDropsNewBeamsAndSaysSoEveryThreeSeconds) {
    TempEntityFixture scene;
    model_t bolt = {};
    // Every owner is different, so each beam takes a slot of its own and the table ends up exactly
    // full.
    for (int owner = 1; owner <= MAX_BEAMS; owner++) CL_SpawnBeam(&bolt, "", owner, {{0, 0, 0}}, {{1, 0, 0}});
    scene.Output();
    CL_SpawnBeam(&bolt, "", 100, {{0, 0, 0}}, {{1, 0, 0}});
    EXPECT_EQ(scene.Output(), "Beam list overflow!\n");
    // The warning is limited by real time, not game time: 2.9 seconds after the first it stays
    // silent, and at 3.1 it is printed again.
    realtime += 2.9;
    CL_SpawnBeam(&bolt, "", 101, {{0, 0, 0}}, {{1, 0, 0}});
    EXPECT_EQ(scene.Output(), "");
    realtime += 0.2;
    CL_SpawnBeam(&bolt, "", 102, {{0, 0, 0}}, {{1, 0, 0}});
    EXPECT_EQ(scene.Output(), "Beam list overflow!\n");
    // None of the late owners, 100 to 102, may have pushed out a beam that was already there.
    for (const clientbeam_t& beam : cl_beams) EXPECT_LE(beam.entity, MAX_BEAMS);
}

TEST(Beams, SegmentsStopAtTheTempEntityLimit) {
    TempEntityFixture scene;
    model_t bolt = {};
    // Makes room for more entities than the test needs, so that the temp-entity limit is what
    // stops the beam and not the size of the visible list.
    CL_GrowVisibleEntities(512);
    // 9000 units would take 300 segments, more than the limit allows; the rest of the beam is
    // simply not drawn.
    CL_SpawnBeam(&bolt, "", 5, {{0, 0, 0}}, {{30 * 300, 0, 0}});
    visiblecount = 0;
    CL_UpdateTEnts();
    EXPECT_EQ(cl_numtempentities, MAX_TEMP_ENTITIES);
    EXPECT_EQ(visiblecount, MAX_TEMP_ENTITIES);
}
