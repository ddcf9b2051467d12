#include <gtest/gtest.h>

#include <filesystem>

#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "kit/script_files.h"

namespace {

const std::filesystem::path kSample = std::filesystem::path(__FILE__).parent_path() / "../../sample";
const std::filesystem::path kScripts = kSample / "scripts";

const kit::ProgsFunction* Function(const kit::ProgsImage& image, std::string_view name) {
    for (const kit::ProgsFunction& f : image.functions)
        if (kit::ProgsText(image, f.name) == name) return &f;
    return nullptr;
}

TEST(SampleScripts, CompileWithEveryFunctionTheEngineCalls) {
    kit::CompileResult r = kit::CompileScripts(kit::ReadScriptSources(kScripts));
    ASSERT_TRUE(r.ok) << r.error;
    // Slots 84-91: PlayerPreThink ... SetChangeParms must be script functions.
    for (int slot = 84; slot <= 91; ++slot) {
        const uint32_t number = r.image.globals[slot];
        ASSERT_GT(number, 0u) << slot;
        ASSERT_LT(number, r.image.functions.size()) << slot;
        EXPECT_GT(r.image.functions[number].first_statement, 0) << slot;
    }
    // The class names the sample maps place.
    for (const char* spawn :
         {"worldspawn", "info_player_start", "info_player_deathmatch", "info_player_coop", "info_teleport_destination",
          "info_intermission", "light", "func_door", "func_plat", "func_wall", "func_rotating", "trigger_teleport",
          "trigger_changelevel", "item_health", "item_ammo", "weapon_launcher", "monster_warden", "misc_crate",
          "decor_torch"})
        EXPECT_NE(Function(r.image, spawn), nullptr) << spawn;
}

TEST(SampleScripts, ClientProgramDrawsTheHud) {
    kit::CompileResult r = kit::CompileScripts(kit::ReadScriptSources(kSample / "csprogs"));
    ASSERT_TRUE(r.ok) << r.error;
    const kit::ProgsFunction* hud = Function(r.image, "CSKC_DrawHud");
    ASSERT_NE(hud, nullptr);
    EXPECT_GT(hud->first_statement, 0);
    EXPECT_EQ(hud->numparms, 2);
    EXPECT_EQ(hud->parm_size[0], 3);
}

}  // namespace
