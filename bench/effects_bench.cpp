// How the scripted effects scale: updating 65536 live particles and building their geometry should cost at most
// 1.5 times per particle what 4096 cost, and allocate nothing once the buffers are warm. The cost is also shown
// beside a plain copy of the vertices it writes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_core.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "effects/config_parser.h"
#include "effects/effect_geometry.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "effects/effect_update.h"
#include "scaling.h"

namespace {

// Live particles of one type that never die while they are measured.
void Populate(int count) {
    PSys_ClearSets();
    PSys_Init();
    const std::string text = "r_part live\n{\n texture x\n count " + std::to_string(count) +
                             "\n die 100000\n gravity 100\n friction 0.1\n scalefactor 1\n scale 2\n spawnorg 64\n"
                             " spawnvel 30\n alphadelta 0\n}\n";
    PSys_ParseConfig("bench", 0, text);
    PSys_RunEffect({{200, 0, 0}}, nullptr, 1, PSys_FindType("live"), nullptr);
}

double UpdateCost(int count, long* allocated) {
    Populate(count);
    // Each update is one scene, as the renderer runs it.
    const auto scene = [] {
        PSys_BeginGeometry(part_geometry);
        PSys_UpdateParticles(0.001);
    };
    scene();  // warm: the geometry buffers grow here
    const long before = allocations.load();
    const double ns = NanosPerOperation(count, scene);
    *allocated = allocations.load() - before;
    return ns;
}

double CopyCost(int count) {
    static std::vector<drawvertex_t> from, to;
    from.assign(static_cast<size_t>(count) * 4, drawvertex_t{});
    to.assign(from.size(), drawvertex_t{});
    return NanosPerOperation(count, [&] {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(drawvertex_t));
        asm volatile("" : : "r"(to.data()) : "memory");
    });
}

}  // namespace

int main() {
    StartBenchCore(64);
    host_dedicated = true;
    PSys_RegisterCvarsAndCommands();
    Cvar_SetValue("r_part_maxparticles", 65536);

    long small_allocs = 0, large_allocs = 0;
    const double small = UpdateCost(4096, &small_allocs);
    const double large = UpdateCost(65536, &large_allocs);
    std::printf("update and geometry: %.1f ns per particle at 4096, %.1f at 65536\n", small, large);
    const double copy = CopyCost(65536);
    std::printf("particles: cost per particle at 65536 against a memcpy of its vertices: %.2fx\n", large / copy);
    bool met = ReportRatio("particle update and geometry per particle, 65536 against 4096", small, large, 1.5);
    met &= ReportNoAllocations("particles, allocations while warm", small_allocs + large_allocs);
    return met ? 0 : 1;
}
