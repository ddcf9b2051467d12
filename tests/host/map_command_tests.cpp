/*
 * Drives `map`, `changelevel`, `restart` and `randmap` through the console of a dedicated server
 * and checks the state that each leaves behind. The fixture writes a small game and starts the
 * server without a map, so each test starts the levels it needs. Results are read from sv, the
 * running level, and svs, which carries the client slots and server flags from one level to the
 * next. The script program leaves known numbers in the spawn parameters, which shows whether its
 * SetChangeParms ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/name_lists.h"
#include "dedicated_host.h"
#include "host/host.h"
#include "kit/map_builder.h"
#include "models/model.h"
#include "server/clients.h"
#include "server/server.h"
#include "vm/kcvm.h"

namespace {

// A started dedicated server over a scratch game with the one-room map keep1 and a program that counts the
// entities it spawns.
struct MapCommand : testing::Test, DedicatedHost {
    void SetUp() override {
        kit::Map map = StoneRoom();
        map.lights.push_back({{0, 0, 64}, 200});
        map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
        // Parameters count from 1 in the script and from 0 in spawn_parms: parm1 = 7 arrives in
        // spawn_parms[0] and parm17 = 3 in spawn_parms[16].
        WriteGame(map,
                  "var float spawned;\n"
                  "func void worldspawn() { spawned += 1; }\n"
                  "func void info_player_start() { spawned += 1; }\n"
                  "var float parm17;\n"
                  "var float changes;\n"
                  "func void SetChangeParms() {\n"
                  "    changes += 1; parm1 = 7; parm17 = 3;\n"
                  "}\n");
        Start();
    }
};

TEST_F(MapCommand, StartsTheNamedMapWithOrWithoutItsExtension) {
    // The second pass starts its map while the first is still running, so it covers replacing a
    // level as well.
    for (const char* line : {"map keep1\n", "map keep1.bsp\n"}) {
        Console(line);
        EXPECT_EQ(sv.active, 1) << line;
        EXPECT_STREQ(sv.name, "keep1") << line;
        // The command must leave no VM current, whatever it switched to while spawning.
        EXPECT_EQ(pr_current_vm, nullptr) << line;
        // The world, one edict for each client slot, and the info_player_start.
        EXPECT_EQ(sv.kcvm.num_edicts, svs.maxclients + 2) << line;
    }
}

TEST_F(MapCommand, AnExtensionInsideTheNameStays) {
    const std::string output = Console("map keep1.bsp.old\n");
    // Only an ending ".bsp" is cut from the argument. Here it is followed by ".old", so the whole
    // name is kept and the extension is added after it.
    EXPECT_NE(output.find("Couldn't spawn server maps/keep1.bsp.old.bsp\n"), std::string::npos) << output;
    EXPECT_EQ(sv.active, 0);
}

TEST_F(MapCommand, AMapThatCannotSpawnEndsTheLoadingPlaque) {
    loading_plaque_shown = true;  // shown by the menu that started the game
    Console("map nosuch\n");
    EXPECT_FALSE(loading_plaque_shown);
}

TEST_F(MapCommand, WithoutAMapItTellsWhatRuns) {
    EXPECT_EQ(Console("map\n"), "Server not active\n");
    Console("map keep1\n");
    EXPECT_EQ(Console("map\n"), "Current map: keep1\n");
}

TEST_F(MapCommand, ANewMapClearsTheServerFlags) {
    Console("map keep1\n");
    // Any value but 0 would do: `map` begins a new game and drops the flags, while `changelevel`
    // carries them over.
    svs.serverflags = 5;
    Console("map keep1\n");
    EXPECT_EQ(svs.serverflags, 0);
}

TEST_F(MapCommand, ChangelevelCarriesTheSpawnParametersOfEveryClient) {
    EXPECT_EQ(Console("changelevel keep1\n"), "Only the server may changelevel\n");
    Console("map keep1\n");
    EXPECT_EQ(Console("changelevel\n"), "changelevel <levelname> : continue game on a new level\n");
    {
        ActiveKCVM active(&sv.kcvm);
        SV_ConnectClient(0);  // a bot
    }
    // This is parm18, which the program does not declare. The 9 must give way to 0, so a level
    // change leaves no old value in a slot that the script does not supply.
    svs.clients[0].spawn_parms[17] = 9;
    // The flags travel from the script's global to svs.serverflags, and from there into the global
    // of the new level; both ends are checked below.
    sv.kcvm.globals[GLOBAL_SERVERFLAGS].f = 4;  // as a trigger of the level left it
    Console("changelevel keep1\n");
    ASSERT_EQ(sv.active, 1);
    EXPECT_EQ(svs.clients[0].spawn_parms[0], 7);
    EXPECT_EQ(svs.clients[0].spawn_parms[16], 3);
    EXPECT_EQ(svs.clients[0].spawn_parms[17], 0);
    EXPECT_EQ(svs.serverflags, 4);
    EXPECT_EQ(sv.kcvm.globals[GLOBAL_SERVERFLAGS].f, 4);

    // restart runs no SetChangeParms and keeps what the slots hold.
    svs.clients[0].spawn_parms[0] = 11;
    Console("restart\n");
    ASSERT_EQ(sv.active, 1);
    EXPECT_EQ(svs.clients[0].spawn_parms[0], 11);
}

TEST_F(MapCommand, ChangelevelToAMissingMapChangesNothing) {
    Console("map keep1\n");
    try {
        Console("changelevel nowhere\n");
        ADD_FAILURE();
    } catch (const HostError& error) {
        // The error leaves Console while its capture is still open, so the capture is ended here;
        // otherwise the next one could not begin.
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(error.what(), "cannot find map maps/nowhere.bsp");
    }
    // The missing map is noticed before the running level is stopped, so keep1 goes on.
    EXPECT_EQ(sv.active, 1);
    EXPECT_STREQ(sv.name, "keep1");
}

TEST_F(MapCommand, RandmapQueuesOnlyNamesThatStayInTheirQuotes) {
    // The fixture does not build the map list, so it is still empty here.
    EXPECT_EQ(Console("randmap\n"), "no maps\n");
    // Put between quotes in a queued command, this name would close them and run `quit` as a
    // command of its own. It is listed, which makes two maps, but `randmap` must pass over it, so
    // keep1 is the one choice left.
    scratch.Write("ux1/maps/x\";quit;\".bsp", std::string(20000, 'x'));
    Host_BuildMapList();
    int listed = 0;
    for (const filelist_t* level = extralevels; level; level = level->next) ++listed;
    ASSERT_EQ(listed, 2);
    const std::string output = Console("randmap\n");
    EXPECT_EQ(output.find("Starting map keep1...\n"), 0u) << output;
    EXPECT_EQ(sv.active, 1);
    EXPECT_STREQ(sv.name, "keep1");
}

}  // namespace

// A map without visibility of its own takes its rows from maps/NAME.vis, but only as the server's own map.
TEST_F(MapCommand, TheServersMapReadsItsExternalVisibility) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.lights.push_back({{0, 0, 64}, 200});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    // The map is built twice from the same geometry: first with visibility, to obtain the rows for
    // the .vis file, then without, for the .bsp. The rows therefore fit the map that loads them.
    const kit::Bytes vis = kit::BuildMap(map, kit::MapVariant::v29, "keep2").vis;
    map.visibility = false;
    scratch.Write("ux1/maps/keep2.bsp", kit::BuildMap(map, kit::MapVariant::v29, "keep2").bsp);
    scratch.Write("ux1/maps/keep2.vis", vis);
    Host_LinkModelsToServer();

    Console("map keep2\n");
    ASSERT_EQ(sv.active, 1);
    // Model 1 is the level's own map.
    EXPECT_NE(sv.models[1]->visrows, nullptr);
}
