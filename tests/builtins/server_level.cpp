/*
 * Sets up a playable server level for a test from generated files: a map, a compiled script, an
 * empty configuration and a small model. The constructor writes the files, starts the file system
 * and the server, then spawns the map and keeps what was printed meanwhile. Tests then run script
 * functions by name and look at the script's globals directly. The steps depend on one another,
 * and the destructor makes the script instance inactive before it releases the program.
 */
#include "server_level.h"

#include <gtest/gtest.h>

#include <vector>

#include "builtins/registry.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "kit/alias_model.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"

// A model of two frames: "stand1", and a group of three poses whose first interval is a quarter second.
namespace {

kit::AliasModel Torch() {
    kit::AliasModel m;
    m.skins.push_back({{std::vector<uint8_t>(64, 4)}, {}, false});
    m.texcoords = {{0, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    m.triangles.push_back({1, {0, 1, 2}});
    // Fitting comes before packing, because PackAliasVertex takes the model and stores positions
    // relative to its scale. The corners below touch both ends of the box, so the model's bounds
    // are -8 -8 0 to 8 8 32.
    kit::FitAliasScale(m, {-8, -8, 0}, {8, 8, 32});
    const std::vector<kit::AliasVertex> corners = {kit::PackAliasVertex(m, {-8, -8, 0}, {0, 0, 1}),
                                                   kit::PackAliasVertex(m, {8, 8, 32}, {0, 0, 1}),
                                                   kit::PackAliasVertex(m, {8, -8, 16}, {0, 0, 1})};
    kit::AliasFrame stand;
    stand.poses.push_back({"stand1", corners});
    kit::AliasFrame walk;
    walk.group = true;
    for (const char* pose : {"walk1", "walk2", "walk3"}) walk.poses.push_back({pose, corners});
    walk.intervals = {0.25f, 0.5f, 0.75f};
    m.frames = {stand, walk};
    return m;
}

}  // namespace

ServerLevel::ServerLevel(const char* program, const kit::Map& map) {
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    dir.Write("ux1/maps/test.bsp", built.bsp);
    dir.Write("ux1/default.cfg", "");
    dir.Write("ux1/progs.dat", kit::ProgsFromScript(program));
    dir.Write("ux1/progs/torch.mdl", kit::AliasModelFile(Torch()));
    core.StartFiles(dir.path.string());
    StartServer();
    // Set after StartServer, which registers the cvar, and before the spawn, so that developer
    // messages of the spawn functions end up in spawn_output.
    Cvar_Set("developer", "2");
    SpawnLevel("test");
    spawn_output = core.Output();
}

ServerLevel::~ServerLevel() {
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&sv.kcvm);
}

// The interpreter takes a function's index, found as its distance from the start of the table. An
// unknown name fails the test and runs nothing. If the script ends in an error the exception
// passes through, and the printed text has to be fetched from `core` instead.
std::string ServerLevel::Call(const char* function) {
    const progsfunction_t* f = ED_LookupFunction(function);
    EXPECT_NE(f, nullptr) << function;
    if (f) PR_ExecuteProgram(static_cast<int>(f - sv.kcvm.functions));
    return core.Output();
}

kcvalue_t* ServerLevel::Global(const char* name) {
    const progsdef_t* def = ED_LookupGlobalDef(name);
    EXPECT_NE(def, nullptr) << name;
    static kcvalue_t none[3];
    return def ? &sv.kcvm.globals[def->ofs] : none;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

kit::Map LitRoom() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-256, -256, 0}, {256, 256, 192}, 16, "stone");
    map.lights.push_back({{0, 150, 100}, 300});
    return map;
}

void StartServer() {
    for (cvar_t* var : {&developer, &deathmatch, &coop, &skill, &max_edicts}) Cvar_RegisterVariable(var);
    PR_InitBuiltins();
    Mod_Init();
    SV_Init();
    Host_SetupMaxClients();
    // The mark is taken last: a level change frees down to it, so what start-up allocated on the
    // hunk has to lie below.
    Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
    host_hunklevel = Hunk_LowMark();
}

void SpawnLevel(const char* map) {
    // Deactivating first lets a second spawn start from the same state as the first, even if the
    // server's instance is still the active one.
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&sv.kcvm);
    SV_SpawnServer(map);
}
