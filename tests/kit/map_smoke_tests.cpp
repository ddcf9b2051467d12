/*
 * Builds one lit room with a player start and checks that it is sealed and that its file holds
 * more than the 124-byte header.
 */
#include <gtest/gtest.h>

#include "kit/map_builder.h"

TEST(MapSmoke, Builds) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.lights.push_back({{0, 0, 64}, 300});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    EXPECT_FALSE(built.leaked);
    EXPECT_GT(built.bsp.size(), 124u);
}
