// maps, mapname and status on a dedicated server, and the view-entity commands that show a model's frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/name_lists.h"
#include "dedicated_host.h"
#include "kit/alias_model.h"
#include "kit/map_builder.h"
#include "scene/client_state.h"
#include "server/clients.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

using testing::HasSubstr;

namespace {

// A model of ten frames named f0 ... f9.
kit::AliasModel TenFrames() {
    kit::AliasModel m;
    m.skins.push_back({{std::vector<uint8_t>(64, 4)}, {}, false});
    m.texcoords = {{0, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    m.triangles.push_back({1, {0, 1, 2}});
    // The scale is fitted before any vertex is packed, because PackAliasVertex takes it from the
    // model. The corners packed below lie on or inside the same box.
    kit::FitAliasScale(m, {-8, -8, 0}, {8, 8, 16});
    const std::vector<kit::AliasVertex> corners = {kit::PackAliasVertex(m, {-8, -8, 0}, {0, 0, 1}),
                                                   kit::PackAliasVertex(m, {8, 8, 16}, {0, 0, 1}),
                                                   kit::PackAliasVertex(m, {8, -8, 8}, {0, 0, 1})};
    // All ten frames share the same corners; the name alone tells them apart in the printed
    // output.
    for (int i = 0; i < 10; ++i) {
        kit::AliasFrame frame;
        frame.poses.push_back({"f" + std::to_string(i), corners});
        m.frames.push_back(frame);
    }
    return m;
}

// The model file is written before the server starts, so that `viewmodel` can find it later. The
// map list is built by hand after the start, which `maps` needs to list keep1. Start("4") gives
// the four slots that `status` reports.
struct InfoCommand : testing::Test, DedicatedHost {
    void SetUp() override {
        kit::Map map = StoneRoom();
        map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
        WriteGame(map,
                  "func void SetNewParms() {}\n"
                  "func void info_player_start() {}\n");
        scratch.Write("ux1/progs/ten.mdl", kit::AliasModelFile(TenFrames()));
        Start("4");
        Host_BuildMapList();
    }
};

TEST_F(InfoCommand, MapsAndMapname) {
    EXPECT_EQ(Console("maps\n"), "   keep1\n1 map(s)\n");
    EXPECT_EQ(Console("mapname\n"), "no map loaded\n");
    Console("map keep1\n");
    EXPECT_EQ(Console("mapname\n"), "\"mapname\" is \"keep1\"\n");
}

TEST_F(InfoCommand, StatusListsTheSlotsInUse) {
    Console("map keep1\n");
    {
        // The server's VM is current only inside this block, for the connection and the edict
        // access; it is released again before the console runs `status`.
        ActiveKCVM active(&sv.kcvm);
        // A slot without a connection is a bot, which `status` prints as "unconnected" and
        // "botclient". Slot index 1 appears as #2.
        svs.clients[1].connection = nullptr;
        SV_ConnectClient(1);
        ED_Float(svs.clients[1].edict, FIELD_FRAGS) = 7;
    }
    const std::string status = Console("status\n");
    EXPECT_THAT(status, HasSubstr("\nversion: Halvern 1.13.0\n"));
    EXPECT_THAT(status, HasSubstr("map:     keep1\nplayers: 1 active (4 max)\n\n"));
    EXPECT_THAT(status, HasSubstr("#2  unconnected         7   0:00:00\n   botclient\n"));
}

TEST_F(InfoCommand, TheViewEntityShowsTheFramesOfAModel) {
    EXPECT_EQ(Console("viewframe 1\n"), "No viewthing on map\n");
    Console("map keep1\n");
    Console("viewmodel progs/ten.mdl\n");
    ActiveKCVM active(&sv.kcvm);
    edict_t* start = nullptr;
    // Model index 1 is the map itself, so the first edict above 1 is the one that `viewmodel`
    // changed.
    for (int i = 0; i < sv.kcvm.num_edicts && !start; ++i)
        if (ED_Float(EDICT_NUM(i), FIELD_MODELINDEX) > 1) start = EDICT_NUM(i);
    ASSERT_NE(start, nullptr);  // the info_player_start serves when there is no viewthing
    const int index = static_cast<int>(ED_Float(start, FIELD_MODELINDEX));
    EXPECT_STREQ(sv.model_precache[index], "progs/ten.mdl");
    // Console commands are run with no VM current, while `active` lives to the end of the test.
    // The VM is therefore released here and put back on the last line, before the guard's
    // destructor runs.
    PR_SwitchKCVM(nullptr);
    cl.modelprecache[index] = sv.models[index];  // as the client received it
    // A frame past the end is clamped to the last one, 9 of 0 to 9. `viewnext` then stays at 9,
    // and `viewprev` stays at 0: neither wraps around.
    Console("viewframe 500\n");
    EXPECT_EQ(ED_Float(start, FIELD_FRAME), 9);
    EXPECT_EQ(Console("viewnext\n"), "frame 9: f9\n");
    Console("viewframe 0\n");
    EXPECT_EQ(Console("viewprev\n"), "frame 0: f0\n");
    // The client state is global and outlives this test, so it must not keep a pointer to the
    // server's model.
    cl.modelprecache[index] = nullptr;
    PR_SwitchKCVM(&sv.kcvm);
}

}  // namespace
