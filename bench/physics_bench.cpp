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

constexpr float SPACING = 48;
constexpr float HALF_ROOM = 2400;
constexpr double FRAME_TIME = 1.0 / 72;
constexpr vec3_t MINS = {{-8, -8, -8}};
constexpr vec3_t MAXS = {{8, 8, 8}};

constexpr const char* PROGRAM = R"(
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

// Bouncers that came to rest are thrown up again, so that every frame moves every entity.
void ThrowRestingBouncers() {
    for (int i = 2; i < sv.kcvm.num_edicts; i += 2) {
        edict_t* ed = EDICT_NUM(i);
        const int flags = ED_Flags(ed);
        if (!(flags & FL_ONGROUND)) continue;
        ED_SetFlags(ed, flags & ~FL_ONGROUND);
        ED_SetVec(ed, FIELD_VELOCITY, {{0, 0, 300}});
    }
}

double FrameCost(int count) {
    SpawnLevel(count);
    host_frametime = FRAME_TIME;
    const int frames = std::max(4, 200000 / count);
    return NanosPerOperation(frames * count, [&] {
        for (int f = 0; f < frames; ++f) {
            ThrowRestingBouncers();
            SV_Physics();
        }
    });
}

}  // namespace

int main() {
    static std::vector<unsigned char> memory(128 << 20);
    Hunk_Init(memory.data(), static_cast<int>(memory.size()));
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(8 << 20, "zone"), 8 << 20);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();

    char directory[] = "/tmp/hvbenchXXXXXX";
    if (!mkdtemp(directory)) return 1;
    StartGame(directory);
    const double small_cost = FrameCost(500);
    const double middle_cost = FrameCost(2000);
    const double large_cost = FrameCost(8000);
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&sv.kcvm);
    std::filesystem::remove_all(directory);

    std::printf("%-44s %6.0f %6.0f %6.0f ns\n", "physics per entity at 500, 2000, 8000", small_cost, middle_cost,
                large_cost);
    std::printf("%-44s %6.1f %6.1f %6.1f %%\n", "share of a 1/72 s tick", small_cost * 500 / (1e9 * FRAME_TIME) * 100,
                middle_cost * 2000 / (1e9 * FRAME_TIME) * 100, large_cost * 8000 / (1e9 * FRAME_TIME) * 100);
    return ReportRatio("physics per entity, 8000 against 500", small_cost, large_cost, 2.0) ? 0 : 1;
}
