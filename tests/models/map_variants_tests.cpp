/*
 * Builds one small map in four file variants and checks that each loads to the same world: bounds,
 * leaf count, and solid or empty answers at chosen points. Each pass writes the map under the same
 * name, loads it as a new level, and only then looks up the door as "*1", since the load is what
 * fills that record. The points are asked of the leaf tree and of hull 0, which have to agree, and
 * of the two bigger hulls.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_fixture.h"
#include "models/model_table.h"
#include "models/visibility.h"

namespace {

void ExpectVec(const vec3_t& v, float x, float y, float z, const char* what) {
    EXPECT_EQ(v[0], x) << what;
    EXPECT_EQ(v[1], y) << what;
    EXPECT_EQ(v[2], z) << what;
}

}  // namespace

TEST(MapVariants, OneRoomWithADoorGivesTheSameBoundsLeavesAndHullsInEveryVariant) {
    const struct {
        kit::MapVariant variant;
        int32_t version;
    } variants[] = {{kit::MapVariant::v29, 29},
                    {kit::MapVariant::bsp2psb, 0x42535032},
                    {kit::MapVariant::bsp2, 0x32505342},
                    {kit::MapVariant::k46, 0x4B363420}};
    ModelFixture fixture;
    const kit::Map map = ModelFixture::RoomWithDoor();
    // -1 means no count yet: the first variant sets it and the later ones have to match it.
    int leaves = -1;
    for (const auto& v : variants) {
        SCOPED_TRACE(v.version);
        fixture.WriteMap("a", kit::BuildMap(map, v.variant, "a").bsp);
        model_t* world = fixture.LoadLevel("maps/a.bsp");
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->versionword, v.version);
        EXPECT_EQ(world->submodelcount, 2);
        // The room reaches 128, its walls add 16 and the bounds are spread by 1: 128 + 16 + 1 =
        // 145. Under the floor it is 0 - 16 - 1 = -17.
        ExpectVec(world->boundsmin, -145, -145, -17, "world mins");
        ExpectVec(world->boundsmax, 145, 145, 145, "world maxs");
        // No server runs, so the world gets clip bounds too.
        ExpectVec(world->clipboundsmax, 145, 145, 145, "world clip maxs");
        if (leaves < 0) leaves = world->leafcount;
        EXPECT_EQ(world->leafcount, leaves);
        EXPECT_GT(world->leafcount, 0);

        const model_t* door = Mod_FindName("*1");
        // A load state of 0 means loaded; the door got there with the world, without a load of its
        // own.
        EXPECT_EQ(door->loadstate, 0);
        ExpectVec(door->boundsmin, -9, -33, -1, "door mins");
        ExpectVec(door->boundsmax, 9, 33, 97, "door maxs");
        ExpectVec(door->clipboundsmin, -9, -33, -1, "door clip mins");

        // At height 10 the floor blocks both bigger hulls but not the bare point. At x = 100 the
        // wall is 28 away, which stops hull 2 and not hull 1.
        const struct {
            float x, y, z;
            int hull0, hull1, hull2;
        } points[] = {
            {0, 80, 40, CONTENT_EMPTY, CONTENT_EMPTY, CONTENT_EMPTY},
            {0, 80, 10, CONTENT_EMPTY, CONTENT_SOLID, CONTENT_SOLID},
            {100, 80, 40, CONTENT_EMPTY, CONTENT_EMPTY, CONTENT_SOLID},
            {0, 0, -8, CONTENT_SOLID, CONTENT_SOLID, CONTENT_SOLID},
            {500, 0, 64, CONTENT_SOLID, CONTENT_SOLID, CONTENT_SOLID},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
            EXPECT_EQ(Mod_PointInLeaf({{p.x, p.y, p.z}}, world)->contents, p.hull0);
            EXPECT_EQ(HullContents(world, 0, p.x, p.y, p.z), p.hull0);
            EXPECT_EQ(HullContents(world, 1, p.x, p.y, p.z), p.hull1);
            EXPECT_EQ(HullContents(world, 2, p.x, p.y, p.z), p.hull2);
        }
        // The door is solid in its own hulls, and empty beside it.
        EXPECT_EQ(HullContents(door, 0, 0, 0, 48), CONTENT_SOLID);
        EXPECT_EQ(HullContents(door, 0, 0, 80, 48), CONTENT_EMPTY);
        // The door's face is at x = 8, so hull 1 still blocks 12 units out and no longer 22 units
        // out.
        EXPECT_EQ(HullContents(door, 1, 20, 0, 48), CONTENT_SOLID);
        EXPECT_EQ(HullContents(door, 1, 30, 0, 48), CONTENT_EMPTY);
    }
}
