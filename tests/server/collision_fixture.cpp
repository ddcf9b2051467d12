/*
 * Builds a small map and a script program, writes both to a temporary game directory and loads
 * them through the ordinary loaders into the global test_vm. SetUp prepares the files and cvars,
 * then a test calls Start once before it spawns edicts or looks up names. The lookups and Spawn
 * work on the virtual machine that Start made current, and TearDown releases it.
 */
#include "collision_fixture.h"

#include <cstring>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "kit/script_compiler.h"
#include "models/model_table.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "vm/edict.h"

kcvm_t test_vm;

namespace {

constexpr int TEST_EDICTS = 64;
constexpr int MAX_TEST_MODELS = 16;
model_t* models[MAX_TEST_MODELS];

// Number 0 and numbers past the table give null, meaning no model.
model_t* ModelByNumber(int number) {
    return number > 0 && number < MAX_TEST_MODELS ? models[number] : nullptr;
}

// Used when a test brings no script, since Start always loads a program.
constexpr std::string_view EMPTY_PROGRAM = "var float unused;\n";

}  // namespace

void CollisionTest::SetUp() {
    dir.Write("ux1/default.cfg", "");
    core.StartFiles(dir.path.string());
    Mod_Init();
    Cvar_RegisterVariable(&developer);
    Cvar_RegisterVariable(&pr_checkextension);
}

void CollisionTest::TearDown() {
    // Deselected first, so that the current machine is never one whose program has been released.
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&test_vm);
}

kit::Map CollisionTest::TestRoom() {
    kit::Map map = kit::DoorRoom();
    map.world.push_back(kit::BoxBrush({-32, -32, 0}, {32, 32, 64}, "stone"));
    map.world.push_back(kit::RampBrush({128, -64, 0}, {256, 64, 64}, {1, 0, 0}, "stone"));
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "-200 150 24"}}});
    return map;
}

void CollisionTest::Start(const kit::Map& map, std::string_view program, std::span<const builtin_t> builtins) {
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    // A failed ASSERT leaves only this function, and the calling test carries on.
    ASSERT_FALSE(built.leaked);
    dir.Write("ux1/maps/test.bsp", built.bsp);
    dir.Write("ux1/progs.dat", kit::ProgsFromScript(program.empty() ? EMPTY_PROGRAM : program));

    models[1] = Mod_LoadModel(Mod_FindName("maps/test.bsp"), true);
    // Index 1 is the world, so submodel "*1" goes to index 2. The loop also ends when the table is
    // full.
    for (int i = 1; i < models[1]->submodelcount && i + 1 < MAX_TEST_MODELS; ++i) {
        const std::string name = "*" + std::to_string(i);
        models[i + 1] = Mod_LoadModel(Mod_FindName(name.c_str()), true);
    }

    // Wipes everything from an earlier start, so tests set their own values, such as the time,
    // after this call.
    std::memset(static_cast<void*>(&test_vm), 0, sizeof test_vm);
    PR_SwitchKCVM(&test_vm);
    ASSERT_EQ(PR_LoadProgs("progs.dat", true, KCVM_SERVER, builtins), 1);
    PR_AllocEdicts(&test_vm, TEST_EDICTS);
    test_vm.worldmodel = models[1];
    test_vm.GetModel = ModelByNumber;

    edict_t* world = EDICT_NUM(0);
    ED_Float(world, FIELD_SOLID) = SOLID_BSP;
    ED_Float(world, FIELD_MOVETYPE) = MOVETYPE_PUSH;
    ED_Float(world, FIELD_MODELINDEX) = 1;
    // Comes last because the area tree is built from the bounds of the world model set above.
    SV_ResetCollisionWorld();
}

void CollisionTest::SetExtensions(bool on) {
    Cvar_SetValueQuick(&pr_checkextension, on ? 1 : 0);
}

edict_t* CollisionTest::Spawn(const vec3_t& origin, const vec3_t& mins, const vec3_t& maxs, int solid) {
    edict_t* ed = ED_Alloc();
    ED_SetVec(ed, FIELD_ORIGIN, origin);
    ED_SetVec(ed, FIELD_MINS, mins);
    ED_SetVec(ed, FIELD_MAXS, maxs);
    ED_SetVec(ed, FIELD_SIZE, maxs - mins);
    ED_Float(ed, FIELD_SOLID) = static_cast<float>(solid);
    // Links without touching, so nothing in the script runs during a spawn.
    SV_LinkEdict(ed, false);
    return ed;
}

int CollisionTest::Function(const char* name) {
    progsfunction_t* function = ED_LookupFunction(name);
    EXPECT_NE(function, nullptr) << name;
    // Functions are known by their index in the table. An unknown name fails the test and gives 0,
    // which stands for no function.
    return function ? static_cast<int>(function - test_vm.functions) : 0;
}

// The reference points into the program's globals and is good only until the program is released.
// An unknown name fails the test and falls back to slot 0.
float& CollisionTest::GlobalFloat(const char* name) {
    progsdef_t* def = ED_LookupGlobalDef(name);
    EXPECT_NE(def, nullptr) << name;
    return test_vm.globals[def ? def->ofs : 0].f;
}

// Reads the same slots as integers, for entities, strings and functions.
int32_t& CollisionTest::GlobalInt(const char* name) {
    progsdef_t* def = ED_LookupGlobalDef(name);
    EXPECT_NE(def, nullptr) << name;
    return test_vm.globals[def ? def->ofs : 0].i;
}

// Searches both lists of every node and does not rely on the edict's own links, so it also notices
// an edict that was left behind in a list.
worldsector_t* NodeHolding(edict_t* ed) {
    for (int i = 0; i < test_vm.numareanodes; ++i) {
        worldsector_t* node = &test_vm.areanodes[i];
        for (link_t* head : {&node->solid_edicts, &node->trigger_edicts})
            for (link_t* l = head->next; l != head; l = l->next)
                if (l == &ed->area) return node;
    }
    return nullptr;
}
