#include <gtest/gtest.h>

#include <filesystem>

#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "kit/script_files.h"

namespace {

const std::filesystem::path kScripts = std::filesystem::path(__FILE__).parent_path() / "../../sample/scripts";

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
    for (const char* spawn : {"worldspawn", "info_player_start", "info_player_deathmatch", "light"})
        EXPECT_NE(Function(r.image, spawn), nullptr) << spawn;
}

}  // namespace
