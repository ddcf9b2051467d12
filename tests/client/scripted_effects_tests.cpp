/*
 * Sends temporary entity messages to a client with a scripted effect set and checks whether the
 * scripted or the classic particles appear. The fixture writes the set to a scratch directory,
 * loads it and builds each message byte by byte for CL_ParseTEnt. Results are read from the
 * particle lists of the effect types, the classic pool's live count and the text of r_partinfo.
 * Pools, cvars and the network message are globals, so the cases reset the pool before they count.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/connection.h"
#include "client/temp_entities.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/protocol.h"
#include "effects/classic_particles.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_types.h"
#include "models/model_table.h"
#include "render/textures.h"
#include "scene_fixture.h"
#include "server/hooks.h"
#include "support/scratch_dir.h"

namespace {

// A map whose effect set defines an explosion and a plain rain, without a GPU.
struct ScriptedEffects : SceneFixture {
    // The order matters: the files exist before the file system starts, the cvars are registered
    // before one is set, and the set is chosen before PSys_Init.
    ScriptedEffects() {
        scratch.Write("ux1/default.cfg", "");
        scratch.Write("ux1/particles/test.cfg",
                      "r_part TE_EXPLOSION\n{\n count 40\n die 1\n}\n"
                      "r_part te_rain\n{\n count 2\n die 1\n}\n");
        StartFiles(scratch.path.string());
        host_dedicated = true;  // no textures without a device
        Cvar_RegisterVariable(&developer);
        PSys_RegisterCvarsAndCommands();
        Mod_Init();
        R_AllocParticlePool(2048);
        Cvar_Set("r_particledesc", "test");
        PSys_Init();
        NewMap();
        Output();
    }
    // The flag is a global and would otherwise stay set for whatever runs next.
    ~ScriptedEffects() { host_dedicated = false; }
    // Counts by walking the type's linked list. The name must belong to a loaded type, since the
    // index is used without a check.
    static int Particles(const char* name) {
        int n = 0;
        for (const partparticle_t* p = PSys_Type(PSys_FindType(name)).particles; p; p = p->next) ++n;
        return n;
    }
    // Writes the bytes, then the points as coordinates, then the optional short and final byte,
    // where -1 leaves one out. The buffer is a member, so net_message still points at valid bytes
    // once this returns.
    void Message(const std::vector<int>& bytes, const std::vector<vec3_t>& points, int shortvalue = -1,
                 int lastbyte = -1) {
        sizebuf_t message = {false, false, data, sizeof data, 0};
        for (int b : bytes) MSG_WriteByte(&message, b);
        for (const vec3_t& p : points)
            for (int i = 0; i < 3; i++) MSG_WriteCoord(&message, p[i], 0);
        if (shortvalue >= 0) MSG_WriteShort(&message, shortvalue);
        if (lastbyte >= 0) MSG_WriteByte(&message, lastbyte);
        net_message = message;
        MSG_BeginReading();
        CL_ParseTEnt();
    }
    ScratchDir scratch;
    uint8_t data[256];
};

}  // namespace

TEST(ScriptedTempEntities, ANamedEffectReplacesTheClassicOneUnlessSwitchedOff) {
    const struct {
        const char* bruparticles;
        bool scripted;
    } cases[] = {{"1", true}, {"0", false}};
    ScriptedEffects effects;
    for (const auto& c : cases) {
        Cvar_Set("r_bruparticles", c.bruparticles);
        // The pool is emptied so that particles of the previous case are not taken for this one's.
        R_ResetParticlePool();
        const int before = ScriptedEffects::Particles("TE_EXPLOSION");
        effects.Message({TE_EXPLOSION}, {{{0, 0, 64}}});
        EXPECT_EQ(ScriptedEffects::Particles("TE_EXPLOSION") > before, c.scripted) << c.bruparticles;
        EXPECT_EQ(classic.live > 0, !c.scripted) << c.bruparticles;
    }
}

TEST(ScriptedTempEntities, OnTheSecondMapASetChosenLaterTakesOverTheExplosion) {
    ScriptedEffects effects;
    Cvar_Set("r_particledesc", "classic");
    // Leaving the first map releases its types and detaches the cvar's callback; the second map's start restores it.
    server_hooks.ClearClientMapMemory = [] {};
    host_hunklevel = Hunk_LowMark();
    CL_ClearState();
    effects.NewMap();
    PSys_Init();
    // The classic set has no type of this name, so the lookup fails until the other set is chosen.
    EXPECT_EQ(PSys_FindType("TE_EXPLOSION"), -1);

    Cvar_Set("r_particledesc", "test");
    // Setting the cvar is enough to load the set, with no second PSys_Init. The assertion stops
    // the test here, as the cases below rely on the type.
    ASSERT_GE(PSys_FindType("TE_EXPLOSION"), 0);
    // The script's count of 40 is taken from the 65536 free particles, leaving 65496. With the
    // cvar at 0 the effect system stays idle and the classic pool does the work.
    const struct {
        const char* bruparticles;
        bool scripted;
        const char* info;
    } cases[] = {
        {"0", false, "Running effects:\nEnd of list\n0 particles, 65536 free, 0 traces.\n0 decals, 8192 free.\n"},
        {"1", true,
         "Running effects:\nType test.TE_EXPLOSION\t40 particles\nEnd of list\n"
         "40 particles, 65496 free, 0 traces.\n0 decals, 8192 free.\n"},
    };
    for (const auto& c : cases) {
        Cvar_Set("r_bruparticles", c.bruparticles);
        R_ResetParticlePool();
        effects.Output();
        effects.Message({TE_EXPLOSION}, {{{0, 0, 64}}});
        EXPECT_EQ(classic.live > 0, !c.scripted) << c.bruparticles;
        EXPECT_EQ(effects.Run("r_partinfo"), c.info) << c.bruparticles;
    }
}

TEST(ScriptedTempEntities, RainWithoutATypeOfItsColourUsesThePlainRainRecoloured) {
    ScriptedEffects effects;
    // The three points are the two corners of the box and the direction of fall; 10 is the number
    // of points and 7 the colour.
    effects.Message({TE_PARTICLERAIN}, {{{0, 0, 0}}, {{64, 64, 64}}, {{0, 0, -200}}}, 10, 7);
    EXPECT_EQ(PSys_Type(PSys_FindType("te_rain")).colorindex, 7);
    // Ten points at a density of two, half a particle each.
    EXPECT_GT(ScriptedEffects::Particles("te_rain"), 0);
    EXPECT_LE(ScriptedEffects::Particles("te_rain"), 20);
    // All of the message must be consumed, the short and the colour included, or whatever follows
    // in a real message would be read from the wrong place.
    EXPECT_EQ(msg_readcount, net_message.cursize);
}
