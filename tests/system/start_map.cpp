/*
 * Builds a lit room, 256 units square and 128 high, and a tiny program in memory, then writes both
 * under ux1 in the game directory.
 */
#include "start_map.h"

#include "kit/map_builder.h"
#include "kit/script_compiler.h"

void WriteStartMap(ScratchDir& game) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.lights.push_back({{0, 0, 64}, 200});
    game.Write("ux1/maps/start.bsp", kit::BuildMap(map, kit::MapVariant::v29, "start").bsp);
    game.Write("ux1/progs.dat", kit::ProgsFromScript("func void worldspawn() {}\n"));
}
