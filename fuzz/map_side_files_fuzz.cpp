// The files beside a map: the first byte picks the coloured light (.lit), the entity text (.ent) or the
// visibility (.vis) of a small map that the server runs, and the rest is that file. Whatever the side file says, the
// map loads, and its light samples, visibility rows and leaves can be walked without leaving their arrays.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/cvar.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "kit/map_builder.h"
#include "models/hooks.h"
#include "models/model_table.h"
#include "models/visibility.h"

namespace {

constexpr const char* side_names[] = {"ux1/maps/fuzz.lit", "ux1/maps/fuzz.ent", "ux1/maps/fuzz.vis"};

const char* ServerModelName() {
    return "maps/fuzz.bsp";
}
const char* ServerMapName() {
    return "fuzz";
}

int StartModels() {
    Fuzz_Start();
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.world.push_back(kit::BoxBrush({-16, -128, 0}, {16, 0, 128}, "stone"));
    map.lights.push_back({{64, 64, 64}, 200, {1, 0.5, 0.25}});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "64 64 24"}}});
    const kit::Bytes bsp = kit::BuildMap(map, kit::MapVariant::v29, "fuzz").bsp;
    Fuzz_WriteFile("ux1/maps/fuzz.bsp", bsp.data(), bsp.size());
    model_hooks.ServerModelName = ServerModelName;
    model_hooks.ServerMapName = ServerMapName;
    Mod_Init();
    return Hunk_LowMark();
}

void Touch(const uint8_t* bytes, int64_t count) {
    volatile uint8_t sum = 0;
    for (int64_t i = 0; i < count; ++i) sum = sum + bytes[i];
}

void WalkMap(const model_t* map) {
    for (int i = 0; i < map->surfacecount; ++i) {
        const surface_t& surface = map->surfacelist[i];
        if (!surface.samples) continue;
        int styles = 0;
        while (styles < 4 && surface.styles[styles] != 255) ++styles;
        Touch(surface.samples, 3 * styles * ((surface.extents[0] >> 4) + 1) * ((surface.extents[1] >> 4) + 1));
    }
    for (int i = 0; i < map->leafcount; ++i) {
        const bspleaf_t& leaf = map->leaflist[i];
        for (int j = 0; j < leaf.marksurfacecount; ++j)
            if (leaf.firstmarksurface[j] < 0 || leaf.firstmarksurface[j] >= map->surfacecount) __builtin_trap();
        Touch(Mod_LeafVisibility(&leaf, map), (map->leafcount + 7) / 8);
    }
    for (float x : {-100.0f, 0.0f, 100.0f}) Mod_PointInLeaf({{x, x, 64}}, map);
    if (map->entitytext) Touch(reinterpret_cast<const uint8_t*>(map->entitytext), std::strlen(map->entitytext));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int mark = StartModels();
    if (size < 1) return 0;
    const int choice = data[0] % 3;
    for (const char* name : side_names) std::remove((Fuzz_Start() + "/" + name).c_str());
    Fuzz_WriteFile(side_names[choice], data + 1, size - 1);
    Mod_EmptyTable();
    Hunk_FreeToLowMark(mark);
    try {
        model_t* map = Mod_LoadModel(Mod_FindName("maps/fuzz.bsp"), true);
        if (map->modeltype != MODEL_BRUSH) __builtin_trap();
        WalkMap(map);
    } catch (const HostError&) {
        __builtin_trap();  // the map itself is sound, so no side file may refuse it
    } catch (const SysError&) {
        // A .vis file without its leaf length is fatal by design.
    }
    return 0;
}
