/*
 * Runs scripted effects without a device and checks how many particles they make, how long these
 * live and whether the pools fill up again. Most tests write a small config, start a map with it,
 * run effects by type index and then compare list counts or the r_partinfo text. Particles stay
 * until frames are run, so tests that repeat an effect compare the count before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effect_fixture.h"
#include "effects/effect_pools.h"
#include "effects/effect_spawn.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "scene/client_state.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
const vec3_t kOrigin = {{0, 0, 64}};

}  // namespace

TEST(EffectRuntime, PartInfoCountsARunAndItsExpiry) {
    EffectFixture f(
        Files{{"ux1/particles/sample.cfg", "r_part puff\n{\n texture particles/puff\n count 10\n die 5\n}\n"}});
    f.StartMap("sample");
    // Three runs' worth of count 10 make 30 particles, which leaves 65536 - 30 = 65506 free.
    EXPECT_EQ(PSys_RunEffect(kOrigin, nullptr, 3, PSys_FindType("puff"), nullptr), 0);
    EXPECT_EQ(f.Run("r_partinfo"),
              "Running effects:\nType sample.puff\t30 particles\nEnd of list\n"
              "30 particles, 65506 free, 0 traces.\n0 decals, 8192 free.\n");
    // 60 frames of 0.1 s pass 6 seconds, beyond the die time of 5.
    f.RunFrames(60, 0.1);
    const std::string later = f.Run("r_partinfo");
    EXPECT_NE(later.find("0 particles, 65536 free, 0 traces.\n"), std::string::npos) << later;
    EXPECT_EQ(later.find("Type sample.puff"), std::string::npos) << later;
}

TEST(EffectRuntime, TheParticleClockStartsAtTheMapsTime) {
    EffectFixture f(Files{{"ux1/particles/t.cfg", "r_part puff\n{\n texture x\n count 1\n die 5\n}\n"}});
    const struct {
        double time;
        float die;
    } maps[] = {{100, 105}, {2.5, 7.5}};
    for (const auto& m : maps) {
        // The time must be set before StartMap, which takes its clock from it: 100 + 5 = 105. The
        // second map starts earlier, at 2.5, so a clock carried over from the first would not give
        // 7.5.
        cl.time = m.time;
        f.StartMap("t");
        PSys_RunEffect(kOrigin, nullptr, 1, PSys_FindType("puff"), nullptr);
        const partparticle_t* p = PSys_Type(PSys_FindType("puff")).particles;
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->die, m.die) << m.time;
    }
    // cl is global and outlives the fixture, so later tests need the time back at zero.
    cl.time = 0;
}

TEST(EffectRuntime, AnUndefinedIndexAsksForTheClassicEffect) {
    EffectFixture f;
    f.StartMap("classic");
    EXPECT_EQ(PSys_FindType("TE_EXPLOSION"), -1);
    // A return of 1 tells the caller to make the classic effect itself. Both -1, which
    // PSys_FindType gives for an unknown name, and an index past the types lead there.
    EXPECT_EQ(PSys_RunEffect(kOrigin, nullptr, 1, -1, nullptr), 1);
    EXPECT_EQ(PSys_RunEffect(kOrigin, nullptr, 1, 5000, nullptr), 1);
    EXPECT_EQ(PSys_ParticleTrail(kOrigin, kOrigin, 0, 1, 0, 0, nullptr), 1);
}

TEST(EffectRuntime, CountsCarryThroughATrailState) {
    EffectFixture f(Files{{"ux1/particles/c.cfg",
                           "r_part half\n{\n texture x\n count 2.5\n die 9\n}\n"
                           "r_part spaced\n{\n texture x\n step 8\n die 9\n}\n"}});
    f.StartMap("c");
    parttrailstate_t* slot = nullptr;
    const int half = PSys_FindType("half");
    // The slot remembers the fraction between runs: 2.5 places 3 and leaves half a particle too
    // many, so the next run places 2. After four runs the total is 10, exactly 4 x 2.5.
    const int expected[] = {3, 2, 3, 2};
    int before = 0;
    for (int n : expected) {
        PSys_RunEffect(kOrigin, nullptr, 1, half, &slot);
        EXPECT_EQ(EffectFixture::Particles("half") - before, n);
        before = EffectFixture::Particles("half");
    }

    // Spacing 8 over trails of 64, 4 and 4 units: distances 8..64, then 72, then none.
    parttrailstate_t* trail = nullptr;
    const int spaced = PSys_FindType("spaced");
    const struct {
        float length;
        int placed;
    } trails[] = {{64, 8}, {4, 1}, {4, 0}};
    before = 0;
    float x = 0;
    for (const auto& c : trails) {
        // Each trail starts where the last one ended: 0 to 64, 64 to 68, 68 to 72. The shared
        // state makes the two short ones count as a single stretch of 8, which places one
        // particle.
        PSys_ParticleTrail({{x, 0, 64}}, {{x + c.length, 0, 64}}, spaced, 0.1f, 0, 0, &trail);
        x += c.length;
        EXPECT_EQ(EffectFixture::Particles("spaced") - before, c.placed) << c.length;
        before = EffectFixture::Particles("spaced");
    }
}

TEST(EffectRuntime, ChangingTheSetsWorksOnEveryMap) {
    EffectFixture f(Files{{"ux1/particles/fx.cfg", "r_part TE_EXPLOSION\n{\n texture x\n count 4\n die 1\n}\n"}});
    f.StartMap("classic");
    f.StartMap("classic");  // a second map
    EXPECT_EQ(PSys_FindType("TE_EXPLOSION"), -1);
    // Setting the cvar from the console loads the set at once, without another StartMap. The
    // lower-case lookup below shows that type names ignore case.
    f.Run("r_particledesc fx");
    const int index = PSys_FindType("te_explosion");
    ASSERT_GE(index, 0);
    EXPECT_EQ(PSys_RunEffect(kOrigin, nullptr, 1, index, nullptr), 0);
    EXPECT_EQ(EffectFixture::Particles("TE_EXPLOSION"), 4);
    f.Run("r_particledesc classic");
    EXPECT_EQ(PSys_FindType("TE_EXPLOSION"), -1);
}

TEST(EffectRuntime, AHostileSetNeitherHangsNorLeaks) {
    // Types a and b name each other through assoc, inwater and emit, which would recurse without
    // end if followed blindly. The others give zero steps, negative intervals and sizes, a count
    // of 1e30 and ramp indices out of range, and a is defined twice.
    const std::string config =
        "r_part a\n{\n texture x\n count 5\n die 0.5\n assoc b\n inwater b\n}\n"
        "r_part b\n{\n texture x\n count 5\n die 0.5\n inwater a\n}\n"
        "r_part a\n{\n texture x\n count 5\n die 0.5\n assoc b\n emit b\n emitinterval -1\n}\n"
        "r_part c\n{\n texture x\n step 0\n die 0.5\n spawnmode telebox 1 -3\n spawnorg 8\n}\n"
        "r_part d\n{\n texture x\n step 0 0\n averageout\n die 0.5\n rainfrequency -3\n}\n"
        "r_part e\n{\n texture x\n count 1e30\n die 0.2\n}\n"
        "r_part f\n{\n type beam\n count 9\n die 0\n spawnmode uniformcircle\n}\n"
        "r_part g\n{\n type decal\n scale 4\n die 1\n}\n"
        "r_part h\n{\n texture x\n count 3\n die 0.5\n rampmode lerp\n rampindex 999\n rampindex -4\n}\n";
    const std::string info =
        "effect i\ntex 999 1000\ncount 4\ntrailspacing 0\nsize 1 2\n"
        "effect te_explosion2\ncount 3\neffect j\ncount 2\ntex -5 3\n";
    EffectFixture f(Files{{"ux1/particles/hostile.cfg", config}, {"ux1/effectinfo.txt", info}});
    // The second round starts with whatever the first left behind, so state that survives a map
    // change shows up.
    for (int map = 0; map < 2; ++map) {
        f.StartMap("hostile effectinfo");
        f.Run("r_partredirect .te_explosion2 te_explosion2_1_2");
        parttrailstate_t* slot = nullptr;
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "te_explosion2_300_7"}) {
            const int index = PSys_FindType(name);
            // One slot serves types of every kind, so its trail state is handed from one type to
            // the next. The calls below add a direction that is not of unit length and a trail of
            // no length.
            PSys_RunEffect(kOrigin, nullptr, 1, index, &slot);
            PSys_RunEffect(kOrigin, &kOrigin, 1, index, nullptr);
            PSys_ParticleTrail(kOrigin, {{0, 0, 0}}, index, 0.1f, 0, 0, &slot);
            PSys_ParticleTrail(kOrigin, kOrigin, index, 0.1f, 0, 0, &slot);
        }
        EXPECT_LT(PSys_CountFreeParticles(), 65536);
        // Only 0.15 s pass, less than the 0.2 s of type e, so particles are still alive when the
        // sets are loaded again.
        f.RunFrames(3, 0.05);
        // Redefined while its particles live.
        f.Run("r_particledesc \"hostile effectinfo\"");
        // Two seconds outlast every die time in the config, the longest being 1.
        f.RunFrames(20, 0.1);
    }
    const std::string info_after = f.Run("r_partinfo");
    EXPECT_NE(info_after.find("0 particles, 65536 free, 0 traces.\n0 decals, 8192 free.\n"), std::string::npos)
        << info_after;
    // More free segments than the pool holds would mean that one was returned twice.
    EXPECT_EQ(PSys_CountFreeBeamSegs() <= PART_NUMBEAMSEGS, true);
}
