// How placing the client's entities scales: interpolating a frame of 8000 entities and rebuilding the visible
// list should cost at most 1.5 times per entity what 500 cost, and allocate nothing once the list has grown.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "allocation_count.h"
#include "bench_core.h"
#include "client/interpolation.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/entity_state.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "models/model.h"
#include "scaling.h"
#include "scene/client_state.h"
#include "scene/entities.h"

namespace {

model_t model;

// `count` moving entities, all in the newest of two messages a tenth of a second apart.
void Populate(int count) {
    CL_ClearMapRecords(static_cast<float>(count + 1));
    model.modeltype = MODEL_ALIAS;
    model.emiteffectnum = model.traileffectnum = -1;
    cl.numentities = count + 1;
    cl.viewentity = 0;
    cl.messagetime[1] = 1.0;
    cl.messagetime[0] = 1.1;
    cl.time = cl.oldtime = 1.05;
    for (int i = 1; i <= count; i++) {
        cliententity_t& e = cl.entities[i];
        e.model = &model;
        e.state = nullentitystate;
        e.nettime = cl.messagetime[0];
        e.netorigins[1] = {{static_cast<float>(i), 0, 0}};
        e.netorigins[0] = {{static_cast<float>(i) + 8, 4, 0}};
        e.netangles[0] = {{0, static_cast<float>(i % 360), 0}};
    }
}

double FrameCost(int count, long* allocated) {
    Populate(count);
    const int frames = 20;
    const auto run = [frames] {
        for (int f = 0; f < frames; f++) CL_UpdateVisibleEntities();
    };
    for (int f = 0; f < count / 64 + 2; f++) CL_UpdateVisibleEntities();  // warm: the list grows 64 a frame
    const long before = allocations.load();
    const double ns = NanosPerOperation(count * frames, run);
    *allocated = allocations.load() - before;
    return ns;
}

}  // namespace

int main() {
    StartBenchCore(64);
    ES_InitNullState();
    CL_InitInterpolation();
    const int mark = Hunk_LowMark();

    long small_allocs = 0, large_allocs = 0;
    const double small = FrameCost(500, &small_allocs);
    Hunk_FreeToLowMark(mark);
    const double large = FrameCost(8000, &large_allocs);
    std::printf("interpolation: %.1f ns per entity at 500, %.1f at 8000\n", small, large);
    bool met = ReportRatio("client parse and interpolation per entity, 8000 against 500", small, large, 1.5);
    met &= ReportNoAllocations("client interpolation, allocations while warm", small_allocs + large_allocs);
    return met ? 0 : 1;
}
