// Map "level1_1": a short walk past a warden through a pillared hall to the exit, which ends the game in an
// intermission and leads back to "start".
#include "maps/floor_plan.h"
#include "maps/map_textures.h"
#include "maps/sample_maps.h"

// Lights, entities and the trigger box are placed by hand to fit the plan, so moving a wall or
// column means checking them too.
kit::Map Maps_Level1() {
    kit::Map map;
    map.world_keys = {{"message", "The Long Hall"}, {"sounds", "2"}};
    map.textures = Maps_Textures();
    CellKinds kinds;
    kinds['.'] = {0, 256};
    kinds['p'] = {0, 128};
    // The water reaches from the floor at -96 up to -8, so it is 88 deep and its surface lies 8
    // below the hall floor.
    kinds['w'] = {-96, 256, "floor", "wall", "ceiling", false, kit::Contents::water, -8, "*water1"};
    kinds['c'] = {0, 384, "floor", "wall", "ceiling", true};
    map.world = Maps_PlanBrushes(
        {
            "################",
            "#....#.#.#.#ccc#",
            "#..............#",
            "#....#.#.#.#ccc#",
            "#ww..pppppppccc#",
            "################",
        },
        kinds);
    map.lights = {{Maps_CellPoint(2, 2, 160), 300, {1, 1, 1}, 0, "light"},
                  {Maps_CellPoint(2, 7, 160), 300, {1, 0.9, 0.8}, 0, "light"},
                  {Maps_CellPoint(2, 11, 160), 300, {1, 0.9, 0.8}, 0, "light"},
                  {Maps_CellPoint(2, 13, 300), 450, {0.8, 0.9, 1}, 0, "light"}};
    auto at = [](const char* classname, kit::Vec3 origin, kit::EntityKeys more = {}) {
        kit::EntityKeys keys = {{"classname", classname}, {"origin", Maps_VectorText(origin)}};
        keys.insert(keys.end(), more.begin(), more.end());
        return kit::Entity{keys};
    };
    map.entities = {at("info_player_start", Maps_CellPoint(2, 2, 24), {{"angle", "0"}}),
                    at("info_player_deathmatch", Maps_CellPoint(1, 2, 24)),
                    at("info_player_deathmatch", Maps_CellPoint(2, 13, 24)),
                    at("info_player_coop", Maps_CellPoint(3, 2, 24)),
                    at("monster_warden", Maps_CellPoint(2, 9, 24), {{"angle", "180"}}),
                    at("item_health", Maps_CellPoint(4, 8, 16)),
                    at("info_intermission", Maps_CellPoint(2, 6, 120), {{"mangle", "10 0 0"}})};
    // The box covers columns 13 and 14 of rows 1 to 3: x from 13 * 64 = 832 to 15 * 64 = 960, y
    // from -256 to -64.
    map.brush_entities.push_back({{{"classname", "trigger_changelevel"}, {"map", "start"}},
                                  {kit::BoxBrush({832, -256, 0}, {960, -64, 128}, "metal")},
                                  {}});
    map.ambient_light = 8;
    return map;
}

kit::Map Maps_Crate() {
    kit::Map map;
    // Takes the last texture of the list, so the crate has to stay last in Maps_Textures or this
    // map lacks the texture its brush names.
    map.textures = {Maps_Textures().back()};
    // Centred on its origin, so it has to be placed 16 above a floor to stand on it.
    map.world.push_back(kit::BoxBrush({-16, -16, -16}, {16, 16, 16}, "crate"));
    // Lit evenly, since it stands wherever a map puts it and no light of that map reaches its own file.
    map.ambient_light = 150;
    return map;
}

// The names become file names, and Maps_Add also knows b_crate by its name to let it leak.
std::vector<SampleMap> Maps_All() {
    return {{"start", Maps_Start()}, {"level1_1", Maps_Level1()}, {"b_crate", Maps_Crate()}};
}
