// How a physics frame scales with the number of moving entities at equal density: one frame over 8000 entities
// should cost at most twice per entity what it costs over 500. Half the entities fly to and fro, turned round by
// their think functions, and half bounce on the floor, as a busy level's missiles and debris do.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_core.h"
#include "bench/moving_boxes.h"
#include "bench/scaling.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/kcvm.h"

namespace {

constexpr const char* PROGRAM = R"(
func void turn() {
    self.velocity = -1 * self.velocity;
    self.nextthink = time + 0.25;
}
)";

using namespace moving_boxes;

double FrameCost(int count) {
    SpawnLevel(count);
    host_frametime = SERVER_TICK_SECONDS;
    const int frames = std::max(4, 200000 / count);
    return NanosPerOperation(frames * count, [&] {
        for (int f = 0; f < frames; ++f) {
            ThrowRestingBouncers(1);
            SV_Physics();
        }
    });
}

}  // namespace

int main() {
    StartBenchCore(128);

    if (StartGame(PROGRAM).empty()) return 1;
    const double small_cost = FrameCost(500);
    const double middle_cost = FrameCost(2000);
    const double large_cost = FrameCost(8000);
    EndGame();

    PrintPerEntityCosts("physics", small_cost, middle_cost, large_cost);
    return ReportRatio("physics per entity, 8000 against 500", small_cost, large_cost, 2.0) ? 0 : 1;
}
