// Map "level1_1": a short walk past a warden through a pillared hall to the exit, which ends the game in an
// intermission and leads back to "start".
#include "floor_plan.h"
#include "map_textures.h"
#include "sample_maps.h"

namespace sample {

kit::Map Level1Map() {
    kit::Map map;
    map.world_keys = {{"message", "The Long Hall"}, {"sounds", "2"}};
    map.textures = MapTextures();
    CellKinds kinds;
    kinds['.'] = {0, 256};
    kinds['p'] = {0, 128};
    kinds['w'] = {-96, 256, "floor", "wall", "ceiling", false, kit::Contents::water, -8, "*water1"};
    kinds['c'] = {0, 384, "floor", "wall", "ceiling", true};
    map.world = PlanBrushes(
        {
            "################",
            "#....#.#.#.#ccc#",
            "#..............#",
            "#....#.#.#.#ccc#",
            "#ww..pppppppccc#",
            "################",
        },
        kinds);
    map.lights = {{CellPoint(2, 2, 160), 300, {1, 1, 1}, 0, "light"},
                  {CellPoint(2, 7, 160), 300, {1, 0.9, 0.8}, 0, "light"},
                  {CellPoint(2, 11, 160), 300, {1, 0.9, 0.8}, 0, "light"},
                  {CellPoint(2, 13, 300), 450, {0.8, 0.9, 1}, 0, "light"}};
    auto at = [](const char* classname, kit::Vec3 origin, kit::EntityKeys more = {}) {
        kit::EntityKeys keys = {{"classname", classname}, {"origin", VectorText(origin)}};
        keys.insert(keys.end(), more.begin(), more.end());
        return kit::Entity{keys};
    };
    map.entities = {at("info_player_start", CellPoint(2, 2, 24), {{"angle", "0"}}),
                    at("info_player_deathmatch", CellPoint(1, 2, 24)),
                    at("info_player_deathmatch", CellPoint(2, 13, 24)),
                    at("info_player_coop", CellPoint(3, 2, 24)),
                    at("monster_warden", CellPoint(2, 9, 24), {{"angle", "180"}}),
                    at("item_health", CellPoint(4, 8, 16)),
                    at("info_intermission", CellPoint(2, 6, 120), {{"mangle", "10 0 0"}})};
    map.brush_entities.push_back({{{"classname", "trigger_changelevel"}, {"map", "start"}},
                                  {kit::BoxBrush({832, -256, 0}, {960, -64, 128}, "metal")},
                                  {}});
    map.ambient_light = 8;
    return map;
}

kit::Map CrateModel() {
    kit::Map map;
    map.textures = {MapTextures().back()};
    map.world.push_back(kit::BoxBrush({-16, -16, -16}, {16, 16, 16}, "crate"));
    return map;
}

std::vector<SampleMap> SampleMaps() {
    return {{"start", StartMap()}, {"level1_1", Level1Map()}, {"b_crate", CrateModel()}};
}

}  // namespace sample
