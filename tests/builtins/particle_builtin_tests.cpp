// Scripted particle effects by number: the server's list and the messages it sends, the client-side program's
// two lists; and the world's light under a point.
#include <gtest/gtest.h>

#include <string>

#include "builtin_fixture.h"
#include "builtins/particle_builtins.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_types.h"
#include "kit/map_builder.h"
#include "models/model_table.h"
#include "render/textures.h"
#include "scene/client_state.h"
#include "server/level_spawn.h"
#include "server/particle_precache.h"
#include "server/program_fixups.h"
#include "server/server.h"
#include "server_level.h"
#include "vm/edict.h"

namespace {

// Checks how effect names become numbers and what playing an effect by number does on either side.
// On the server a script call ends as bytes in a client's buffers, which the tests drain and
// compare with the expected wire form. In the client-side program the same builtins look names up
// in two lists and add particles at once, so there the tests count live particles. The fixtures
// reset or restore the global state they touch, since server, client and particle system are
// shared by all the tests here.
constexpr const char* PROGRAM = R"(
builtin entity edict_num(float n) = 459;
builtin float particleeffectnum(string name) = 335;
builtin void trailparticles(float effect, entity ent, vector start, vector end) = 336;
builtin void trailparticles_swapped(entity ent, float effect, vector start, vector end) = 336;
builtin void pointparticles(float effect, vector origin, ...) = 337;
builtin vector getlight(vector org) = 92;
var float result;
var vector light;
func void t_a() { result = particleeffectnum("te_a"); }
func void t_b() { result = particleeffectnum("te_b"); }
func void t_c() { result = particleeffectnum("te_c"); }
func void t_d() { result = particleeffectnum("te_d"); }
func void t_smoke() { result = particleeffectnum("mysmoke"); }
func void t_empty() { result = particleeffectnum(""); }
func void t_trail() { trailparticles(3, edict_num(1), vec(1, 0, 0), vec(0, 0, 1)); }
func void t_trail_swapped() { trailparticles_swapped(edict_num(1), 3, vec(1, 0, 0), vec(0, 0, 1)); }
func void t_trail_none() { trailparticles(0, edict_num(1), vec(1, 0, 0), vec(0, 0, 1)); }
func void t_point_short() { pointparticles(3, vec(1, 2, 3)); }
func void t_point_up() { pointparticles(3, vec(1, 2, 3), vec(0, 0, 1), 1); }
func void t_point_many() { pointparticles(3, vec(1, 2, 3), vec(0, 0, 0), 100000); }
func void t_point_none() { pointparticles(3, vec(1, 2, 3), vec(0, 0, 0), 0); }
func void t_light() { light = getlight(vec(0, 0, 40)); }
var float EF_QUADLIGHT = 16;
var float EF_PENTLIGHT = 32;
)";

struct ParticleBuiltinTest : testing::Test, ServerLevel {
    // Makes slot 0 an active client with two empty buffers over its own storage, so that messages
    // can be read back without a connection. The replacement deltas flag is needed too: without it
    // no effect message is written for this client.
    ParticleBuiltinTest() : ServerLevel(PROGRAM) {
        sv.protocolflags = 0;  // 16-bit coordinates: eight steps to the unit
        svclient_t* bot = &svs.clients[0];
        bot->active = 1;
        bot->ext2_flags = PEXT2_REPLACEMENTDELTAS;
        bot->reliable = {true, false, bot->reliable_data, CLIENT_RELIABLE_SIZE, 0};
        bot->unreliable = {true, false, bot->unreliable_data, CLIENT_UNRELIABLE_SIZE, 0};
    }
    // Takes the length from cursize, so zero bytes inside a message are kept. Emptying the buffer
    // means that each call returns just what was written since the one before.
    static std::string Bytes(sizebuf_t& b) {
        std::string bytes(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.cursize));
        SZ_Clear(&b);
        return bytes;
    }
    float Result() { return Global("result")->f; }
};

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ParticleBuiltinTest, EffectNumbersAreKeptAndLateOnesAnnounced) {
    std::string output = Call("t_a");
    EXPECT_EQ(Result(), 1);
    // The two bytes after the message number are the effect number, low byte first, with 0x4000
    // added: 0x4001 is effect 1. The explicit length of 8 keeps the closing zero of the name in
    // the comparison.
    EXPECT_EQ(Bytes(svs.clients[0].reliable), std::string("\x36\x01\x40te_a\0", 8));
    output += Call("t_b");
    EXPECT_EQ(Result(), 2);
    output += Call("t_a");
    EXPECT_EQ(Result(), 1);
    EXPECT_EQ(Bytes(svs.clients[0].reliable), std::string("\x36\x02\x40te_b\0", 8));  // nothing more for te_a
    output += Call("t_c");
    output += Call("t_d");
    // Four new names and one repeat were asked for, yet the warning is expected three times in
    // all: it does not accompany every late name.
    EXPECT_EQ(Count(output, "Precache should only be done in spawn functions"), 3u);
    Call("t_empty");
    // An empty name gets 0, the number that stands for no effect.
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(SV_ParticleEffectIndex("te_c"), 3);
}

TEST_F(ParticleBuiltinTest, WithEffectinfoTheListStartsInTheSharedEnumerationOrder) {
    dir.Write("ux1/effectinfo.txt", "effect other\ncount 3\neffect mysmoke\n");
    Cvar_RegisterVariable(&r_particledesc);
    Cvar_Set("r_particledesc", "classic effectinfo");
    // This is the first name any script asks for, so numbering by request would give 1. The answer
    // 37 shows that the whole list was filled beforehand: 35 classic names, other as 36, mysmoke
    // as 37.
    Call("t_smoke");
    // The 35 classic names come first, then the file's in its order.
    EXPECT_EQ(Result(), 37);
    EXPECT_EQ(SV_ParticleEffectIndex("TE_GUNSHOT"), 1);
    EXPECT_EQ(SV_ParticleEffectIndex("other"), 36);
}

TEST_F(ParticleBuiltinTest, EffectMessagesTakeTheirShortestForm) {
    // Coordinates are little-endian eighths of a unit, so the point 1, 2, 3 is 08 00, 10 00, 18
    // 00. A trail takes 1 + 2 + 2 + 6 + 6 = 17 bytes: message, entity, effect, start, end. A point
    // without direction and count shrinks to 9 bytes; the long form adds a direction and a 16-bit
    // count, in which 100000 is held at 0xffff. Effect 0 or count 0 sends nothing.
    const struct {
        const char* function;
        std::string wire;
        bool by_visibility;
    } cases[] = {
        {"t_trail", std::string("\x3c\x01\x00\x03\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00", 17), false},
        {"t_trail_swapped", std::string("\x3c\x01\x00\x03\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x08\x00", 17),
         false},
        {"t_trail_none", "", false},
        {"t_point_short", std::string("\x3e\x03\x00\x08\x00\x10\x00\x18\x00", 9), true},
        {"t_point_up", std::string("\x3d\x03\x00\x08\x00\x10\x00\x18\x00\x00\x00\x00\x00\x08\x00\x01\x00", 17), true},
        {"t_point_many", std::string("\x3d\x03\x00\x08\x00\x10\x00\x18\x00\x00\x00\x00\x00\x00\x00\xff\xff", 17), true},
        {"t_point_none", "", true},
    };
    for (const auto& c : cases) {
        Call(c.function);
        // Bytes also clears the buffer, so each row starts from an empty one and the check after
        // the loop sees only the last two calls.
        EXPECT_EQ(Bytes(svs.clients[0].unreliable), c.wire) << c.function;
    }
    // A client without the replacement deltas gets none of them.
    svs.clients[0].ext2_flags = 0;
    Call("t_trail");
    Call("t_point_up");
    EXPECT_EQ(svs.clients[0].unreliable.cursize, 0);
}

TEST_F(ParticleBuiltinTest, TheProgramsPowerupLightsKeepTheirEffectBits) {
    EXPECT_EQ(SV_ProgramEffectsMask(), EFFECTS_ALL);
    // The mask depends on the values of the program's globals: 16 and 32 give the full mask, and
    // moving EF_PENTLIGHT to 64 drops the powerup lights. It is worked out anew at each call,
    // while sv.pr_effectsmask keeps its value from the spawn.
    Global("EF_PENTLIGHT")->f = 64;
    EXPECT_EQ(SV_ProgramEffectsMask(), EFFECTS_WITHOUT_POWERUP_LIGHTS);
    EXPECT_EQ(sv.pr_effectsmask, EFFECTS_ALL);  // as the level's spawn found the program
}

TEST_F(ParticleBuiltinTest, GetlightReadsTheFloorBelowWithTheStartingStyles) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-256, -256, 0}, {256, 256, 192}, 16, "stone");
    map.ambient_light = 128;
    dir.Write("ux1/maps/flat.bsp", kit::BuildMap(map, kit::MapVariant::v29, "flat").bsp);
    SV_SpawnServer("flat");
    Call("t_light");
    // The map's 128 comes back as 132, a factor of 264/256 from the light style, and is then
    // divided by 255.
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(Global("light")[c].f, 132.0f / 255) << c;
}

struct ClientEffects : BuiltinTest {
    // Clears the client state first, so no names are left from another test, then announces one
    // effect as number 1 with type 5. The name is static because the table may hold on to the
    // pointer after the constructor returns.
    ClientEffects() {
        cl = clientmapstate_t{};
        static char announced[] = "te_x";
        cl.effectprecache[1] = {announced, 5};
        Load(R"(
builtin float particleeffectnum(string name) = 335;
var float result;
func void t_x() { result = particleeffectnum("te_x"); }
func void t_mine() { result = particleeffectnum("mine"); }
func void t_other() { result = particleeffectnum("other"); }
)",
             KCVM_CLIENT);
    }
};

TEST_F(ClientEffects, AnnouncedNamesArePositiveAndTheProgramsOwnNegative) {
    // The program's own names count down from -1 in the order they are first asked for. The
    // repeated "mine" must find its old number and not take -3.
    const struct {
        const char* function;
        float number;
    } cases[] = {{"t_x", 1}, {"t_mine", -1}, {"t_other", -2}, {"t_mine", -1}};
    for (const auto& c : cases) {
        Call(c.function);
        EXPECT_EQ(Float("result"), c.number) << c.function;
    }
    EXPECT_EQ(PR_ClientEffectType(1), 5);
    // A negative number is a slot in the program's own list with the sign dropped: -1 reads slot
    // 1.
    EXPECT_EQ(PR_ClientEffectType(-1), cl.cskceffectprecache[1].index);
    // One name is announced and two are the program's own, so 2 and -3 are the first numbers past
    // either list; 0 belongs to neither.
    for (int outside : {0, 2, 2048, -3, -2048}) EXPECT_EQ(PR_ClientEffectType(outside), -1) << outside;
}

// The client-side program plays effects at once through the scripted system: "puff" bursts 4 particles per
// count, "streak" places one every 8 units along a trail.
struct ClientPlayback : BuiltinTest {
    // The order matters: the description file and the variable that names it must be in place
    // before PSys_Init, and the types must exist before PSys_FindType can tie "puff" to announced
    // number 1.
    ClientPlayback() {
        dir.Write("ux1/particles/play.cfg",
                  "r_part puff\n{\n texture x\n count 4\n die 9\n}\n"
                  "r_part streak\n{\n texture x\n step 8\n die 9\n}\n");
        host_dedicated = true;  // no textures without a device
        PSys_RegisterCvarsAndCommands();
        Mod_Init();
        // Fills the palette with an opaque grey ramp: entry 2 becomes 0xFF020202.
        for (int i = 0; i < 256; ++i)
            texmgr_palettes.standard[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010101u;
        Cvar_Set("r_particledesc", "play");
        PSys_Init();
        cl = clientmapstate_t{};
        static char announced[] = "puff";
        cl.effectprecache[1] = {announced, PSys_FindType("puff")};
        Load(R"(
builtin entity edict_num(float n) = 459;
builtin float particleeffectnum(string name) = 335;
builtin void trailparticles(float effect, entity ent, vector start, vector end) = 336;
builtin void trailparticles_swapped(entity ent, float effect, vector start, vector end) = 336;
builtin void pointparticles(float effect, vector origin, ...) = 337;
var float streak;
var float puff;
func void t_numbers() { puff = particleeffectnum("puff"); streak = particleeffectnum("streak"); }
func void t_point_announced() { pointparticles(1, vec(1, 2, 3)); }
func void t_point_local() { pointparticles(puff, vec(1, 2, 3)); }
func void t_point_three() { pointparticles(puff, vec(1, 2, 3), vec(0, 0, 1), 3); }
func void t_point_none() { pointparticles(puff, vec(1, 2, 3), vec(0, 0, 1), 0); }
func void t_point_zero() { pointparticles(0, vec(1, 2, 3)); }
func void t_trail() { trailparticles(streak, edict_num(2), vec(0, 0, 64), vec(64, 0, 64)); }
func void t_trail_swapped() { trailparticles_swapped(edict_num(2), streak, vec(0, 0, 64), vec(64, 0, 64)); }
func void t_trail_zero() { trailparticles(0, edict_num(40), vec(0, 0, 64), vec(64, 0, 64)); }
func void t_trail_unused() { trailparticles(streak, edict_num(40), vec(0, 0, 64), vec(64, 0, 64)); }
)",
             KCVM_CLIENT);
        // Entities 0 to 2 are in use, so the scripts' entity 2 is valid and entity 40 is not.
        test_vm.num_edicts = 3;
        // Fills the puff and streak globals, which the other script functions pass as effect
        // numbers.
        Call("t_numbers");
    }
    // The particle description and host_dedicated are global and outlive the fixture, so both are
    // set back for the tests that follow.
    ~ClientPlayback() override {
        Cvar_Set("r_particledesc", "classic");
        PSys_Init();
        host_dedicated = false;
    }
    // Walks the type's list of live particles. The name must exist, since the result of
    // PSys_FindType is used as it is.
    static int Particles(const char* name) {
        int n = 0;
        for (const partparticle_t* p = PSys_Type(PSys_FindType(name)).particles; p; p = p->next) ++n;
        return n;
    }
};

TEST_F(ClientPlayback, PointAndTrailEffectsPlayAtOnce) {
    ASSERT_GE(PSys_FindType("streak"), 0);
    EXPECT_EQ(Float("puff"), 1);  // the server's name comes first
    EXPECT_EQ(Float("streak"), -1);
    // Four puffs per count make 12 for a count of 3, and a trail of 64 units with a step of 8
    // makes 8 streaks. The t_trail_zero row names unused entity 40 without an error, so effect 0
    // is dismissed before the entity matters.
    const struct {
        const char* function;
        int puffs;
        int streaks;
    } cases[] = {
        {"t_point_announced", 4, 0}, {"t_point_local", 4, 0}, {"t_point_three", 12, 0},  {"t_point_none", 0, 0},
        {"t_point_zero", 0, 0},      {"t_trail", 0, 8},       {"t_trail_swapped", 0, 8}, {"t_trail_zero", 0, 0},
    };
    for (const auto& c : cases) {
        // Particles of earlier rows are still alive, so the growth is compared and not the total.
        const int puffs = Particles("puff"), streaks = Particles("streak");
        Call(c.function);
        EXPECT_EQ(Particles("puff") - puffs, c.puffs) << c.function;
        EXPECT_EQ(Particles("streak") - streaks, c.streaks) << c.function;
    }
    // Every puff was placed at 1, 2, 3, so it does not matter which row the head of the list came
    // from.
    const partparticle_t* p = PSys_Type(PSys_FindType("puff")).particles;
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->origin[0], 1);
    EXPECT_FLOAT_EQ(p->origin[2], 3);
}

TEST_F(ClientPlayback, ATrailOfAnUnusedEntityIsAHostError) {
    try {
        Call("t_trail_unused");
        ADD_FAILURE() << "no host error";
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "NUM_FOR_EDICT: bad pointer");
    }
    // The entity is refused before a single particle is placed.
    EXPECT_EQ(Particles("streak"), 0);
}

}  // namespace
