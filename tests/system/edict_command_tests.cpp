// The console commands that look into the running level's program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "halvern_process.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// An archive with no pictures. The length of 12 is needed because the text holds zero bytes;
// without it the string would end after "WAD2".
const std::string empty_wad("WAD2\0\0\0\0\x0c\0\0\0", 12);

// A room (edict 1 is the one client slot's) whose program spawns one stepping monster with a model and a solid, and
// burns statements in a helper.
void WriteGame(ScratchDir& game) {
    // The server exits with a fatal error when this archive is missing, so even the test without a
    // level needs it.
    game.Write("ux1/gfx.wad", empty_wad);
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    // The classname picks the program function that spawns the entity, so it must match the name
    // monster in the script below.
    map.entities.push_back({{{"classname", "monster"}, {"origin", "0 0 32"}}});
    game.Write("ux1/maps/room.bsp", kit::BuildMap(map, kit::MapVariant::v29, "room").bsp);
    // The loop in busy runs 50 times per call and is called once for the world and once for the
    // monster, which puts it high in the profile. It is not called again once the level has
    // spawned.
    game.Write("ux1/progs.dat", kit::ProgsFromScript(R"(
        var float counter;
        func void busy() { var float i; i = 0; while (i < 50) { i = i + 1; } counter = i; }
        func void worldspawn() { busy(); }
        func void monster() { self.movetype = 4; self.solid = 2; self.model = "m"; busy(); }
    )"));
}

// Edict 5 lies past the three in use and must be refused. The value 7 is written to the monster's
// solid and read back by the next command, which shows that the change reached the running level.
TEST(EdictCommands, CountListShowAndSetOnASinglePlayerServer) {
    ScratchDir game;
    WriteGame(game);
    const processresult_t run = RunHalvern(game.path, {"-dedicated", "1", "+map", "room"},
                                           "edictcount\nedict 5\nedict 2 solid\nedict 2 solid 7\nedict 2 solid\n"
                                           "edict 2 nothing\nedicts\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    // The three edicts are the world, the client slot and the monster. World and monster have a
    // model and a solid, hence 2 for view and touch, and only the monster steps.
    EXPECT_THAT(run.out, HasSubstr("num_edicts:  3\nactive    :  3\nview      :  2\ntouch     :  2\n"
                                   "step      :  1\n"));
    EXPECT_THAT(run.out, HasSubstr("Bad edict number\n"));
    EXPECT_THAT(run.out, HasSubstr("Edict 2.solid==2.000000\n"));
    EXPECT_THAT(run.out, HasSubstr("Edict 2.solid==7.000000\n"));
    EXPECT_THAT(run.out, HasSubstr("Field nothing not defined\n"));
    EXPECT_THAT(run.out, HasSubstr("3 entities\n"));
}

TEST(EdictCommands, ProfilePrintsTheBusiestFunctionsOnceAndResets) {
    ScratchDir game;
    WriteGame(game);
    // The edictcount between the two profile commands leaves a marker in the output that separates
    // their listings.
    const processresult_t run =
        RunHalvern(game.path, {"-dedicated", "1", "+map", "room"}, "profile\nedictcount\nprofile\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    const size_t first = run.out.find(" busy\n");
    ASSERT_NE(first, std::string::npos) << run.out;
    const size_t after = run.out.find("num_edicts:");
    EXPECT_LT(first, after);
    // Printing the profile clears the counts, and busy has not run since the level spawned, so the
    // second listing must not name it.
    EXPECT_THAT(run.out.substr(after), Not(HasSubstr(" busy\n")));
}

// With no +map there is no running level. The commands must then print none of their usual lines
// and still leave the server able to quit normally.
TEST(EdictCommands, DoNothingWithoutALevel) {
    ScratchDir game;
    WriteGame(game);
    const processresult_t run = RunHalvern(game.path, {"-dedicated", "1"}, "edictcount\nedicts\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, Not(HasSubstr("num_edicts")));
    EXPECT_THAT(run.out, Not(HasSubstr("entities\n")));
}

}  // namespace
