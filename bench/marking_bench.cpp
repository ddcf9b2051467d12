// How much the SSE2 marking of visible surfaces gains over the scalar one: on a map of about 30,000 faces, one
// marking pass with r_simd 1 should take at most half as long as with r_simd 0. The map is one large hall with a
// grid of pillars and no visibility data, so every leaf is tested every frame, as in an open level.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_core.h"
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
#include "models/model.h"
#include "models/model_table.h"
#include "models/visibility.h"
#include "scaling.h"
#include "scene/client_state.h"
#include "world/lightmap_atlas.h"
#include "world/view.h"
#include "world/visible_surfaces.h"
#include "world/world_cvars.h"

namespace {

constexpr int PILLARS = 78;  // per side; five faces each, split where the floor and ceiling meet them
constexpr double SPACING = 64;

void WriteFile(const std::filesystem::path& path, const kit::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

model_t* LoadHall(const std::string& basedir) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    const double half = PILLARS * SPACING / 2 + 64;
    kit::AddRoom(map.world, {-half, -half, 0}, {half, half, 256}, 16, "stone");
    for (int i = 0; i < PILLARS; ++i) {
        for (int j = 0; j < PILLARS; ++j) {
            const double x = -half + 64 + i * SPACING, y = -half + 64 + j * SPACING;
            map.world.push_back(kit::BoxBrush({x, y, 0}, {x + 16, y + 16, 96}, "stone"));
        }
    }
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "8 8 120"}}});
    map.visibility = false;
    map.ambient_light = 64;
    WriteFile(basedir + "/ux1/maps/hall.bsp", kit::BuildMap(map, kit::MapVariant::bsp2, "hall").bsp);
    static std::string base = basedir;
    static const char* argv[] = {"halvern", "-basedir", base.c_str()};
    COM_InitCommandLine(3, argv);
    COM_InitFilesystem();
    Mod_Init();
    return Mod_LoadModel(Mod_FindName("maps/hall.bsp"), true);
}

void SetView() {
    r_frame.vieworigin = {{8, 8, 120}};
    AnglesToVectors({{20, 30, 0}}, r_frame.viewforward, r_frame.viewright, r_frame.viewup);
    r_frame.fovx = 90;
    r_frame.fovy = 73.739795f;
    R_SetFrustum();
}

void MarkOnce(bool simd) {
    model_t* world = cl.worldmodel;
    ++r_frame.visnumber;
    for (int i = 0; i < world->texturecount; ++i)
        if (world->texturelist[i]) world->texturelist[i]->chains[0] = nullptr;
    const uint8_t* vis = Mod_NoVisPVS(world);
    if (simd)
        R_MarkSurfacesSIMD(vis);
    else
        R_MarkSurfaces(vis);
}

}  // namespace

int main() {
    StartBenchCore(512);
    Cvar_RegisterVariable(&r_gpulightmapupdate);
    Cvar_RegisterVariable(&r_oldskyleaf);
    host_dedicated = true;  // lightmaps on the CPU only, no textures

    {
        const benchdirectory_t directory;
        if (directory.path.empty()) return 1;
        cl.worldmodel = LoadHall(directory.path);
        cl.modelprecache[1] = cl.worldmodel;
        R_BuildLightmaps();
        R_BuildSimdArrays(cl.worldmodel);
        SetView();
    }

    constexpr int passes = 50;
    const double scalar = NanosPerOperation(passes, [] {
        for (int i = 0; i < passes; ++i) MarkOnce(false);
    });
    const double simd = NanosPerOperation(passes, [] {
        for (int i = 0; i < passes; ++i) MarkOnce(true);
    });
    std::printf("%-44s %d faces, %d leaves\n", "marking map", cl.worldmodel->surfacecount, cl.worldmodel->leafcount);
    std::printf("%-44s %8.0f %8.0f ns\n", "marking pass, r_simd 0 and 1", scalar, simd);
    return ReportTarget("surface marking, r_simd 1 speed-up over r_simd 0", scalar / simd, TARGET_AT_LEAST, 2, "x") ? 0
                                                                                                                    : 1;
}
