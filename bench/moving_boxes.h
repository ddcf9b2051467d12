// A level for the benchmarks of the server's simulation: a large lit room of boxes at equal density, half flying to
// and fro and half bouncing, on a program whose `turn` function sends the flyers back. The program is the
// benchmark's own; it must define `turn`.
#pragma once

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_core.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/kcvm.h"

namespace moving_boxes {

constexpr float SPACING = 48;
constexpr float HALF_ROOM = 2400;
constexpr vec3_t MINS = {{-8, -8, -8}};
constexpr vec3_t MAXS = {{8, 8, 8}};

inline model_t* world = nullptr;
inline int turn_function = 0;

inline model_t* ModelByNumber(int number) {
    return number == 1 ? world : nullptr;
}

inline void WriteFile(const std::filesystem::path& path, const kit::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The game under `basedir`: the room as maps/bench.bsp, without visibility, and `program` as progs.dat.
inline void WriteGame(const std::string& basedir, const char* program) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-HALF_ROOM, -HALF_ROOM, 0}, {HALF_ROOM, HALF_ROOM, 256}, 16, "stone");
    map.lights.push_back({{0, 0, 128}, 3000});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    map.visibility = false;
    WriteFile(basedir + "/ux1/maps/bench.bsp", kit::BuildMap(map, kit::MapVariant::v29, "bench").bsp);
    WriteFile(basedir + "/ux1/progs.dat", kit::ProgsFromScript(program));
    WriteFile(basedir + "/ux1/default.cfg", {});
}

// The game in a directory of its own, which goes when the program ends, and the room loaded; the directory's path,
// or the empty text when none could be made.
inline std::string StartGame(const char* program) {
    static const benchdirectory_t directory;
    if (directory.path.empty()) return {};
    WriteGame(directory.path, program);

    static const char* argv[] = {"halvern", "-basedir", directory.path.c_str()};
    COM_InitCommandLine(3, argv);
    COM_InitFilesystem();
    Mod_Init();
    for (cvar_t* var : {&pr_checkextension, &sv_gravity, &sv_maxvelocity, &sv_freezenonclients})
        Cvar_RegisterVariable(var);
    world = Mod_LoadModel(Mod_FindName("maps/bench.bsp"), true);
    return directory.path;
}

// The program and its level let go.
inline void EndGame() {
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&sv.kcvm);
}

// Box `i` of a square grid `side` boxes wide, not yet linked: the even ones fly to and fro, first turning at
// `first_turn` and a little later the further along they are; the odd ones bounce.
inline void PlaceBox(edict_t* ed, int i, int side, int turn, float first_turn) {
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
        ED_Int(ed, FIELD_THINK) = turn;
        ED_Float(ed, FIELD_NEXTTHINK) = first_turn + static_cast<float>(i % 11) * 0.02f;
    } else {
        ED_Float(ed, FIELD_MOVETYPE) = MOVETYPE_BOUNCE;
    }
}

// Bouncers that came to rest are thrown up again, so that every frame moves every box; the boxes are the edicts
// from `first_box` on.
inline void ThrowRestingBouncers(int first_box) {
    for (int i = first_box + 1; i < sv.kcvm.num_edicts; i += 2) {
        edict_t* ed = EDICT_NUM(i);
        const int flags = ED_Flags(ed);
        if (!(flags & FL_ONGROUND)) continue;
        ED_SetFlags(ed, flags & ~FL_ONGROUND);
        ED_SetVec(ed, FIELD_VELOCITY, {{0, 0, 300}});
    }
}

// `vm` made afresh with the game's program and room for `count` boxes beside the world, whose edict is the room;
// it is the active VM after.
inline void StartLevel(kcvm_t& vm, int count, model_t* room, model_t* (*get_model)(int)) {
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&vm);
    std::memset(static_cast<void*>(&vm), 0, sizeof vm);
    PR_SwitchKCVM(&vm);
    PR_LoadProgs("progs.dat", true, KCVM_SERVER, {});
    PR_AllocEdicts(&vm, count + 1);
    vm.worldmodel = room;
    vm.GetModel = get_model;
    edict_t* worldedict = EDICT_NUM(0);
    ED_Float(worldedict, FIELD_SOLID) = SOLID_BSP;
    ED_Float(worldedict, FIELD_MOVETYPE) = MOVETYPE_PUSH;
    ED_Float(worldedict, FIELD_MODELINDEX) = 1;
    SV_ResetCollisionWorld();
}

inline void SpawnLevel(int count) {
    kcvm_t& vm = sv.kcvm;
    StartLevel(vm, count, world, ModelByNumber);
    vm.time = 1;
    turn_function = static_cast<int>(ED_LookupFunction("turn") - vm.functions);

    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        edict_t* ed = ED_Alloc();
        PlaceBox(ed, i, side, turn_function, 1.1f);
        SV_LinkEdict(ed, false);
    }
}

}  // namespace moving_boxes
