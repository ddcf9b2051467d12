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

constexpr float SPACING = 48;
constexpr float HALF_ROOM = 2400;
constexpr vec3_t MINS = {{-8, -8, -8}};
constexpr vec3_t MAXS = {{8, 8, 8}};

constexpr const char* PROGRAM = R"(
var float score;
var string motto;
func void turn() {
    self.velocity = -1 * self.velocity;
    self.nextthink = time + 0.25;
}
)";

model_t* world = nullptr;
int turn_function = 0;

model_t* ModelByNumber(int number) {
    return number == 1 ? world : nullptr;
}

void WriteFile(const std::filesystem::path& path, const kit::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void StartGame(const std::string& basedir) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-HALF_ROOM, -HALF_ROOM, 0}, {HALF_ROOM, HALF_ROOM, 256}, 16, "stone");
    map.lights.push_back({{0, 0, 128}, 3000});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    map.visibility = false;
    WriteFile(basedir + "/ux1/maps/bench.bsp", kit::BuildMap(map, kit::MapVariant::v29, "bench").bsp);
    WriteFile(basedir + "/ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
    WriteFile(basedir + "/ux1/default.cfg", {});

    static std::string base = basedir;
    static const char* argv[] = {"halvern", "-basedir", base.c_str()};
    COM_InitCommandLine(3, argv);
    COM_InitFilesystem();
    Mod_Init();
    for (cvar_t* var : {&pr_checkextension, &sv_gravity, &sv_maxvelocity, &sv_freezenonclients})
        Cvar_RegisterVariable(var);
    world = Mod_LoadModel(Mod_FindName("maps/bench.bsp"), true);
}

void SpawnLevel(int count) {
    kcvm_t& vm = sv.kcvm;
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&vm);
    std::memset(static_cast<void*>(&vm), 0, sizeof vm);
    PR_SwitchKCVM(&vm);
    PR_LoadProgs("progs.dat", true, KCVM_SERVER, {});
    PR_AllocEdicts(&vm, count + 1);
    vm.worldmodel = world;
    vm.GetModel = ModelByNumber;
    vm.time = 1;
    turn_function = static_cast<int>(ED_LookupFunction("turn") - vm.functions);
    edict_t* worldedict = EDICT_NUM(0);
    ED_Float(worldedict, FIELD_SOLID) = SOLID_BSP;
    ED_Float(worldedict, FIELD_MOVETYPE) = MOVETYPE_PUSH;
    ED_Float(worldedict, FIELD_MODELINDEX) = 1;
    SV_ResetCollisionWorld();

    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        edict_t* ed = ED_Alloc();
        const bool flyer = i % 2 == 0;
        const vec3_t origin = {{(i % side - side / 2) * SPACING + SPACING / 2 + static_cast<float>(i % 7),
                                (i / side - side / 2) * SPACING + SPACING / 2, flyer ? 64.0f : 40.0f}};
        ED_SetVec(ed, FIELD_ORIGIN, origin);
        ED_SetVec(ed, FIELD_MINS, MINS);
        ED_SetVec(ed, FIELD_MAXS, MAXS);
        ED_SetVec(ed, FIELD_SIZE, MAXS - MINS);
        ED_Float(ed, FIELD_SOLID) = SOLID_BBOX;
        if (flyer) {
            ED_Float(ed, FIELD_MOVETYPE) = MOVETYPE_FLY;
            ED_SetVec(ed, FIELD_VELOCITY, {{60, static_cast<float>(i % 5) * 10 - 20, 0}});
            ED_Int(ed, FIELD_THINK) = turn_function;
            ED_Float(ed, FIELD_NEXTTHINK) = 1.1f + static_cast<float>(i % 11) * 0.02f;
        } else {
            ED_Float(ed, FIELD_MOVETYPE) = MOVETYPE_BOUNCE;
        }
        SV_LinkEdict(ed, false);
    }
}

svclient_t slot;
std::string save_path;

void SaveOnce() {
    FILE* file = std::fopen(save_path.c_str(), "w");
    if (!file || !SV_WriteSaveGame(file, "bench") || std::fclose(file) != 0) {
        std::fprintf(stderr, "savegame bench: the save failed\n");
        std::exit(1);
    }
}

void LoadOnce(const std::string& text) {
    savegameheader_t header{};
    if (SV_ReadSaveGameHeader(text.c_str(), &header) != SAVE_READ_OK) {
        std::fprintf(stderr, "savegame bench: the header is damaged\n");
        std::exit(1);
    }
    SV_ReadSaveGameLevel(header);
}

struct costs_t {
    double save, load;
};

costs_t SaveAndLoadCost(int count) {
    SpawnLevel(count);
    const int repeats = std::max(2, 40000 / count);
    costs_t costs{};
    costs.save = NanosPerOperation(repeats * count, [&] {
        for (int r = 0; r < repeats; ++r) SaveOnce();
    });
    std::ifstream in(save_path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    const int top = Hunk_LowMark();
    costs.load = NanosPerOperation(repeats * count, [&] {
        for (int r = 0; r < repeats; ++r) {
            Hunk_FreeToLowMark(top);  // the light styles each load copies
            LoadOnce(saved);
        }
    });
    if (sv.kcvm.num_edicts != count + 1) {
        std::fprintf(stderr, "savegame bench: %d edicts loaded, not %d\n", sv.kcvm.num_edicts, count + 1);
        std::exit(1);
    }
    return costs;
}

}  // namespace

int main() {
    static std::vector<unsigned char> memory(256 << 20);
    Hunk_Init(memory.data(), static_cast<int>(memory.size()));
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(8 << 20, "zone"), 8 << 20);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();

    char directory[] = "/tmp/hvbenchXXXXXX";
    if (!mkdtemp(directory)) return 1;
    StartGame(directory);
    save_path = std::string(directory) + "/bench.sav";
    std::snprintf(sv.name, sizeof sv.name, "bench");
    svs.clients = &slot;
    svs.maxclients = 1;
    const costs_t small_cost = SaveAndLoadCost(500);
    const costs_t large_cost = SaveAndLoadCost(8000);
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&sv.kcvm);
    std::filesystem::remove_all(directory);

    std::printf("%-44s %6.0f %6.0f ns\n", "save per entity at 500, 8000", small_cost.save, large_cost.save);
    std::printf("%-44s %6.0f %6.0f ns\n", "load per entity at 500, 8000", small_cost.load, large_cost.load);
    const bool save_met = ReportRatio("save per entity, 8000 against 500", small_cost.save, large_cost.save, 2.0);
    const bool load_met = ReportRatio("load per entity, 8000 against 500", small_cost.load, large_cost.load, 2.0);
    return save_met && load_met ? 0 : 1;
}
