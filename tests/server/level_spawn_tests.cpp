// Starting a level: the slot count, the map and its entities, the game rules that leave entities out, and what a
// failed start leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "core/message.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "net/hooks.h"
#include "net/net.h"
#include "server/level_spawn.h"
#include "server/precache.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server/spawn_entities.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// Counts the spawns; no spawn function calls a builtin, since the builtins are not part of the server layer.
constexpr const char* PROGRAM = R"(
var float spawned;
var float prefixed;
var float bare;
builtin void remove(entity e) = 15;
func void worldspawn() { spawned += 1; }
func void info_player_start() { spawned += 1; self.health = 100; }
func void spawnfunc_light() { spawned += 1; prefixed += 1; }
func void light() { bare += 1; }
func void func_door() {
    spawned += 1;
    self.model = "*1";
    self.modelindex = 2;
    self.frame = 3.7;
    self.skin = 2;
}
func void monster_thing() { spawned += 1; }
)";

// A test calls WriteMap, then Start once, then Spawn as often as it needs. Start reads the
// compiled program and the command line, while the map file is looked up only by Spawn, so a test
// may rewrite the map or change cvars between spawns.
struct LevelSpawnTest : testing::Test {
    // The room with the given point entities and one brush entity, written as maps/test.bsp.
    void WriteMap(const std::vector<kit::EntityKeys>& entities) {
        // DoorRoom brings the func_door with it and the given entities are appended, so with one
        // client slot the door is edict 2 and the first given entity edict 3.
        kit::Map map = kit::DoorRoom();
        for (const kit::EntityKeys& keys : entities) map.entities.push_back({keys});
        const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
        ASSERT_FALSE(built.leaked);
        dir.Write("ux1/maps/test.bsp", built.bsp);
    }

    // The files are written before StartFiles opens the game directory. The cvars are registered
    // before Host_SetupMaxClients, which sets deathmatch from the slot count, and the hunk mark is
    // taken last.
    void Start(std::vector<std::string> arguments = {}, const std::string& program = PROGRAM, bool network = false) {
        dir.Write("ux1/default.cfg", "");
        dir.Write("ux1/progs.dat", kit::ProgsFromScript(program));
        core.StartFiles(dir.path.string(), arguments);
        for (cvar_t* var : {&developer, &deathmatch, &coop, &skill, &max_edicts}) Cvar_RegisterVariable(var);
        Mod_Init();
        SV_Init();
        Host_SetupMaxClients();
        if (network) {
            // The network layer learns about the server only through these hooks. ClientSlotLimit
            // gives the number of client records and MaxPlayers the number of slots in use; with
            // "-listen 2" these are 4 and 2.
            net_hooks.ServerActive = [] { return sv.active != 0; };
            net_hooks.ClientSlotLimit = [] { return svs.maxclientslimit; };
            net_hooks.MaxPlayers = [] { return svs.maxclients; };
            NET_Init();
        }
        // An allocation of size 0 serves as a named marker. Taking the low mark after it places
        // the start-up allocations below host_hunklevel, apart from what a level adds above it.
        Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
        host_hunklevel = Hunk_LowMark();
        // Discards the start-up output, so that the next Output holds only what the spawn itself
        // prints.
        core.Output();
    }

    // Spawn leaves the server's instance active, also when it throws, so the instance is switched
    // off before its program is released. NET_Shutdown runs for tests without a network as well.
    void TearDown() override {
        PR_SwitchKCVM(nullptr);
        PR_ReleaseProgs(&sv.kcvm);
        NET_Shutdown();
    }

    // Spawns the map with the server's instance active, as the map command does, and leaves it active.
    std::string Spawn(const char* name = "test") {
        // An earlier Spawn in the same test has left the instance active, so it is switched off
        // before it is activated again.
        PR_SwitchKCVM(nullptr);
        PR_SwitchKCVM(&sv.kcvm);
        SV_SpawnServer(name);
        return core.Output();
    }

    // A missing global fails the test here without ending it. The -1 then fails the caller's
    // comparison too, since the program's counters start at 0 and only go up.
    float Global(const char* name) {
        const progsdef_t* def = ED_LookupGlobalDef(name);
        EXPECT_NE(def, nullptr) << name;
        return def ? sv.kcvm.globals[def->ofs].f : -1;
    }

    // The classnames of the edicts in use past the client slots, in edict order.
    std::vector<std::string> SpawnedClassnames() {
        std::vector<std::string> names;
        // Edict 0 is the world and edicts 1 to maxclients belong to the client slots, so with one
        // slot the list starts at edict 2. EDICT_NUM works on the active instance, which is why
        // Spawn leaves it switched on.
        for (int i = svs.maxclients + 1; i < sv.kcvm.num_edicts; ++i) {
            edict_t* ed = EDICT_NUM(i);
            if (!ed->free) names.push_back(PR_GetString(ED_Int(ed, FIELD_CLASSNAME)));
        }
        return names;
    }

    // Declared before core, so it is destroyed after it: the directory outlives the file system
    // that reads from it.
    ScratchDir dir;
    CoreFixture core;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(LevelSpawnTest, AMapSpawnsItsEntitiesAfterTheClientSlots) {
    WriteMap({{{"classname", "info_player_start"}, {"origin", "-200 150 24"}, {"angle", "90"}},
              {{"classname", "light"}, {"origin", "0 150 100"}},
              {{"classname", "monster_thing"}, {"origin", "100 0 24"}}});
    Start({"+developer", "1"});
    Cvar_SetQuick(&developer, "1");
    const std::string output = Spawn();

    EXPECT_EQ(sv.active, 1);
    EXPECT_EQ(sv.server_phase, SERVER_ACTIVE);
    EXPECT_STREQ(sv.name, "test");
    EXPECT_STREQ(sv.modelname, "maps/test.bsp");
    // The order of this list is what gives a model its index. Index 0 is the empty name and means
    // no model, 1 is the world, 2 the door's brush model and 3 the player model; the baselines
    // below use the last two.
    EXPECT_STREQ(sv.model_precache[0], "");
    EXPECT_STREQ(sv.model_precache[1], "maps/test.bsp");
    EXPECT_STREQ(sv.model_precache[2], "*1");
    EXPECT_STREQ(sv.model_precache[3], "progs/player.mdl");
    EXPECT_EQ(sv.model_precache[4], nullptr);
    EXPECT_EQ(sv.kcvm.worldmodel, sv.models[1]);

    // The world, one slot (edict 1), then the door, the start, the light, the monster; the light runs
    // spawnfunc_light rather than light.
    EXPECT_EQ(Global("spawned"), 5);
    EXPECT_EQ(Global("prefixed"), 1);
    EXPECT_EQ(Global("bare"), 0);
    EXPECT_EQ(SpawnedClassnames(),
              (std::vector<std::string>{"func_door", "info_player_start", "light", "monster_thing"}));
    edict_t* world = EDICT_NUM(0);
    EXPECT_STREQ(PR_GetString(ED_Int(world, FIELD_MODEL)), "maps/test.bsp");
    EXPECT_EQ(ED_Float(world, FIELD_MODELINDEX), 1);
    EXPECT_EQ(ED_Float(world, FIELD_SOLID), 4);
    // The world moves as a pusher: 7 is MOVETYPE_PUSH.
    EXPECT_EQ(ED_Float(world, FIELD_MOVETYPE), 7);
    EXPECT_STREQ(PR_GetString(sv.kcvm.globals[GLOBAL_MAPNAME].i), "test");
    // Slot i owns edict i + 1, as edict 0 is the world.
    EXPECT_EQ(svs.clients[0].edict, EDICT_NUM(1));

    // Edict 0 is the world, 1 the client slot, 2 the door from the room, so the first entity the
    // test gave is 3.
    edict_t* start = EDICT_NUM(3);
    EXPECT_EQ(ED_Float(start, FIELD_HEALTH), 100);
    // A vector field takes three consecutive values, so reading it as a float gives x.
    EXPECT_EQ(ED_Float(start, FIELD_ORIGIN), -200);
    // The single number of the "angle" key lands in the yaw, the second component of angles.
    EXPECT_EQ(ED_Float(start, FIELD_ANGLES + 1), 90);

    entitystate_t door;
    std::memcpy(&door, EDICT_NUM(2)->baseline, sizeof door);
    EXPECT_EQ(door.modelindex, 2);
    // The script sets 3.7, and the baseline keeps whole frames by truncation: 3, not 4.
    EXPECT_EQ(door.frame, 3);
    EXPECT_EQ(door.skin, 2);
    EXPECT_EQ(door.colormap, 0);
    entitystate_t player;
    std::memcpy(&player, EDICT_NUM(1)->baseline, sizeof player);
    // A client slot's baseline takes the index of progs/player.mdl, 3 in the precache list,
    // although no player has joined. Its colormap is the edict number, 1 here, while the door's
    // above is 0.
    EXPECT_EQ(player.modelindex, 3);
    EXPECT_EQ(player.colormap, 1);
    // An entity without a model has no baseline.
    entitystate_t none;
    std::memcpy(&none, start->baseline, sizeof none);
    // The start stands at x -200, so a 0 shows that its origin was not copied into the baseline.
    EXPECT_EQ(none.origin[0], 0);

    EXPECT_TRUE(Contains(output, "SpawnServer: test\n")) << output;
    EXPECT_TRUE(Contains(output, "0 entities inhibited\n")) << output;
    EXPECT_TRUE(Contains(output, "Server spawned.\n")) << output;
}

TEST_F(LevelSpawnTest, SpawnflagsLeaveEntitiesOutBySkillAndDeathmatch) {
    // Outside deathmatch the skill picks one bit: 256 for skill 0, 512 for 1 and 1024 for both 2
    // and 3. In deathmatch only 2048 counts, so 256 has no effect there. The skill is rounded and
    // clamped first: 0.4 becomes 0 and meets the 256 in 1792 (256 + 512 + 1024), -3 becomes 0 and
    // misses 512, and 7 becomes 3 and meets 1024.
    const struct {
        const char* spawnflags;
        const char* skill;
        const char* deathmatch;
        int inhibited;
    } cases[] = {
        {"256", "0", "0", 1},  {"256", "1", "0", 0},    {"512", "1", "0", 1},  {"1024", "2", "0", 1},
        {"1024", "3", "0", 1}, {"1792", "0.4", "0", 1}, {"256", "0", "1", 0},  {"2048", "0", "1", 1},
        {"2048", "0", "0", 0}, {"512", "-3", "0", 0},   {"1024", "7", "0", 1},
    };
    WriteMap({});
    Start();
    Cvar_SetQuick(&developer, "1");
    for (const auto& c : cases) {
        // The first monster has no spawnflags and has to appear in each case; only the second can
        // be left out. The file is replaced under a running server, so the test depends on the
        // spawn reading the map again.
        WriteMap({{{"classname", "monster_thing"}}, {{"classname", "monster_thing"}, {"spawnflags", c.spawnflags}}});
        Cvar_SetQuick(&skill, c.skill);
        Cvar_SetQuick(&deathmatch, c.deathmatch);
        const std::string output = Spawn();
        const std::string expected = std::to_string(c.inhibited) + " entities inhibited\n";
        EXPECT_TRUE(Contains(output, expected)) << c.spawnflags << " at skill " << c.skill << ": " << output;
        // The door and two monsters make 3 when nothing is left out. An inhibited entity must not
        // stay behind as an edict in use.
        EXPECT_EQ(SpawnedClassnames().size(), 3u - c.inhibited) << c.spawnflags << " at skill " << c.skill;
    }
}

TEST_F(LevelSpawnTest, SkillIsRoundedAndClampedAtTheSpawn) {
    // The value is rounded to the nearest whole number, halves upward, then held within 0 to 3:
    // 0.5 gives 1, 2.6 gives 3, 9 is cut to 3 and -2 raised to 0.
    const struct {
        const char* set;
        int latched;
    } cases[] = {{"0.4", 0}, {"0.5", 1}, {"2.6", 3}, {"9", 3}, {"-2", 0}};
    WriteMap({});
    Start();
    for (const auto& c : cases) {
        Cvar_SetQuick(&skill, c.set);
        Spawn();
        EXPECT_EQ(current_skill, c.latched) << c.set;
        // The rounded value is written back to the cvar as well, so the cvar and current_skill
        // agree after a spawn.
        EXPECT_EQ(skill.value, c.latched) << c.set;
    }
}

TEST_F(LevelSpawnTest, EntitiesWithoutASpawnFunctionArePrintedAndFreed) {
    // Three ways to have no spawn function: a classname that names a builtin of PROGRAM, one that
    // names nothing, and no classname at all. The monster after them shows that loading goes on.
    WriteMap({{{"classname", "remove"}, {"origin", "1 2 3"}},
              {{"classname", "no_such_thing"}},
              {{"origin", "4 5 6"}},
              {{"classname", "monster_thing"}}});
    Start();
    const std::string output = Spawn();

    EXPECT_EQ(SpawnedClassnames(), (std::vector<std::string>{"func_door", "monster_thing"}));
    // The world, the door and the monster; the three faulty entities add nothing to the count.
    EXPECT_EQ(Global("spawned"), 3);
    // A classname naming a builtin is no spawn function: the program is never entered there.
    const size_t builtin = output.find("No spawn function for:\n\nEDICT ");
    ASSERT_NE(builtin, std::string::npos) << output;
    // Searching only from the report onward ties the classname to it. The "remove" entity stands
    // before the other faulty ones in the map, so the first report is its own.
    EXPECT_TRUE(Contains(output.substr(builtin), "classname      remove\n")) << output;
    EXPECT_TRUE(Contains(output, "classname      no_such_thing\n")) << output;
    EXPECT_TRUE(Contains(output, "No classname for:\n\nEDICT ")) << output;
    EXPECT_FALSE(Contains(output, "Program error")) << output;
}

TEST_F(LevelSpawnTest, EntityTextThatIsNoBlockIsAHostError) {
    WriteMap({});
    Start();
    // The loader needs an active instance with a level in it, so a normal spawn goes first.
    Spawn();
    try {
        // The world's block is well formed. The x after it stands where the next block's opening
        // brace belongs, and the message names both.
        ED_LoadFromFile("{ \"classname\" \"worldspawn\" } x");
        ADD_FAILURE();
    } catch (const HostError& error) {
        EXPECT_STREQ(error.what(), "ED_LoadFromFile: found x when expecting {");
    }
}

TEST_F(LevelSpawnTest, TheEdictBlockFollowsMaxEdictsWithinItsLimits) {
    // The cvar is read again at each spawn and held within 256 to 32000: 100 is raised to 256,
    // 100000 cut to 32000, and 1000 taken as it is.
    const struct {
        const char* set;
        int edicts;
    } cases[] = {{"100", 256}, {"100000", 32000}, {"1000", 1000}};
    WriteMap({});
    Start();
    for (const auto& c : cases) {
        Cvar_SetQuick(&max_edicts, c.set);
        Spawn();
        EXPECT_EQ(sv.kcvm.max_edicts, c.edicts) << c.set;
    }
}

TEST_F(LevelSpawnTest, AMissingMapLeavesNoServerAndNoClients) {
    WriteMap({});
    Start({"-listen", "4"});
    Spawn();
    ASSERT_EQ(sv.active, 1);
    // A bot: a slot without a connection.
    svs.clients[2].active = 1;
    std::strcpy(svs.clients[2].name, "bot");

    // A missing map is printed, not thrown, so Spawn returns normally. The level that was running
    // is gone all the same: there is no falling back to it.
    const std::string output = Spawn("elsewhere");
    EXPECT_TRUE(Contains(output, "Couldn't spawn server maps/elsewhere.bsp\n")) << output;
    EXPECT_EQ(sv.active, 0);
    EXPECT_EQ(svs.clients[2].active, 0);
    EXPECT_STREQ(svs.clients[2].name, "");
}

TEST_F(LevelSpawnTest, AScriptErrorInASpawnFunctionRemovesTheClients) {
    WriteMap({{{"classname", "broken"}}});
    // The script compiles, and the call to builtin 500 fails only when the spawn function runs.
    // The error thus comes in the middle of loading the entities, after the server has begun to
    // start.
    Start({"-listen", "2"}, std::string(PROGRAM) + R"(
builtin void missing() = 500;
func void broken() { missing(); }
)");
    svs.clients[1].active = 1;
    // Unlike a missing map, a script error leaves the spawn as an exception, yet the server and
    // its clients must be down by the time it is caught.
    EXPECT_THROW(Spawn(), HostError);
    EXPECT_EQ(sv.active, 0);
    EXPECT_EQ(svs.clients[1].active, 0);
}

TEST_F(LevelSpawnTest, ShuttingDownRemovesEveryClientAndStopsTheLevel) {
    WriteMap({});
    Start({"-dedicated", "3"});
    Spawn();
    // The shutdown is entered with no instance active and, as checked below, has to leave none
    // active either.
    PR_SwitchKCVM(nullptr);
    svs.clients[0].active = svs.clients[2].active = 1;
    Host_ShutdownServer(true);
    EXPECT_EQ(sv.active, 0);
    EXPECT_EQ(pr_current_vm, nullptr);
    // Goes over the records, not just the slots in use: "-dedicated 3" gives three slots but four
    // records.
    for (int i = 0; i < svs.maxclientslimit; ++i) EXPECT_EQ(svs.clients[i].active, 0) << i;
    // Nothing runs a second time.
    Host_ShutdownServer(true);
}

TEST_F(LevelSpawnTest, ModelIndicesComeFromThePrecacheListOnly) {
    WriteMap({});
    Start();
    Spawn();
    EXPECT_EQ(SV_ModelIndex(""), 0);
    EXPECT_EQ(SV_ModelIndex(nullptr), 0);
    EXPECT_EQ(SV_ModelIndex("maps/test.bsp"), 1);
    EXPECT_EQ(SV_ModelIndex("*1"), 2);
    EXPECT_EQ(SV_GetModel(2), sv.models[2]);
    // An index outside the list, on either side, gives null and no error.
    EXPECT_EQ(SV_GetModel(-1), nullptr);
    EXPECT_EQ(SV_GetModel(2048), nullptr);
    try {
        // Names are compared with their case, so this one is not the precached maps/test.bsp.
        // Asking for an unlisted name is a SysError, where the empty and the null name above
        // simply give 0.
        SV_ModelIndex("MAPS/TEST.BSP");
        ADD_FAILURE();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "SV_ModelIndex: model MAPS/TEST.BSP not precached");
    }
}

// The bytes of the next message the client's end of a loopback connection reads.
std::vector<uint8_t> NextMessage(ksocket_t* client) {
    // Only a return of 1 counts as a message to compare. Otherwise the result is empty and equals
    // none of the expected messages.
    if (NET_GetMessage(client) != 1) return {};
    // Copied out, because net_message is one shared buffer that the next read overwrites.
    return std::vector<uint8_t>(net_message.data, net_message.data + net_message.cursize);
}

TEST_F(LevelSpawnTest, ConnectedClientsHearOfARespawnAndOfTheShutdown) {
    WriteMap({});
    Start({"-listen", "2", "-nolan"}, PROGRAM, true);
    Spawn();
    ksocket_t* client = NET_Connect("local");
    ASSERT_NE(client, nullptr);
    // The loopback connection has two ends: NET_Connect returns the client's, and the server's
    // appears only once the server looks for new connections.
    ksocket_t* server = NET_CheckNewConnections();
    ASSERT_NE(server, nullptr);
    // The slot is filled in by hand, as no host loop runs here to accept the connection. The
    // reliable buffer may overflow and starts empty.
    svs.clients[0].active = 1;
    svs.clients[0].connection = server;
    svs.clients[0].reliable = {true, false, svs.clients[0].reliable_data, CLIENT_RELIABLE_SIZE, 0};

    Spawn();
    // One message byte, then the command text with its newline and the closing zero.
    const std::vector<uint8_t> reconnect = {9, 'r', 'e', 'c', 'o', 'n', 'n', 'e', 'c', 't', '\n', 0};
    EXPECT_EQ(NextMessage(client), reconnect);
    EXPECT_EQ(sv.active, 1);
    // A respawn keeps the client in its slot and only tells it to reconnect.
    EXPECT_EQ(svs.clients[0].active, 1);

    PR_SwitchKCVM(nullptr);
    SZ_Clear(&svs.clients[0].reliable);          // the new level's server information, not under test here
    MSG_WriteByte(&svs.clients[0].reliable, 1);  // a pending nop, flushed before the disconnect
    Host_ShutdownServer(false);
    // The pending byte arrives as a message of its own, ahead of the disconnect, so what was
    // queued before the shutdown is not lost.
    EXPECT_EQ(NextMessage(client), std::vector<uint8_t>{1});
    EXPECT_EQ(NextMessage(client), std::vector<uint8_t>{2});
    EXPECT_EQ(svs.clients[0].active, 0);
    EXPECT_EQ(svs.clients[0].connection, nullptr);
}

TEST_F(LevelSpawnTest, LatePrecachesReachOnlyClientsWithExtensions) {
    WriteMap({});
    Start({"-listen", "2"});
    Spawn();
    for (svclient_t* client : {&svs.clients[0], &svs.clients[1]}) {
        client->active = 1;
        // An empty reliable buffer without a connection: whatever the server queues stays here to
        // be compared.
        client->reliable = {true, false, client->reliable_data, CLIENT_RELIABLE_SIZE, 0};
    }
    // The one difference between the two clients; only the second is told of late precaches.
    svs.clients[1].ext2_flags = 0x08;
    core.Output();

    // Index 0 is the empty name, so the first sound gets 1. "*1" is already listed at 2, and the
    // new model goes behind the player model at 3, to 4.
    EXPECT_EQ(SV_AddSoundPrecache("misc/a.wav"), 1);
    EXPECT_EQ(SV_AddModelPrecache("*1"), 2);
    EXPECT_EQ(SV_AddModelPrecache("progs/none.mdl"), 4);
    EXPECT_EQ(sv.models[4], nullptr);  // a missing model is no error past the world
    EXPECT_EQ(SV_AddSoundPrecache("misc/a.wav"), 1);

    EXPECT_EQ(svs.clients[0].reliable.cursize, 0);
    const std::vector<uint8_t> announced(svs.clients[1].reliable.data,
                                         svs.clients[1].reliable.data + svs.clients[1].reliable.cursize);
    // The index follows the leading byte with its low byte first. The sound has index 1 with the
    // top bit set, 0x8001, and the model plain index 4, 0x0004. A name and its closing zero
    // follow. "*1" and the repeated sound were listed already and are not announced.
    std::vector<uint8_t> expected = {54, 0x01, 0x80};
    for (char c : std::string("misc/a.wav")) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0, 54, 0x04, 0x00});
    for (char c : std::string("progs/none.mdl")) expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(0);
    EXPECT_EQ(announced, expected);
    const std::string output = core.Output();
    const std::string warning = "PF_precache_sound(\"misc/a.wav\"): Precache should only be done in spawn functions\n";
    // Both calls for the sound are late; the model lookups stay silent.
    size_t warnings = 0;
    for (size_t at = output.find(warning); at != std::string::npos; at = output.find(warning, at + 1)) ++warnings;
    EXPECT_EQ(warnings, 2u) << output;
    EXPECT_EQ(output.find("PF_precache_model"), std::string::npos) << output;
}

TEST_F(LevelSpawnTest, SlotCountsFollowDedicatedAndListen) {
    // Without a number, or with one that reads as 0, there are 8 slots; 40 is cut to 16. At least
    // 4 records exist even for 1 or 2 slots. Deathmatch is on as soon as there is more than one
    // slot, so "-dedicated 1" leaves it off.
    const struct {
        std::vector<std::string> arguments;
        int maxclients;
        int records;
        const char* deathmatch;
    } cases[] = {
        {{}, 1, 4, "0"},
        {{"-listen"}, 8, 8, "1"},
        {{"-listen", "40"}, 16, 16, "1"},
        {{"-listen", "0"}, 8, 8, "1"},
        {{"-listen", "many"}, 8, 8, "1"},
        {{"-listen", "2"}, 2, 4, "1"},
        {{"-dedicated"}, 8, 8, "1"},
        {{"-dedicated", "1"}, 1, 4, "0"},
        {{"-dedicated", "12", "-game", "x"}, 12, 12, "1"},
    };
    // Start is not used here: the slot count needs only the command line and this cvar, which
    // Host_SetupMaxClients sets.
    Cvar_RegisterVariable(&deathmatch);
    for (const auto& c : cases) {
        // The first argument is the program's name, so the options start at index 1.
        std::vector<const char*> argv = {"halvern"};
        for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
        COM_InitCommandLine(static_cast<int>(argv.size()), argv.data());
        Host_SetupMaxClients();
        EXPECT_EQ(svs.maxclients, c.maxclients) << testing::PrintToString(c.arguments);
        EXPECT_EQ(svs.maxclientslimit, c.records) << testing::PrintToString(c.arguments);
        EXPECT_STREQ(deathmatch.string, c.deathmatch) << testing::PrintToString(c.arguments);
    }
}

TEST_F(LevelSpawnTest, DedicatedAndListenTogetherAreFatal) {
    // StartFiles only supplies the command line here; the conflict is found when the slots are
    // counted.
    core.StartFiles(dir.path.string(), {"-dedicated", "-listen"});
    Cvar_RegisterVariable(&deathmatch);
    try {
        Host_SetupMaxClients();
        ADD_FAILURE();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Only one of -dedicated or -listen can be specified");
    }
}

}  // namespace
