// Map "start": a lit hall with stairs and a panel that pulses, a door and a grated window to an open courtyard with
// a pool, a fan and a lift to an upper gallery that holds the exit; a ramp down from the hall to a cellar with
// slime, lava and a teleporter back up to the courtyard. The cellar cannot see the courtyard.
#include "maps/floor_plan.h"
#include "maps/map_textures.h"
#include "maps/sample_maps.h"

namespace {

// Fields left out keep the defaults of CellKind, so '.' has its floor at 0 and its ceiling at 192.
CellKinds StartKinds() {
    CellKinds kinds;
    kinds['.'] = {};
    kinds['g'] = {64, 160};
    kinds['d'] = {0, 128};
    kinds['c'] = {0, 384, "floor", "wall", "ceiling", true};
    kinds['w'] = {-128, 384, "floor", "wall", "ceiling", true, kit::Contents::water, -8, "*water1"};
    // Steps 1 to 4 have floors at 16, 32, 48 and 64, so the last is level with the landing 'b'.
    for (int step = 1; step <= 4; ++step) kinds[static_cast<char>('0' + step)] = {16.0 * step, 192};
    kinds['b'] = {64, 192};
    kinds['r'] = {-64, 128};
    kinds['-'] = {-64, 128};
    // Lava and slime reach from -128 to -72, which is 56 deep and ends 8 below the cellar floor at
    // -64.
    kinds['l'] = {-128, 128, "floor", "wall", "ceiling", false, kit::Contents::lava, -72, "*lava1"};
    kinds['s'] = {-128, 128, "floor", "wall", "ceiling", false, kit::Contents::slime, -72, "*slime1"};
    kinds['t'] = {-64, 128, "*tele1"};
    // The lift shaft has the courtyard's floor and the gallery's ceiling, which leaves room above
    // the platform when it is level with the gallery at 128.
    kinds['L'] = {0, 320};
    kinds['u'] = {128, 320};
    kinds['e'] = {128, 320};
    return kinds;
}

kit::Brush Textured(kit::Vec3 mins, kit::Vec3 maxs, const char* texture) {
    return kit::BoxBrush(mins, maxs, texture);
}

kit::BrushEntity Brushes(kit::EntityKeys keys, std::vector<kit::Brush> brushes, kit::Vec3 origin = {}) {
    return {std::move(keys), std::move(brushes), origin};
}

// Extra keys go behind classname and origin without merging, so a key given twice would stand
// twice in the list.
kit::Entity At(const char* classname, kit::Vec3 origin, kit::EntityKeys more = {}) {
    kit::EntityKeys keys = {{"classname", classname}, {"origin", Maps_VectorText(origin)}};
    keys.insert(keys.end(), more.begin(), more.end());
    return {keys};
}

// The boxes are in world units and have to match the plan by hand. The door fills column 9 of rows
// 3 and 4: x from 9 * 64 = 576 to 640, y from -320 to -192, and z up to the 'd' ceiling at 128.
void AddBrushEntities(kit::Map& map) {
    map.brush_entities.push_back(Brushes({{"classname", "func_door"}, {"angle", "-1"}, {"speed", "100"}},
                                         {Textured({576, -320, 0}, {640, -192, 128}, "metal")}));
    map.brush_entities.push_back(
        Brushes({{"classname", "func_wall"}}, {Textured({604, -192, 64}, {612, -128, 160}, "{grate")}));
    // Fills the 'L' cell with its top flush with the gallery floor at 128; the height key equals
    // the 128 units from there down to the courtyard floor.
    map.brush_entities.push_back(Brushes({{"classname", "func_plat"}, {"height", "128"}},
                                         {Textured({1216, -320, 112}, {1280, -256, 128}, "metal")}));
    // The hub is the centre of both blades, 48 from each tip, so the blades and the hub have to be
    // moved together.
    const kit::Vec3 hub{1120, -160, 256};
    map.brush_entities.push_back(Brushes({{"classname", "func_rotating"}, {"speed", "90"}},
                                         {Textured({1072, -164, 252}, {1168, -156, 260}, "metal"),
                                          Textured({1116, -208, 252}, {1124, -112, 260}, "metal")},
                                         hub));
    // Covers the two 't' cells, columns 7 and 8 of row 11. The target must equal the targetname of
    // the destination in AddEntities.
    map.brush_entities.push_back(Brushes({{"classname", "trigger_teleport"}, {"target", "t1"}},
                                         {Textured({448, -768, -64}, {576, -704, 32}, "metal")}));
    map.brush_entities.push_back(Brushes({{"classname", "trigger_changelevel"}, {"map", "level1_1"}},
                                         {Textured({1344, -448, 128}, {1472, -384, 256}, "metal")}));
}

// Heights are absolute, so a light has to fit between its cell's floor and ceiling: 160 in the
// hall under 192, 300 in the courtyard under 384, 40 in the cellar under 128.
void AddLights(kit::Map& map) {
    for (const auto& [row, column] : {std::pair{2, 2}, {2, 6}, {5, 2}, {5, 6}}) {
        map.lights.push_back({Maps_CellPoint(row, column, 160), 280, {1, 0.95, 0.85}, 0, "light"});
    }
    // Three more styles on the hall's east wall, beside the steady light: one face with four.
    map.lights.push_back({{540, -352, 96}, 130, {1, 0.6, 0.3}, 1, "light"});
    map.lights.push_back({{540, -288, 96}, 130, {0.5, 0.7, 1}, 2, "light"});
    map.lights.push_back({{540, -416, 96}, 130, {1, 1, 1}, 3, "light"});
    for (const auto& [row, column] : {std::pair{2, 12}, {2, 17}, {5, 12}, {5, 17}}) {
        map.lights.push_back({Maps_CellPoint(row, column, 300), 430, {1, 0.9, 0.7}, 0, "light"});
    }
    map.lights.push_back({Maps_CellPoint(11, 4, 40), 260, {0.6, 1, 0.5}, 0, "light"});
    map.lights.push_back({Maps_CellPoint(10, 5, 40), 260, {1, 0.5, 0.3}, 0, "light"});
    map.lights.push_back({Maps_CellPoint(9, 7, 80), 240, {1, 1, 1}, 0, "light"});
    map.lights.push_back({Maps_CellPoint(2, 21, 280), 300, {1, 1, 1}, 0, "light"});
    map.lights.push_back({Maps_CellPoint(5, 22, 280), 300, {1, 1, 1}, 0, "light"});
}

void AddEntities(kit::Map& map) {
    map.entities.push_back(At("info_player_start", Maps_CellPoint(3, 4, 24), {{"angle", "0"}}));
    // The cellar floor is at -64, so the start in row 10 takes -40 to be 24 above it, like the
    // others above theirs.
    for (const auto& [row, column] : {std::pair{1, 1}, {5, 1}, {1, 17}, {10, 7}}) {
        map.entities.push_back(At("info_player_deathmatch", Maps_CellPoint(row, column, row == 10 ? -40 : 24)));
    }
    map.entities.push_back(At("info_player_coop", Maps_CellPoint(2, 3, 24)));
    map.entities.push_back(At("info_player_coop", Maps_CellPoint(4, 3, 24)));
    map.entities.push_back(
        At("info_teleport_destination", Maps_CellPoint(5, 16, 24), {{"targetname", "t1"}, {"angle", "180"}}));
    map.entities.push_back(At("item_health", Maps_CellPoint(4, 7, 16)));
    map.entities.push_back(At("item_ammo", Maps_CellPoint(1, 6, 16)));
    map.entities.push_back(At("weapon_launcher", Maps_CellPoint(5, 14, 16)));
    map.entities.push_back(At("monster_warden", Maps_CellPoint(2, 14, 24), {{"angle", "180"}}));
    map.entities.push_back(At("misc_crate", Maps_CellPoint(1, 4, 16)));
    // On the doorway's edge, so that it stands in two leaves.
    map.entities.push_back(At("decor_torch", {576, -256, 96}));
}

}  // namespace

kit::Map Maps_Start() {
    kit::Map map;
    map.world_keys = {{"message", "The Gate of Halvern"}, {"sounds", "1"}};
    map.textures = Maps_Textures();
    // Row 7 keeps the full width because its rock closes the hall, courtyard and gallery to the
    // south. The cellar rows can be shorter since each ends in rock.
    map.world = Maps_PlanBrushes(
        {
            "#########################",
            "#........#ccccccccc#uuuu#",
            "#........gccccccccc#uuuu#",
            "#........dccwwwwccc#uuuu#",
            "#........dccwwwwcccLuuuu#",
            "#........#ccccccccc#uuuu#",
            "#..1234bb#ccccccccc#ueeu#",
            "##r######################",
            "##r######",
            "##-------#",
            "##--ll---#",
            "##-ss--tt#",
            "##########",
        },
        StartKinds());
    // The ramp from the cellar up to the hall fills the passage, climbing north.
    map.world.push_back(kit::RampBrush({128, -576, -64}, {192, -448, 0}, {0, 1, 0}, "floor"));
    map.world.push_back(Textured({64, -160, 64}, {72, -128, 96}, "+0panel"));
    map.world.push_back(Textured({64, -224, 64}, {72, -192, 96}, "+1panel"));
    map.world.push_back(Textured({64, -288, 64}, {72, -256, 96}, "+apanel"));
    // The lamps sit against the north wall at the centres of columns 2 and 6, in line with the
    // hall lights from AddLights.
    for (double x : {160.0, 416.0}) map.world.push_back(Textured({x - 8, -72, 128}, {x + 8, -64, 144}, "lamp"));
    AddBrushEntities(map);
    AddLights(map);
    AddEntities(map);
    map.ambient_light = 10;
    return map;
}
