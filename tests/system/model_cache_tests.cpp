// The model table as a dedicated server leaves it after spawning a map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "halvern_process.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;

namespace {

// The length is passed because the literal holds zero bytes: a constructor taking only the pointer
// would stop after "WAD2". The twelve bytes are a whole header, with zero entries and a
// little-endian directory offset of 12, the end of the file.
const std::string empty_wad("WAD2\0\0\0\0\x0c\0\0\0", 12);

TEST(ModelCache, ADedicatedServerHoldsTheMapItsSubmodelAndThePlayer) {
    ScratchDir game;
    game.Write("ux1/gfx.wad", empty_wad);
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    // The door's brushes are compiled into the map as its first submodel, which the listing names
    // "*1".
    map.brush_entities.push_back(
        {{{"classname", "func_door"}}, {kit::BoxBrush({-16, -64, 0}, {16, 64, 96}, "stone")}, {0, 0, 0}});
    game.Write("ux1/maps/door.bsp", kit::BuildMap(map, kit::MapVariant::v29, "door").bsp);
    // A program that precaches nothing of its own.
    game.Write("ux1/progs.dat", kit::ProgsFromScript("func void worldspawn() {}\n"));

    const processresult_t run = RunHalvern(game.path, {"-dedicated", "+map", "door"}, "mcache\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Cached models:\n"));
    EXPECT_THAT(run.out, HasSubstr(" : maps/door.bsp\n"));
    EXPECT_THAT(run.out, HasSubstr(" : *1\n"));
    EXPECT_THAT(run.out, HasSubstr(" : progs/player.mdl\n"));
    // The total rules out a fourth model beside the three matched above, and the leading newline
    // stops a count such as 13 from matching.
    EXPECT_THAT(run.out, HasSubstr("\n3 models\n"));
}

}  // namespace
