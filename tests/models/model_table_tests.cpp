/*
 * Checks the table of models and the lookups that run on loaded visibility data. The table tests
 * follow a record from its first lookup by name, through loading, to the next level or the
 * emptying of the table, and watch the change counter on the way. The visibility tests need no map
 * file: they build tiny models by hand, so each byte of a packed row and each side of a plane is
 * known.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "model_fixture.h"
#include "models/model_table.h"
#include "models/visibility.h"

TEST(ModelTable, NamesAreFoundExactlyAndTheTableHolds2048) {
    ModelFixture fixture;
    model_t* player = Mod_FindName("progs/player.mdl");
    EXPECT_EQ(Mod_FindName("progs/player.mdl"), player);
    // Names differ by case, and a lookup that finds nothing adds a record: this is the second one
    // in the table.
    EXPECT_NE(Mod_FindName("progs/Player.mdl"), player);
    EXPECT_EQ(player->loadstate, 1);
    const std::string longname(100, 'x');
    model_t* cut = Mod_FindName(longname.c_str());
    EXPECT_EQ(std::string(cut->name), std::string(63, 'x'));
    // The stored name has 63 characters and the one asked for has 100, so the lookup doesn't match
    // and adds another record, the fourth.
    EXPECT_NE(Mod_FindName(longname.c_str()), cut);
    const int before = mod_changecount;
    while (mod_numknown < MAX_MOD_KNOWN) Mod_FindName(("m" + std::to_string(mod_numknown)).c_str());
    // Four records were there before the loop, so filling the table adds MAX_MOD_KNOWN - 4, and
    // each new record raises the counter by one.
    EXPECT_EQ(mod_changecount, before + MAX_MOD_KNOWN - 4);
    try {
        Mod_FindName("one too many");
        ADD_FAILURE() << "no error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "mod_numknown == MAX_MOD_KNOWN");
    }
    // An emptied table starts again from its first record.
    Mod_EmptyTable();
    // "m100" sat at index 100 before; now it gets index 0, so nothing of the old order is left.
    EXPECT_EQ(Mod_FindName("m100"), &mod_table[0]);
    EXPECT_EQ(mod_numknown, 1);
}

TEST(ModelTable, McacheListsTheTable) {
    ModelFixture fixture;
    EXPECT_EQ(fixture.core.Run("mcache\n"), "Cached models:\n0 models\n");
    Mod_FindName("maps/a.bsp");
    Mod_FindName("*1");
    // Looking a name up doesn't load it, so both records still have no cached data and print a
    // null pointer, in the order they were added.
    EXPECT_EQ(fixture.core.Run("mcache\n"), "Cached models:\n   (nil) : maps/a.bsp\n   (nil) : *1\n2 models\n");
}

TEST(ModelTable, AMissingFileIsAnErrorOnlyWhenAskedFor) {
    ModelFixture fixture;
    model_t* model = Mod_FindName("maps/none.bsp");
    EXPECT_EQ(Mod_LoadModel(model, false), nullptr);
    // The record still counts as not loaded after the quiet failure, so it can be tried again
    // later.
    EXPECT_EQ(model->loadstate, 1);
    EXPECT_EQ(fixture.LoadError("maps/none.bsp"), "Mod_LoadModel: maps/none.bsp not found");
}

TEST(ModelTable, ALoadedMapStaysUntilTheNextLevelAndItsDoorsAreNotOverwritten) {
    ModelFixture fixture;
    fixture.WriteMap("a", kit::BuildMap(ModelFixture::RoomWithDoor(), kit::MapVariant::v29, "a").bsp);
    kit::Map other = ModelFixture::RoomWithDoor();
    // Map b gets a much smaller door, so the two doors can be told apart by their bounds: a's ends
    // at y = 32 and b's at y = 8.
    other.brush_entities[0].brushes[0] = kit::BoxBrush({-8, -8, 0}, {8, 8, 8}, "door");
    fixture.WriteMap("b", kit::BuildMap(other, kit::MapVariant::v29, "b").bsp);
    model_t* world = fixture.LoadLevel("maps/a.bsp");
    const int count = mod_changecount;
    // Loading a model that is already loaded hands back the same record and leaves the change
    // counter alone.
    EXPECT_EQ(Mod_LoadModel(world, true), world);
    EXPECT_EQ(mod_changecount, count);
    EXPECT_EQ(world->emiteffectnum, -1);
    // A second brush model of the same level leaves the world's "*1" as it was.
    Mod_LoadModel(Mod_FindName("maps/b.bsp"), true);
    // 33 is a's door, 32 spread by 1; b's door would give 9. Map b is loaded with Mod_LoadModel
    // because LoadLevel would clear the table first.
    EXPECT_EQ(Mod_FindName("*1")->boundsmax[1], 33);
    EXPECT_EQ(Mod_FindName("*1")->traileffectnum, -1);
    Mod_ClearForNewMap();
    EXPECT_EQ(world->loadstate, 1);
    EXPECT_GT(mod_changecount, count);
}

TEST(Visibility, RowsDecodeWithinTheRowAndTheData) {
    uint8_t rows[] = {0xFF, 0x00, 0x03, 0x0F, 0xAA, 0x00, 0x09, 0x00};
    bspleaf_t leaves[3] = {};
    model_t model{};
    // 40 leaves at one bit each make a row of 5 bytes.
    model.leafcount = 40;
    model.leaflist = leaves;
    model.visrows = rows;
    model.vissize = sizeof rows;
    const struct {
        const uint8_t* in;
        std::vector<uint8_t> row;
    } cases[] = {
        {rows, {0xFF, 0x00, 0x00, 0x00, 0x0F}},
        // A run longer than the rest of the row stops at its end.
        {rows + 4, {0xAA, 0x00, 0x00, 0x00, 0x00}},
        // A zero at the very end of the data has no count: the row is zero from there.
        {rows + 7, {0x00, 0x00, 0x00, 0x00, 0x00}},
        {nullptr, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        const uint8_t* row = Mod_DecompressVis(c.in, &model);
        EXPECT_EQ(std::vector<uint8_t>(row, row + 5), c.row);
    }
    leaves[1].compressed_vis = rows;
    // Leaf 0 gets the same packed row as leaf 1, yet it has to see everything: its row isn't read.
    leaves[0].compressed_vis = rows;
    const uint8_t* zero = Mod_LeafVisibility(&leaves[0], &model);
    EXPECT_EQ(std::vector<uint8_t>(zero, zero + 5), std::vector<uint8_t>(5, 0xFF));
    const uint8_t* one = Mod_LeafVisibility(&leaves[1], &model);
    EXPECT_EQ(std::vector<uint8_t>(one, one + 5), (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x00, 0x0F}));
}

TEST(Visibility, APointOnAPlaneGoesToTheBackChild) {
    bspplane_t plane{};
    plane.normal = {{1, 0, 0}};
    // The distance along x is 11 - 10 = 1 for the first point, 0 for the second and -1 for the
    // third; only the first is in front.
    plane.dist = 10;
    bspleaf_t leaves[2] = {};
    leaves[0].contents = CONTENT_EMPTY;
    leaves[1].contents = CONTENT_SOLID;
    bspnode_t node{};
    node.plane = &plane;
    node.children[0] = reinterpret_cast<bspnode_t*>(&leaves[0]);
    node.children[1] = reinterpret_cast<bspnode_t*>(&leaves[1]);
    model_t model{};
    model.nodelist = &node;
    EXPECT_EQ(Mod_PointInLeaf({{11, 0, 0}}, &model), &leaves[0]);
    EXPECT_EQ(Mod_PointInLeaf({{10, 0, 0}}, &model), &leaves[1]);
    EXPECT_EQ(Mod_PointInLeaf({{9, 0, 0}}, &model), &leaves[1]);
}
