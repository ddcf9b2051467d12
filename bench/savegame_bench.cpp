// How saving and loading scale with the number of entities: a save or load of 8000 entities should cost at most
// twice per entity what one of 500 costs. The level is the physics benchmark's room of flying and bouncing boxes;
// each load reads the file back over the running level, as `load` does after its fresh spawn.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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
#include "server/savegame.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/kcvm.h"

namespace {

// SpawnLevel looks up `turn` by name and gives it to the flyers as their think function. No
// physics frame runs in this benchmark, so it is saved and loaded as a field but not called.
constexpr const char* PROGRAM = R"(
var float score;
var string motto;
func void turn() {
    self.velocity = -1 * self.velocity;
    self.nextthink = time + 0.25;
}
)";

using namespace moving_boxes;

// The one client slot that main hands to svs; being static, it starts zeroed.
svclient_t slot;
std::string save_path;

// Writes the whole file anew each time, opening and closing included in the cost. The result of
// fclose counts too, since buffered text may fail to reach the disk only then.
void SaveOnce() {
    FILE* file = std::fopen(save_path.c_str(), "w");
    if (!file || !SV_WriteSaveGame(file, "bench") || std::fclose(file) != 0) {
        std::fprintf(stderr, "savegame bench: the save failed\n");
        std::exit(1);
    }
}

// The header has to be read first, as the level is read from what it yields.
void LoadOnce(const std::string& text) {
    savegameheader_t header{};
    if (SV_ReadSaveGameHeader(text.c_str(), &header) != SAVE_READ_OK) {
        std::fprintf(stderr, "savegame bench: the header is damaged\n");
        std::exit(1);
    }
    SV_ReadSaveGameLevel(header);
}

// Nanoseconds per entity, not per file.
struct costs_t {
    double save, load;
};

costs_t SaveAndLoadCost(int count) {
    SpawnLevel(count);
    // Keeps the total work equal: 80 rounds of 500 entities or 5 of 8000, 40000 entities either
    // way. Counts above 20000 would still get two rounds.
    const int repeats = std::max(2, 40000 / count);
    costs_t costs{};
    costs.save = NanosPerOperation(repeats * count, [&] {
        for (int r = 0; r < repeats; ++r) SaveOnce();
    });
    // Takes the text of the last save into memory before the timing, so that the load figure holds
    // no file reading.
    std::ifstream in(save_path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    // Marked after the spawn, so that freeing to it keeps the level itself.
    const int top = Hunk_LowMark();
    costs.load = NanosPerOperation(repeats * count, [&] {
        for (int r = 0; r < repeats; ++r) {
            Hunk_FreeToLowMark(top);  // the light styles each load copies
            LoadOnce(saved);
        }
    });
    // The world takes one edict beside the boxes, so 500 boxes must come back as 501; otherwise
    // the load figure would be for a different amount of work.
    if (sv.kcvm.num_edicts != count + 1) {
        std::fprintf(stderr, "savegame bench: %d edicts loaded, not %d\n", sv.kcvm.num_edicts, count + 1);
        std::exit(1);
    }
    return costs;
}

}  // namespace

int main() {
    StartBenchCore(256);

    const std::string game = StartGame(PROGRAM);
    if (game.empty()) return 1;
    save_path = game + "/bench.sav";
    std::snprintf(sv.name, sizeof sv.name, "bench");
    // Set before the first save and kept for all of them, with the single slot as the whole client
    // list.
    svs.clients = &slot;
    svs.maxclients = 1;
    const costs_t small_cost = SaveAndLoadCost(500);
    const costs_t large_cost = SaveAndLoadCost(8000);
    EndGame();

    std::printf("%-44s %6.0f %6.0f ns\n", "save per entity at 500, 8000", small_cost.save, large_cost.save);
    std::printf("%-44s %6.0f %6.0f ns\n", "load per entity at 500, 8000", small_cost.load, large_cost.load);
    const bool save_met =
        ReportRatio("saving a game per entity, 8000 against 500", small_cost.save, large_cost.save, 2.0);
    const bool load_met =
        ReportRatio("loading a game per entity, 8000 against 500", small_cost.load, large_cost.load, 2.0);
    // Both ratios were reported above, so a missed save target does not hide the load figure.
    return save_met && load_met ? 0 : 1;
}
