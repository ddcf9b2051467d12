/*
 * Compiles the sample server and client scripts from the source tree and inspects the program
 * image that results. Both tests first require a successful compile, then pass the image through
 * the same structural check, which covers strings, definitions, functions and each statement's
 * jumps and operands. After that each test looks up the functions its side of the engine needs.
 * The structural check reads operand sizes from a table by opcode, so a new opcode that touches
 * vectors needs an entry there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "kit/script_files.h"

namespace {

// Built from the path the compiler recorded for this source file, so the scripts are read from the
// source tree. kScripts below uses this value and has to stay after it, as globals in one file are
// initialised in order.
const std::filesystem::path kSample = std::filesystem::path(__FILE__).parent_path() / "../../sample";
const std::filesystem::path kScripts = kSample / "scripts";

// Linear search by exact name, giving the first match or null. The pointer refers into the image
// and is good only as long as its function list is neither changed nor destroyed.
const kit::ProgsFunction* Function(const kit::ProgsImage& image, std::string_view name) {
    for (const kit::ProgsFunction& f : image.functions)
        if (kit::ProgsText(image, f.name) == name) return &f;
    return nullptr;
}

// How many words each operand of an opcode reads or writes; 0 for an offset or an unused operand.
std::array<int, 3> Reach(uint16_t op) {
    switch (op) {
        case kit::kOpMulV:
        case kit::kOpEqV:
        // Comparing vectors reads three words on each side but writes a single truth value.
        case kit::kOpNeV: return {3, 3, 1};
        case kit::kOpMulFV: return {1, 3, 3};
        case kit::kOpMulVF: return {3, 1, 3};
        case kit::kOpAddV:
        case kit::kOpSubV: return {3, 3, 3};
        case kit::kOpIndirectV: return {1, 1, 3};
        case kit::kOpStoreV: return {3, 3, 0};
        // The target is a pointer held in one word, unlike the plain vector store above, whose
        // target is the three words themselves.
        case kit::kOpStorePV: return {3, 1, 0};
        case kit::kOpNotV: return {3, 0, 1};
        case kit::kOpReturn:
        case kit::kOpDone: return {3, 0, 0};  // a return always copies three words
        case kit::kOpIf:
        // Only the condition is a global; the second operand is a jump distance.
        case kit::kOpIfNot: return {1, 0, 0};
        case kit::kOpGoto: return {0, 0, 0};
        default: return {1, 1, 1};
    }
}

// The rules every program must keep for the engine, checked record by record.
void ExpectFollowsTheRules(const kit::ProgsImage& image) {
    const auto globals = static_cast<int>(image.globals.size());
    const auto strings = static_cast<int32_t>(image.strings.size());
    ASSERT_GT(strings, 0);
    EXPECT_EQ(image.strings.front(), '\0');
    // With a terminator at the very end, text starting at any offset inside the table ends within
    // it.
    EXPECT_EQ(image.strings.back(), '\0');
    EXPECT_EQ(image.statements.at(0), kit::ProgsStatement{});
    EXPECT_EQ(image.functions.at(0).first_statement, 0);
    EXPECT_EQ(image.fielddefs.at(0), kit::ProgsDef{});
    // Statement operands are 16 bits wide and cannot address a global beyond 65535.
    EXPECT_LE(globals, 65536);
    // The top bit of a type is a flag, so it is masked off before the comparison. A vector at
    // offset 10 needs 13 globals, a float only 11.
    auto width = [](uint16_t type) { return (type & 0x7fff) == kit::kTypeVector ? 3 : 1; };
    for (const kit::ProgsDef& d : image.globaldefs) {
        EXPECT_LE(d.ofs + width(d.type), globals) << kit::ProgsText(image, d.name);
        EXPECT_LT(d.name, strings);
    }
    for (const kit::ProgsDef& d : image.fielddefs) {
        EXPECT_LE(d.ofs + width(d.type), image.entityfields) << kit::ProgsText(image, d.name);
        EXPECT_EQ(d.type & kit::kDefSaveGlobal, 0) << kit::ProgsText(image, d.name);
    }
    // Each function's statements run from its first to the next function's first; its jumps stay inside.
    std::vector<int32_t> starts;
    std::set<std::string_view> names;
    // Entry 0 is the null function and is left out.
    for (size_t i = 1; i < image.functions.size(); ++i) {
        const kit::ProgsFunction& f = image.functions[i];
        EXPECT_TRUE(names.insert(kit::ProgsText(image, f.name)).second) << kit::ProgsText(image, f.name);
        EXPECT_LE(f.numparms, 8);
        // Builtins have no statements in the image, so the checks on locals and statement ranges
        // do not apply to them.
        if (f.first_statement <= 0) continue;
        starts.push_back(f.first_statement);
        int parms = 0;
        // Sums words, not parameters: a vector and a float take 4. Parameters are part of the
        // locals, so the sum may not exceed them.
        for (int p = 0; p < f.numparms; ++p) parms += f.parm_size[p];
        EXPECT_LE(parms, f.locals);
        EXPECT_LE(f.parm_start + f.locals, globals);
    }
    std::sort(starts.begin(), starts.end());
    // The end of the statement list serves as the next start for the last function.
    starts.push_back(static_cast<int32_t>(image.statements.size()));
    for (size_t f = 0; f + 1 < starts.size(); ++f) {
        for (int32_t at = starts[f]; at < starts[f + 1]; ++at) {
            const kit::ProgsStatement& s = image.statements[at];
            ASSERT_LT(s.op, kit::kOpcodeCount) << at;
            int target = -1;
            // Distances are signed and count from the jump itself: 0xFFFB at statement 20 is -5
            // and leads to 15.
            if (s.op == kit::kOpIf || s.op == kit::kOpIfNot) target = at + static_cast<int16_t>(s.b);
            if (s.op == kit::kOpGoto) target = at + static_cast<int16_t>(s.a);
            if (target >= 0 || s.op == kit::kOpGoto) {
                EXPECT_GE(target, starts[f]) << at;
                EXPECT_LT(target, starts[f + 1]) << at;
            }
            const std::array<int, 3> reach = Reach(s.op);
            const uint16_t operands[3] = {s.a, s.b, s.c};
            for (int i = 0; i < 3; ++i) {
                // Operands with reach 0 are skipped because a backward jump, read as unsigned,
                // would look like a huge global index.
                if (reach[i] > 0) {
                    EXPECT_LE(operands[i] + reach[i], globals) << at << " operand " << i;
                }
            }
        }
    }
}

TEST(SampleScripts, CompileWithEveryFunctionTheEngineCalls) {
    kit::CompileResult r = kit::CompileScripts(kit::ReadScriptSources(kScripts));
    ASSERT_TRUE(r.ok) << r.error;
    ExpectFollowsTheRules(r.image);
    // Slots 84-91: PlayerPreThink ... SetChangeParms must be script functions.
    for (int slot = 84; slot <= 91; ++slot) {
        // The global holds a function number. It is asserted to be nonzero and in range before it
        // is used as an index, and a first statement above 0 then rules out a builtin.
        const uint32_t number = r.image.globals[slot];
        ASSERT_GT(number, 0u) << slot;
        ASSERT_LT(number, r.image.functions.size()) << slot;
        EXPECT_GT(r.image.functions[number].first_statement, 0) << slot;
    }
    // The class names the sample maps place.
    for (const char* spawn : {"worldspawn", "info_player_start", "info_player_deathmatch", "info_player_coop",
                              "info_teleport_destination", "info_intermission", "light", "func_door", "func_plat",
                              "func_wall", "func_rotating", "trigger_teleport", "trigger_changelevel", "item_health",
                              "item_ammo", "weapon_launcher", "monster_warden", "misc_crate", "decor_torch"})
        EXPECT_NE(Function(r.image, spawn), nullptr) << spawn;
}

TEST(SampleScripts, ClientProgramDrawsTheHud) {
    kit::CompileResult r = kit::CompileScripts(kit::ReadScriptSources(kSample / "csprogs"));
    ASSERT_TRUE(r.ok) << r.error;
    ExpectFollowsTheRules(r.image);
    const kit::ProgsFunction* hud = Function(r.image, "CSKC_DrawHud");
    ASSERT_NE(hud, nullptr);
    EXPECT_GT(hud->first_statement, 0);
    EXPECT_EQ(hud->numparms, 2);
    // Three words is the size of a vector, so the first parameter must be one.
    EXPECT_EQ(hud->parm_size[0], 3);
}

}  // namespace
