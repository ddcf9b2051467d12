// How the model loaders scale: a map with 16 times the faces, and an alias model with 16 times the triangles, should
// each load in at most 24 times the time; finding a model among 2000 names should cost at most twice what it
// costs among 20.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_core.h"
#include "core/console.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "kit/alias_model.h"
#include "kit/map_builder.h"
#include "models/alias_model.h"
#include "models/bsp_loader.h"
#include "models/model_table.h"
#include "scaling.h"

namespace {

// A room with a grid of `side` x `side` pillars.
kit::Bytes PillarMap(int side) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    // Side 4 gives half = 160, a room 320 units wide; side 16 gives 544, a room 1088 wide.
    const double half = side * 32 + 32;
    kit::AddRoom(map.world, {-half, -half, 0}, {half, half, 128}, 16, "stone");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Pillars are 16 wide at a pitch of 64. With an even side one gap spans -32 to 16 on
            // both axes, so the player start at 8 8 stays clear of them in both maps.
            const double px = -half + 48 + x * 64, py = -half + 48 + y * 64;
            map.world.push_back(kit::BoxBrush({px, py, 0}, {px + 16, py + 16, 64}, "stone"));
        }
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "8 8 100"}}});
    map.visibility = false;
    return kit::BuildMap(map, kit::MapVariant::v29, "bench").bsp;
}

// A flat grid of `side` x `side` quads.
kit::Bytes GridModel(int side) {
    kit::AliasModel model;
    model.skin_width = 64;
    model.skin_height = 64;
    model.skins.push_back({{std::vector<uint8_t>(64 * 64, 255)}, {}, false});
    kit::AliasPose pose{"grid", {}};
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            // Both grids fill the same extent: texture coordinates end at 63, the last texel of
            // the skin, and vertex bytes at 255. With a side over 255, neighbouring vertices would
            // coincide.
            model.texcoords.push_back({0, x * 63 / side, y * 63 / side});
            pose.vertices.push_back({static_cast<uint8_t>(x * 255 / side), static_cast<uint8_t>(y * 255 / side), 0, 4});
        }
    // Row-major index with side + 1 vertices to a row, matching the order they were pushed in
    // above: with side 8, at(0, 1) is 9.
    const auto at = [side](int x, int y) { return y * (side + 1) + x; };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            model.triangles.push_back({1, {at(x, y), at(x + 1, y), at(x + 1, y + 1)}});
            model.triangles.push_back({1, {at(x, y), at(x + 1, y + 1), at(x, y + 1)}});
        }
    model.frames.push_back({{pose}, {}, false});
    return kit::AliasModelFile(model);
}

// The hunk level Begin falls back to; main takes it after Mod_Init, so that what was allocated
// until then stays.
int loadmark = 0;

// Undoes the previous load, then sets currentmodel and currentbasename by hand, since the loaders
// are called directly. It runs inside the timed function, so its own cost counts in the load time.
model_t* Begin(const char* name) {
    Mod_ClearForNewMap();
    Hunk_FreeToLowMark(loadmark);
    model_t* model = Mod_FindName(name);
    if (model->cachelink.data) Cache_Free(&model->cachelink, false);
    currentmodel = model;
    COM_FileBaseName(model->name, currentbasename, sizeof currentbasename);
    return model;
}

double MapLoad(const kit::Bytes& bsp, int& faces) {
    const double time = NanosPerOperation(1, [&] {
        model_t* model = Begin("maps/bench.bsp");
        Mod_LoadBrushModel(model, bsp.data(), static_cast<int>(bsp.size()));
        faces = model->surfacecount;
    });
    return time;
}

double AliasLoad(const kit::Bytes& file) {
    return NanosPerOperation(1, [&] {
        model_t* model = Begin("progs/bench.mdl");
        Mod_LoadAliasModel(model, file.data(), static_cast<int>(file.size()));
    });
}

// Looks up the same 16 names at either table size. They are among the first 20 that main adds, so
// each lookup finds an existing name and only the table's size differs.
double FindCost() {
    constexpr int lookups = 400000;
    char names[16][16];
    for (int i = 0; i < 16; ++i) COM_Format(names[i], sizeof names[i], "progs/m%d.mdl", i);
    int found = 0;
    const double time = NanosPerOperation(lookups, [&] {
        for (int i = 0; i < lookups; ++i) found += Mod_FindName(names[i % 16]) != nullptr;
    });
    if (!found) std::printf("nothing found\n");
    return time;
}

void Discard(const char*) {}

}  // namespace

int main() {
    StartBenchCore(256, 16);
    Con_BeginRedirect(Discard);
    Mod_Init();
    loadmark = Hunk_LowMark();
    bool met = true;

    int small_faces = 0, large_faces = 0;
    const kit::Bytes small_map = PillarMap(4), large_map = PillarMap(16);
    const double small_map_time = MapLoad(small_map, small_faces), large_map_time = MapLoad(large_map, large_faces);
    // The pillars grow from 16 to 256, but the room's width only 3.4 times, so the true face ratio
    // is printed beside the time.
    std::printf("%-44s %6.2f\n", "map faces, large against small", static_cast<double>(large_faces) / small_faces);
    met &= ReportRatio("map load time, 16x the faces", small_map_time, large_map_time, 24.0);

    // Two triangles to a quad make 128 against 2048.
    const double small_alias = AliasLoad(GridModel(8)), large_alias = AliasLoad(GridModel(32));
    met &= ReportRatio("alias model load time, 16x the triangles", small_alias, large_alias, 24.0);

    // Drops the names the load tests added, so that the first measurement sees just these 20.
    Mod_EmptyTable();
    for (int i = 0; i < 20; ++i) Mod_FindName(va("progs/m%d.mdl", i));
    const double few = FindCost();
    // Adds to the 20 already there, for 2000 in all.
    for (int i = 20; i < 2000; ++i) Mod_FindName(va("progs/m%d.mdl", i));
    const double many = FindCost();
    met &= ReportRatio("Mod_FindName, 2000 against 20 names", few, many, 2.0);
    Con_EndRedirect();
    return met ? 0 : 1;
}
