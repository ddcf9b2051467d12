// How moving entities scale with their number at equal density: a relink and a box trace for each of 8000
// entities should cost at most twice per entity what they cost for 500. The entities stand on a grid in one large
// room, each moving a few units per step, as a busy level's monsters and missiles do.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_core.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "moving_boxes.h"
#include "scaling.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"
#include "vm/kcvm.h"

namespace {

constexpr float SPACING = 48;
constexpr vec3_t MINS = {{-16, -16, -24}};
constexpr vec3_t MAXS = {{16, 16, 32}};

kcvm_t vm;
long trace_allocations = 0;  // taken by the measured steps: traces and relinks

// A fresh level with `count` boxes on a square grid about the room's centre.
std::vector<edict_t*> SpawnLevel(int count) {
    moving_boxes::StartLevel(vm, count, moving_boxes::world, moving_boxes::ModelByNumber);

    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<edict_t*> edicts;
    for (int i = 0; i < count; ++i) {
        edict_t* ed = ED_Alloc();
        // A fixed scatter inside each grid cell, so that no row lines up with the tree's splits.
        const uint32_t hash = static_cast<uint32_t>(i) * 2654435761u;
        const float jitter_x = static_cast<float>(hash >> 27) - 15.5f;
        const float jitter_y = static_cast<float>((hash >> 22) & 31) - 15.5f;
        const vec3_t origin = {{(i % side - side / 2) * SPACING + SPACING / 2 + jitter_x / 2,
                                (i / side - side / 2) * SPACING + SPACING / 2 + jitter_y / 2, 24}};
        ED_SetVec(ed, FIELD_ORIGIN, origin);
        ED_SetVec(ed, FIELD_MINS, MINS);
        ED_SetVec(ed, FIELD_MAXS, MAXS);
        ED_SetVec(ed, FIELD_SIZE, MAXS - MINS);
        ED_Float(ed, FIELD_SOLID) = SOLID_SLIDEBOX;
        SV_LinkEdict(ed, true);
        edicts.push_back(ed);
    }
    return edicts;
}

// Each entity traces a step of 4 units and moves there: to and fro along x, so that the level stays as it is.
void Step(const std::vector<edict_t*>& edicts, int step) {
    const float dx = step % 2 ? -4.0f : 4.0f;
    for (edict_t* ed : edicts) {
        const vec3_t from = ED_Vec(ed, FIELD_ORIGIN);
        const vec3_t to = {{from[0] + dx, from[1], from[2]}};
        const tracehit_t trace = SV_Move(from, MINS, MAXS, to, MOVE_NORMAL, ed);
        ED_SetVec(ed, FIELD_ORIGIN, trace.fraction == 1 ? to : from);
        SV_LinkEdict(ed, true);
    }
}

// The fastest of several runs, in nanoseconds per entity step.
double StepCost(int count) {
    const std::vector<edict_t*> edicts = SpawnLevel(count);
    const int steps = std::max(4, 400000 / count);
    double best = 1e30;
    const long before = allocations;
    for (int attempt = 0; attempt < 7; ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < steps; ++s) Step(edicts, s);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / (steps * count));
    }
    trace_allocations += allocations - before;
    return best;
}

}  // namespace

int main() {
    StartBenchCore(128);

    if (moving_boxes::StartGame("var float unused;\n").empty()) return 1;
    const double small_cost = StepCost(500);
    const double middle_cost = StepCost(2000);
    const double large_cost = StepCost(8000);
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&vm);

    std::printf("%-44s %6.0f %6.0f %6.0f ns\n", "entity step at 500, 2000, 8000 entities", small_cost, middle_cost,
                large_cost);
    bool met = ReportRatio("collision entity step per entity, 8000 against 500", small_cost, large_cost, 2.0);
    met &= ReportNoAllocations("collision traces and relinks, allocations", trace_allocations);
    return met ? 0 : 1;
}
