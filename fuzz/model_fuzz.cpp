// Maps, alias models and sprites: a damaged file may be refused or fatal, but never read outside its own bytes,
// and a map that loads can be walked from any point without leaving its arrays.
#include <cstdint>

#include "core/errors.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "models/alias_model.h"
#include "models/model_table.h"
#include "models/visibility.h"

namespace {

int StartModels() {
    Fuzz_Start();
    Mod_Init();
    return Hunk_LowMark();
}

void WalkMap(const model_t* map) {
    for (float x : {-1000.0f, -8.0f, 0.0f, 8.0f, 1000.0f})
        for (float z : {-8.0f, 24.0f, 1000.0f}) {
            const bspleaf_t* leaf = Mod_PointInLeaf({{x, x / 2, z}}, map);
            volatile uint8_t sum = Mod_LeafVisibility(leaf, map)[0];
            (void)sum;
            for (int h = 0; h < 3; ++h) {
                const cliphull_t& hull = map->cliphulls[h];
                for (int num = hull.firstclipnode; num >= 0;) {
                    const clipnode_t& node = hull.clipnodes[num];
                    const bspplane_t& plane = hull.planes[node.planenum];
                    num = node.children[DotProduct(plane.normal, {{x, x, z}}) - plane.dist < 0 ? 1 : 0];
                }
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int mark = StartModels();
    Fuzz_WriteFile("ux1/maps/fuzz.bsp", data, size);
    Mod_EmptyTable();
    Hunk_FreeToLowMark(mark);
    try {
        model_t* model = Mod_LoadModel(Mod_FindName("maps/fuzz.bsp"), true);
        if (model->modeltype == MODEL_BRUSH) WalkMap(model);
        if (model->modeltype == MODEL_ALIAS) Mod_Extradata(model);
    } catch (const HostError&) {
    } catch (const SysError&) {
    }
    return 0;
}
