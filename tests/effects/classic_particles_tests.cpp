/*
 * Checks the pool of classic particles: its size, the spawners, the update and the loading of
 * point files. Particles move between the free and active lists of the global classic, and the
 * tests count or inspect the active one after each step. Time comes from cl.time and cl.oldtime,
 * which the tests set by hand, since die times are absolute and the update works from their
 * difference. A pool must be allocated before a spawner is called.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "effects/classic_particles.h"
#include "scene/client_state.h"
#include "server/server_cvars.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

int ActiveCount() {
    int n = 0;
    for (const particle_t* p = classic.active; p; p = p->next) ++n;
    return n;
}

std::vector<const particle_t*> Active() {
    std::vector<const particle_t*> list;
    for (const particle_t* p = classic.active; p; p = p->next) list.insert(list.begin(), p);  // oldest first
    return list;
}

// The clock starts at 10 with no frame time, so a particle that lives 5 seconds has a die time of
// 15. Each fixture allocates a pool of its own, by default the smallest size.
struct ClassicFixture : CoreFixture {
    explicit ClassicFixture(int count = 512) {
        cl.time = 10;
        cl.oldtime = 10;
        R_AllocParticlePool(count);
    }
};

}  // namespace

// A size below 512 is raised to 512, hexadecimal is accepted, and a switch with no number after it
// falls back to the default of 2048.
TEST(ClassicParticles, PoolSizeComesFromTheCommandLine) {
    const struct {
        std::vector<const char*> args;
        int size;
    } cases[] = {
        {{"halvern"}, 2048},
        {{"halvern", "-particles", "100"}, 512},
        {{"halvern", "-particles", "0x1000"}, 4096},
        {{"halvern", "-particles"}, 2048},
    };
    for (const auto& c : cases) {
        COM_InitCommandLine(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(R_ParticlePoolSize(), c.size) << c.args.size();
    }
}

TEST(ClassicParticles, SpawnersStopQuietlyAtAnEmptyPool) {
    ClassicFixture fixture(512);
    // An explosion asks for 1024 particles, twice what the pool holds, so it has to end when the
    // free list runs out.
    R_ParticleExplosion({{0, 0, 0}});
    EXPECT_EQ(ActiveCount(), 512);
    EXPECT_EQ(classic.free, nullptr);
    R_BlobExplosion({{0, 0, 0}});
    EXPECT_EQ(ActiveCount(), 512);
    R_ResetParticlePool();
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(classic.live, 0);
}

TEST(ClassicParticles, ACountOf1024IsAnExplosionWhateverTheColour) {
    ClassicFixture fixture(2048);
    R_RunParticleEffect({{0, 0, 0}}, {{1, 0, 0}}, 73, 1024);
    ASSERT_EQ(ActiveCount(), 1024);
    for (const particle_t* p : Active()) {
        EXPECT_TRUE(p->kind == PK_EXPLODE || p->kind == PK_EXPLODE2);
        EXPECT_FLOAT_EQ(p->die, 15);
    }
    R_ResetParticlePool();
    // A temp entity's colour 509 keeps only its palette bits.
    R_RunParticleEffect({{0, 0, 0}}, {{1, 2, 0}}, 509, 20);
    ASSERT_EQ(ActiveCount(), 20);
    for (const particle_t* p : Active()) {
        // 509 cut to eight bits is 253, and its lowest three bits give way to a random 0 to 7,
        // which leaves 248 to 255.
        EXPECT_GE(p->colour, 248);
        EXPECT_LE(p->colour, 255);
        EXPECT_EQ(p->kind, PK_SLOWGRAVITY);
        // The direction (1, 2, 0) is multiplied by 15.
        EXPECT_EQ(p->velocity, (vec3_t{{15, 30, 0}}));
    }
}

TEST(ClassicParticles, TrailsCoverTheFirstThirdOfTheirSegment) {
    ClassicFixture fixture;
    vec3_t start = {{5, 5, 5}};
    // A segment of no length has no direction, so the spawner must leave both the pool and the
    // start as they are.
    R_ParticleTrail(start, {{5, 5, 5}}, TRAIL_ROCKET);
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(start, (vec3_t{{5, 5, 5}}));

    start = {{0, 0, 0}};
    R_ParticleTrail(start, {{30, 0, 0}}, TRAIL_ROCKET);
    EXPECT_EQ(ActiveCount(), 10);
    // Each particle uses up 3 units of the length but moves the start by 1: 30 / 3 = 10 particles
    // end at x = 10. The start is changed in place, so the caller sees where the trail stopped.
    EXPECT_EQ(start, (vec3_t{{10, 0, 0}}));
    for (const particle_t* p : Active()) {
        EXPECT_EQ(p->kind, PK_FIRE);
        EXPECT_LE(p->ramp, 3);
    }
}

TEST(ClassicParticles, TracersAlternateSidesAndColourRuns) {
    ClassicFixture fixture;
    // The counter runs on from one trail to the next, so it must be reset for the sides and
    // colours to be predictable.
    classic.tracercount = 0;
    vec3_t start = {{0, 0, 0}};
    R_ParticleTrail(start, {{0, 24, 0}}, TRAIL_TRACER);  // 8 particles along +y
    const std::vector<const particle_t*> list = Active();
    ASSERT_EQ(list.size(), 8u);
    // The colour is 8 higher while the counter is at 4 to 7. It is read before the counter goes
    // up, so particle 3 still has 52.
    const float colours[8] = {52, 52, 52, 52, 60, 60, 60, 60};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(list[i]->colour, colours[i]) << i;
        // The counter is odd after particles 0, 2, 4...: velocity (30 y, -30 x, 0).
        EXPECT_FLOAT_EQ(list[i]->velocity[0], i % 2 == 0 ? 30.0f : -30.0f) << i;
    }
}

TEST(ClassicParticles, UpdateMovesRampsAndFreesExpiredParticles) {
    ClassicFixture fixture;
    sv_gravity.value = 800;
    vec3_t start = {{0, 0, 0}};
    R_ParticleTrail(start, {{3, 0, 0}}, TRAIL_ROCKET);  // one fire particle, dies at 12
    // The trail gives fire a random starting ramp, so the test fixes it. The list holds one
    // particle at this point, which makes its head the right one.
    classic.active->ramp = 0.25f;
    R_RunParticleEffect({{0, 0, 0}}, {{0, 0, 0}}, 0, 5);  // die within 10..10.4
    ASSERT_EQ(ActiveCount(), 6);

    // Fire ramps by 5 a second: from 0.25 it reaches 6 after 1.2 s, before its die time of 12.
    for (int frame = 0; frame < 12; ++frame) {
        cl.oldtime = cl.time;
        cl.time += 0.1;
        R_UpdateParticles();
    }
    ASSERT_EQ(ActiveCount(), 1);
    // The ramp is at 5.75 after 11 frames and 6.25 after the twelfth. Passing 6 sets the die time
    // to -1, but the particle stays on the list until the next update looks for expired ones. The
    // other five were gone by 10.4.
    EXPECT_EQ(classic.active->die, -1);
    cl.oldtime = cl.time;
    cl.time += 0.1;
    R_UpdateParticles();
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(classic.live, 0);

    // A negative frame time must not take a ramp outside its table.
    R_ParticleExplosion({{0, 0, 0}});
    // This makes the frame time -5 seconds.
    cl.oldtime = cl.time + 5;
    R_UpdateParticles();
    for (const particle_t* p : Active()) EXPECT_TRUE(p->colour >= 97 && p->colour <= 111) << p->colour;
}

TEST(ClassicParticles, PointFilesGiveStaticCountedParticles) {
    ClassicFixture fixture(512);
    EXPECT_EQ(R_SpawnPointFile("1 2 3\n4 5 6\n7 8 9\n"), 3);
    const std::vector<const particle_t*> list = Active();
    ASSERT_EQ(list.size(), 3u);
    // Colours run downwards with the point's number: the first gets 15, the second 14, the third
    // 13.
    EXPECT_FLOAT_EQ(list[0]->colour, 15);
    EXPECT_FLOAT_EQ(list[1]->colour, 14);
    EXPECT_FLOAT_EQ(list[2]->colour, 13);
    EXPECT_EQ(list[2]->origin, (vec3_t{{7, 8, 9}}));
    EXPECT_EQ(list[2]->kind, PK_STATIC);
    // Empties the captured output, so the check below sees just the message about the full pool.
    fixture.Output();

    R_ResetParticlePool();
    std::string text;
    for (int i = 0; i < 600; ++i) text += "0 0 " + std::to_string(i) + "\n";
    // A point is counted before a particle is sought for it, so the 513th is included, and reading
    // stops there.
    EXPECT_EQ(R_SpawnPointFile(text), 513);
    EXPECT_EQ(fixture.Output(), "Not enough free particles\n");

    // Only the given bytes are read: a number cut off by the end of the entry is not a point.
    R_ResetParticlePool();
    const std::string cut = "1 2 3\n4 5 6";
    // The nine bytes end after "4 5", while the string behind the view goes on with " 6". A reader
    // that ran past the view would find a second point.
    EXPECT_EQ(R_SpawnPointFile(std::string_view(cut).substr(0, 9)), 1);
}

TEST(ClassicParticles, ThePointfileCommandReadsTheMapsPoints) {
    ScratchDir dir;
    dir.Write("ux1/maps/yard.pts", "1 2 3\n4 5 6\n7 8 9\n");
    ClassicFixture fixture(512);
    fixture.StartFiles(dir.path.string());
    std::snprintf(cl.mapname, sizeof cl.mapname, "yard");
    // Without a connection the command must do nothing, not even print, although the map name is
    // set and its file exists.
    cls.state = CONNSTATE_DISCONNECTED;
    R_ReadPointFile_f();
    EXPECT_EQ(fixture.Output(), "");
    cls.state = CONNSTATE_CONNECTED;
    R_ReadPointFile_f();
    EXPECT_EQ(fixture.Output(), "Reading maps/yard.pts...\n3 points read\n");
    EXPECT_EQ(ActiveCount(), 3);
    std::snprintf(cl.mapname, sizeof cl.mapname, "moor");
    R_ReadPointFile_f();
    EXPECT_EQ(fixture.Output(), "couldn't open maps/moor.pts\n");
}
