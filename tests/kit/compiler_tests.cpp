/*
 * Checks the script compiler by compiling short sources and comparing the resulting statements,
 * slots, definitions and error texts. The expected slot numbers follow one order: declared globals
 * and functions from 92 in source order, then the constants a body uses, then its parameters,
 * locals and temporaries. Adding a declaration or constant to a script therefore shifts the
 * numbers after it. Most code tests read the image through a helper that leaves out the empty
 * statement 0.
 */
#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "kit/progs.h"
#include "kit/script_compiler.h"

namespace {

using kit::ProgsStatement;

// User globals start right after the engine's 92 slots; a function's frame is placed after its body's constants.
kit::ProgsImage Compiled(std::string text) {
    const kit::ScriptSource sources[] = {{"a.hvs", std::move(text)}};
    kit::CompileResult r = kit::CompileScripts(sources);
    EXPECT_TRUE(r.ok) << r.error;
    return r.image;
}

// Skips statement 0 and returns the rest for the whole program, not for one function, so it suits
// scripts with a single function body.
std::vector<ProgsStatement> Body(const kit::ProgsImage& image) {
    return {image.statements.begin() + 1, image.statements.end()};
}

// Operands are unsigned 16-bit words, so a backward jump wraps: -9 becomes 65527.
uint16_t Jump(int offset) {
    return static_cast<uint16_t>(offset);
}

// Returns the first definition with that name, or null, so callers assert before reading it. The
// pointer refers into defs and is valid as long as that vector is unchanged.
const kit::ProgsDef* Def(const kit::ProgsImage& image, const std::vector<kit::ProgsDef>& defs, std::string_view name) {
    for (const kit::ProgsDef& d : defs)
        if (kit::ProgsText(image, d.name) == name) return &d;
    return nullptr;
}

TEST(Compiler, FunctionTakesItsParametersAndTemporariesInItsOwnFrame) {
    kit::ProgsImage image = Compiled("func float twice(float x) { return x * 2; }");
    // The function's global is 92 and the constant 2 is 93, so the frame starts at 94 with x, and
    // the product goes to the temporary 95. DONE is added even after a return.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpMulF, 94, 93, 95},
        {kit::kOpReturn, 95, 0, 0},
        {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
    ASSERT_EQ(image.functions.size(), 2u);
    const kit::ProgsFunction& f = image.functions[1];
    EXPECT_EQ(f.first_statement, 1);
    EXPECT_EQ(f.parm_start, 94);
    EXPECT_EQ(f.locals, 2);
    EXPECT_EQ(f.numparms, 1);
    EXPECT_EQ(f.parm_size[0], 1);
    EXPECT_EQ(kit::ProgsText(image, f.name), "twice");
    EXPECT_EQ(kit::ProgsText(image, f.file), "a.hvs");
    EXPECT_EQ(image.globals[92], 1u);  // the function's own global holds its number
    EXPECT_EQ(image.globals[93], std::bit_cast<uint32_t>(2.0f));
    // The return reads three words from 95 on.
    EXPECT_EQ(image.globals.size(), 98u);
}

TEST(Compiler, JumpsCountFromTheJumpItself) {
    kit::ProgsImage image = Compiled(R"(
        var float n;
        func void f() {
            while (n < 3) {
                if (n == 1) n = 5; else break;
                n += 1;
            }
        })");
    // n is 92, f 93, the constants 3, 1 and 5 are 94 to 96, and 97 is the temporary. The constant
    // 1 is shared by the comparison and the addition.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpLt, 92, 94, 97},    {kit::kOpIfNot, 97, Jump(9), 0}, {kit::kOpEqF, 92, 95, 97},
        {kit::kOpIfNot, 97, 3, 0},   {kit::kOpStoreF, 96, 92, 0},     {kit::kOpGoto, 2, 0, 0},
        {kit::kOpGoto, 4, 0, 0},     {kit::kOpAddF, 92, 95, 97},      {kit::kOpStoreF, 97, 92, 0},
        {kit::kOpGoto, Jump(-9), 0}, {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
}

TEST(Compiler, ContinueAndAnimate) {
    kit::ProgsImage image = Compiled(R"(
        var float n;
        func void walk() {
            while (n) {
                n -= 1;
                continue;
            }
            animate(3, walk);
        })");
    // continue at 3 and the loop's own closing jump at 4 both return to statement 0, with offsets
    // -3 and -4. The closing jump is still written although nothing reaches it. animate becomes
    // one STATE that takes the frame constant in 95 and walk's own global, 93.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpIfNot, 92, 5, 0},      {kit::kOpSubF, 92, 94, 96},     {kit::kOpStoreF, 96, 92, 0},
        {kit::kOpGoto, Jump(-3), 0, 0}, {kit::kOpGoto, Jump(-4), 0, 0}, {kit::kOpState, 95, 93, 0},
        {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
}

// Parameter slots and the return slot 1 are shared by calls, so nested calls must finish first.
// The vector is built in 99 to 101 and the result of random is copied from slot 1 to 102; then
// slots 4 and 7 are filled and walk is called.
TEST(Compiler, CallsComputeEveryArgumentBeforeFillingTheParameters) {
    kit::ProgsImage image = Compiled(R"(
        builtin void walk(vector dir, float speed) = 40;
        builtin float random() = 7;
        func vector spot(float k) {
            walk(vec(1, 2, k), random());
            return self.origin * k;
        })");
    const std::vector<ProgsStatement> expected = {
        {kit::kOpStoreF, 95, 99, 0},  {kit::kOpStoreF, 96, 100, 0}, {kit::kOpStoreF, 98, 101, 0},
        {kit::kOpCall0, 93, 0, 0},    {kit::kOpStoreF, 1, 102, 0},  {kit::kOpStoreV, 99, 4, 0},
        {kit::kOpStoreF, 102, 7, 0},  {kit::kOpCall2, 92, 0, 0},    {kit::kOpIndirectV, 28, 97, 99},
        {kit::kOpMulVF, 99, 98, 103}, {kit::kOpReturn, 103, 0, 0},  {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
    EXPECT_EQ(image.functions[1].first_statement, -40);
    EXPECT_EQ(image.functions[1].numparms, 2);
    // Sizes count words, so a vector parameter is 3.
    EXPECT_EQ(image.functions[1].parm_size[0], 3);
    EXPECT_EQ(image.globals[97], 10u);  // the field reference of origin
    EXPECT_EQ(image.functions[3].parm_start, 98);
    // The frame runs from 98 to 105: k, the three words of the vector, the copied result and the
    // three words of the product. Reading self.origin reuses 99 to 101, which are free again after
    // the call.
    EXPECT_EQ(image.functions[3].locals, 8);
}

TEST(Compiler, EightArgumentsFillEveryParameterSlot) {
    kit::ProgsImage image = Compiled(R"(
        builtin void many(float a, float b, float c, float d, float e, float f, float g, float h) = 50;
        func void f() { many(0, 0, 0, 0, 0, 0, 0, 0); })");
    std::vector<ProgsStatement> expected;
    // Each parameter has three words whatever its type, so the slots step by 3 from 4 to 25. The
    // eight zeros share the constant in 94.
    for (uint16_t parm : {4, 7, 10, 13, 16, 19, 22, 25}) expected.push_back({kit::kOpStoreF, 94, parm, 0});
    expected.push_back({kit::kOpCall8, 92, 0, 0});
    expected.push_back({kit::kOpDone, 0, 0, 0});
    EXPECT_EQ(Body(image), expected);
}

TEST(Compiler, FieldReferencesAndFunctionsAreValues) {
    kit::ProgsImage image = Compiled(R"(
        field float armor;
        var field float which = armor;
        func void hit() {
            self.which = 3;
            self.think = hit;
        })");
    // A store to a field takes two steps: ADDRESS puts a pointer in the temporary 96, then the
    // store writes through it. The field comes from the variable which in the first pair and from
    // a constant reference to think in the second. The value of hit is its own global, 93.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpAddress, 28, 92, 96},  {kit::kOpStorePF, 94, 96, 0}, {kit::kOpAddress, 28, 95, 96},
        {kit::kOpStorePFnc, 93, 96, 0}, {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
    EXPECT_EQ(image.globals[92], 105u);  // which = armor's slot
    EXPECT_EQ(image.globals[93], 1u);    // hit
    EXPECT_EQ(image.globals[95], 44u);   // think
    // The engine's 105 fields plus armor.
    EXPECT_EQ(image.entityfields, 106);
    const kit::ProgsDef* armor = Def(image, image.fielddefs, "armor");
    ASSERT_NE(armor, nullptr);
    EXPECT_EQ(armor->ofs, 105);
    EXPECT_EQ(armor->type, kit::kTypeFloat);
}

TEST(Compiler, AVariableMayShareAFieldsName) {
    kit::ProgsImage image = Compiled("field float armor;\nfunc void f(float armor) { self.armor = armor; }");
    // After the dot, armor means the field, whose reference is the constant in 93; alone it means
    // the parameter in 94.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpAddress, 28, 93, 95},
        {kit::kOpStorePF, 94, 95, 0},
        {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
}

TEST(Compiler, AndOrSkipTheRightSideOnlyWhenItHasEffects) {
    kit::ProgsImage image = Compiled(R"(
        builtin float random() = 7;
        var float n, m;
        func void f() {
            n = n && random();
            m = n || m;
        })");
    // The call to random has an effect, so && must jump around it. The result in 98 starts from
    // the constant in 96 and is replaced by the one in 97 only when both sides hold: the jumps at
    // 1 and 4 both lead to statement 6, past that store. Reading m has no effect, so || is a
    // single OR.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpStoreF, 96, 98, 0}, {kit::kOpIfNot, 93, 5, 0}, {kit::kOpCall0, 92, 0, 0},
        {kit::kOpStoreF, 1, 99, 0},  {kit::kOpIfNot, 99, 2, 0}, {kit::kOpStoreF, 97, 98, 0},
        {kit::kOpStoreF, 98, 93, 0}, {kit::kOpOr, 93, 94, 99},  {kit::kOpStoreF, 99, 94, 0},
        {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
}

TEST(Compiler, TextsAndVectorsAreTestedThroughTheirNot) {
    kit::ProgsImage image = Compiled(R"(
        var string s;
        var vector v;
        func void f() {
            if (s) v = vec(0, 0, 1);
            if (!v) s = "";
        })");
    // The first condition is s itself, but the code computes its NOT, so the jump over the body is
    // IF rather than IFNOT. The second condition already is a NOT and keeps IFNOT. The jump of 2
    // skips the single store, as the constant vector lies ready in 99 to 101.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpNotS, 92, 0, 103}, {kit::kOpIf, 103, 2, 0},    {kit::kOpStoreV, 99, 93, 0},
        {kit::kOpNotV, 93, 0, 103}, {kit::kOpIfNot, 103, 2, 0}, {kit::kOpStoreS, 102, 92, 0},
        {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
    EXPECT_EQ(image.globals[102], 0u);  // "" is the text at offset 0
}

TEST(Compiler, VectorDividedByNumberMultipliesByTheInverse) {
    kit::ProgsImage image = Compiled("var vector v;\nfunc void f() { v = v / 2; }");
    // With v at 92 to 94 and f at 95, the constants 2 and 1 get 96 and 97. The code divides 1 by 2
    // into 98 and then scales the vector by that 0.5.
    const std::vector<ProgsStatement> expected = {
        {kit::kOpDiv, 97, 96, 98},
        {kit::kOpMulVF, 92, 98, 99},
        {kit::kOpStoreV, 99, 92, 0},
        {kit::kOpDone, 0, 0, 0},
    };
    EXPECT_EQ(Body(image), expected);
    EXPECT_EQ(image.globals[96], std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(image.globals[97], std::bit_cast<uint32_t>(1.0f));
}

TEST(Compiler, LiteralsKeepTheirValues) {
    kit::ProgsImage image = Compiled(R"(
        var float hex = 0x200;
        var float exponent = 1.5e2;
        var float fraction = .25;
        var float negative = -3;
        var string text = "a\tb\"\\\n";
        var vector v = vec(1, -2, 0.5);
        const FLAGS = 0x1 | 0x4;
        const int COUNT = 7;
        var float leading_zero = 010;
    )");
    // Floats are checked as raw words: 0x200 is 512.0, or 0x44000000, and 1.5e2 is 150.0. The
    // flags combine to 5 and are stored as a float, while the const int keeps the plain integer 7.
    // A leading zero does not mean octal, so 010 is 10.0 and not 8.
    const struct {
        int slot;
        uint32_t word;
    } cases[] = {
        {92, 0x44000000}, {93, 0x43160000}, {94, 0x3e800000},  {95, 0xc0400000}, {97, 0x3f800000},
        {98, 0xc0000000}, {99, 0x3f000000}, {100, 0x40a00000}, {101, 7},         {102, 0x41200000},
    };
    // Slot 96 is missing from the table because it holds a string offset, which depends on the
    // string section; its text is compared below.
    for (const auto& c : cases) EXPECT_EQ(image.globals[c.slot], c.word) << c.slot;
    EXPECT_EQ(kit::ProgsText(image, static_cast<int32_t>(image.globals[96])), "a\tb\"\\\n");
}

TEST(Compiler, ProgramFollowsTheEngineLayout) {
    kit::ProgsImage image = Compiled(R"(
        var float kept;
        nosave var float scratch;
        var vector where;
        const LIMIT = 10;
        const int COUNT = 3;
        builtin float sqrt(float x);
        func void PlayerPreThink() {}
    )");
    EXPECT_EQ(image.version, 6);
    EXPECT_EQ(image.crc, 5927);
    EXPECT_EQ(image.strings[0], '\0');
    EXPECT_EQ(image.statements[0], ProgsStatement{});
    EXPECT_EQ(image.functions[0].first_statement, 0);
    EXPECT_EQ(image.functions[0].name, 0);
    EXPECT_EQ(image.fielddefs[0], kit::ProgsDef{});
    EXPECT_EQ(image.entityfields, 105);

    // 0x8000 is the save flag. A vector's own definition lacks it, but its components where_x and
    // where_z carry it, so the value is saved as floats. nosave variables and constants have plain
    // types.
    const struct {
        std::string_view name;
        uint16_t type, ofs;
    } globals[] = {
        {"self", 0x8004, 28},    {"time", 0x8002, 31},       {"mapname", 0x8001, 34},   {"parm16", 0x8002, 58},
        {"v_forward", 3, 59},    {"msg_entity", 0x8004, 81}, {"PlayerPreThink", 6, 84}, {"SetChangeParms", 6, 91},
        {"kept", 0x8002, 92},    {"scratch", 2, 93},         {"where", 3, 94},          {"where_x", 0x8002, 94},
        {"where_z", 0x8002, 96}, {"LIMIT", 2, 97},           {"COUNT", 8, 98},
    };
    for (const auto& g : globals) {
        const kit::ProgsDef* d = Def(image, image.globaldefs, g.name);
        ASSERT_NE(d, nullptr) << g.name;
        EXPECT_EQ(d->type, g.type) << g.name;
        EXPECT_EQ(d->ofs, g.ofs) << g.name;
    }
    const struct {
        std::string_view name;
        uint16_t type, ofs;
    } fields[] = {
        {"modelindex", 2, 0}, {"origin", 3, 10},  {"classname", 1, 28}, {"think", 6, 44},
        {"enemy", 4, 75},     {"movedir", 3, 96}, {"noise3", 1, 104},
    };
    for (const auto& f : fields) {
        const kit::ProgsDef* d = Def(image, image.fielddefs, f.name);
        ASSERT_NE(d, nullptr) << f.name;
        EXPECT_EQ(d->type, f.type) << f.name;
        EXPECT_EQ(d->ofs, f.ofs) << f.name;
    }
    // The flag belongs to globals; a field definition must not carry it.
    for (const kit::ProgsDef& d : image.fielddefs) EXPECT_EQ(d.type & kit::kDefSaveGlobal, 0);
    EXPECT_EQ(image.globals[97], std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(image.globals[98], 3u);

    // Only the functions given a body or a builtin number get records, and the engine's slots hold them.
    ASSERT_EQ(image.functions.size(), 3u);
    EXPECT_EQ(kit::ProgsText(image, image.functions[1].name), "sqrt");
    // sqrt is declared without a builtin number, so its record holds 0 rather than a negative
    // value.
    EXPECT_EQ(image.functions[1].first_statement, 0);
    EXPECT_EQ(image.functions[1].parm_start, 0);
    EXPECT_EQ(image.functions[1].locals, 0);
    // PlayerPreThink uses the slot the engine reserves for it instead of a new one, which is why
    // LIMIT follows the vector directly. Slot 85 belongs to an engine function that the script
    // does not define and stays 0.
    EXPECT_EQ(image.globals[84], 2u);
    EXPECT_EQ(image.globals[85], 0u);
    std::set<std::string_view> names;
    // insert reports false for a repeated name. The empty name of function 0 counts as one of
    // them.
    for (const kit::ProgsFunction& f : image.functions) EXPECT_TRUE(names.insert(kit::ProgsText(image, f.name)).second);
}

TEST(Compiler, ReportsErrorsWithFileAndLine) {
    // The line reported is where the trouble is noticed: a missing semicolon at the next token, a
    // function without a body at its call. Line breaks inside a block comment count too. Names
    // from the engine's own declarations are reported as coming from "prelude".
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"func void f() { x = 1; }", "a.hvs:1: unknown name 'x'"},
        {"var float a;\nfunc void f() {\n  a = \"text\";\n}", "a.hvs:3: the assigned value is string, not float"},
        {"builtin float random() = 7;\nfunc void f() { random(1); }", "a.hvs:2: 'random' takes 0 arguments, not 1"},
        {"func void f() {}\nfunc void f() {}", "a.hvs:2: function 'f' already has a body"},
        {"var float a\nvar float b;", "a.hvs:2: expected ';' but found 'var'"},
        {"func void f() { return 1; }", "a.hvs:1: return with a value from a void function"},
        {"/* two\nlines */ func void f() {\n  break;\n}", "a.hvs:3: break outside a loop"},
        {"var string s = \"open;", "a.hvs:1: text without a closing quote"},
        {"func void g();\nfunc void f() {\n  g();\n}", "a.hvs:3: function 'g' is used but never given a body"},
        {"\nvar float time;", "a.hvs:2: 'time' is already declared at prelude:4"},
        {"builtin void p(...) = 1;\nfunc void f() { p(1, 2, 3, 4, 5, 6, 7, 8, 9); }",
         "a.hvs:2: a call passes at most 8 arguments"},
        {"func void f() { self.nothing = 1; }", "a.hvs:1: 'nothing' is not a field"},
        {"func void f() { var float x = self + world; }", "a.hvs:1: '+' does not take entity and entity"},
        {"func void f() { 3 = 4; }", "a.hvs:1: this cannot be assigned to"},
        {"func void f(float) {}", "a.hvs:1: every parameter of a function with a body needs a name"},
        {"func void f(float a, ...) {}", "a.hvs:1: only builtins take '...'"},
        {"func void f() { var float x = 1 $ 2; }", "a.hvs:1: unexpected character '$'"},
    };
    // A failed compile must give exactly this one message, so the first error decides the text.
    for (const auto& c : cases) {
        const kit::ScriptSource sources[] = {{"a.hvs", c.text}};
        kit::CompileResult r = kit::CompileScripts(sources);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(Compiler, RefusesMoreGlobalsThanOperandsReach) {
    std::string text;
    // One vector per line makes the line number tell how many were accepted. After 21814 of them
    // 92 + 65442 = 65534 slots are used, and the next would need 65537. 16-bit operands reach
    // slots 0 to 65535.
    for (int i = 0; i < 22000; ++i) text += "var vector v" + std::to_string(i) + ";\n";
    const kit::ScriptSource sources[] = {{"a.hvs", text}};
    // 92 + 3 * 21815 passes 65536.
    EXPECT_EQ(kit::CompileScripts(sources).error, "a.hvs:21815: the program has more than 65536 globals");
}

// Lines are counted per file, so the second declaration is at game.hvs:3, while the message still
// points to the first one in the other file.
TEST(Compiler, ErrorsNameTheFileTheyAreIn) {
    const kit::ScriptSource sources[] = {{"defs.hvs", "var float a;\n"}, {"game.hvs", "\n\nvar float a;\n"}};
    kit::CompileResult r = kit::CompileScripts(sources);
    EXPECT_EQ(r.error, "game.hvs:3: 'a' is already declared at defs.hvs:1");
}

}  // namespace
