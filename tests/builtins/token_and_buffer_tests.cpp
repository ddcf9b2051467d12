// Tokenizing builtins and string buffers.
#include <string>

#include "core/cvar.h"
#include "script_cases.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

// The index rows read the tokens left by the tokenize row above them. In that text the quoted
// token starts at offset 4, its opening quote, and ends at 17, one past its closing quote. The //
// note yields no token, so index 2 gives -1. A trailing separator adds no token either: "a,b,"
// counts 2.
TEST_F(BuiltinTest, TokenizeKeepsOffsetsAndCountsFromTheEnd) {
    ExpectFloats(*this, {
                            {"tokenize(\"say \\\"hello world\\\" // note\")", 2},
                            {"argv_start_index(1)", 4},
                            {"argv_end_index(1)", 17},
                            {"argv_start_index(2)", -1},
                            {"tokenize(\"   \")", 0},
                            {"argc()", 0},
                            {"tokenizebyseparator(\"a,b;c\", \",\", \";\")", 3},
                            {"tokenizebyseparator(\"a,b,\", \",\")", 2},
                            {"tokenizebyseparator(\"abc\", \"\")", 4},
                            {"tokenizebyseparator(\"\", \",\")", 0},
                        });
}

// Index -1 counts back from the end, so with two tokens it reads token 1; index 5 is past the end.
// A separator right after another does not split again: "a,,b" gives "a" and ",b". A separator at
// the very start does split and leaves an empty first token.
TEST_F(BuiltinTest, TokensReadBackByIndex) {
    const std::string extra =
        "var float n;\nfunc void words() { n = tokenize(\"say \\\"hello world\\\"\"); }\n"
        "func void split() { n = tokenizebyseparator(\"a,,b\", \",\"); }\n"
        "func void lead() { n = tokenizebyseparator(\",a\", \",\"); }\n";
    LoadCases(*this, "string", {"argv(0)", "argv(1)", "argv(-1)", "argv(5)"}, extra);
    // The token list outlives the call that built it, which is why a separate case function can
    // read it here.
    const auto argv_of = [&](const char* function) {
        Call(function);
        return String("out");
    };
    Call("words");
    EXPECT_EQ(argv_of("c0"), "say");
    EXPECT_EQ(argv_of("c1"), "hello world");
    EXPECT_EQ(argv_of("c2"), "hello world");
    EXPECT_EQ(argv_of("c3"), "");
    Call("split");
    EXPECT_EQ(Float("n"), 2);
    EXPECT_EQ(argv_of("c0"), "a");
    EXPECT_EQ(argv_of("c1"), ",b");
    Call("lead");
    EXPECT_EQ(argv_of("c0"), "");
    EXPECT_EQ(argv_of("c1"), "a");
}

TEST_F(BuiltinTest, TokenizeKeepsTheFirst64Words) {
    std::string words;
    // The words run from w0 to w99; with 64 kept, argv(-1) reads w63.
    for (int i = 0; i < 100; ++i) words += "w" + std::to_string(i) + " ";
    LoadCases(*this, "float", {},
              "var string words = \"" + words +
                  "\";\nfunc void count() { out = tokenize(words); }\n"
                  "func void last() { print(argv(-1)); }");
    Call("count");
    EXPECT_EQ(Float("out"), 64);
    EXPECT_EQ(Call("last"), "w63");
}

// The globals b and c keep buffer handles between calls, so call order matters: sparse creates b,
// implode creates c, and fill_hole and prefix_sort work on the c that implode left.
constexpr const char* buffer_program = R"(
var float b;
var float c;
var float count;
var float at;
var string text;
func void sparse() {
    b = buf_create();
    bufstr_set(b, 10, "ten");
    count = buf_getsize(b);
}
func void sorted() { buf_sort(b, 0, 0); count = buf_getsize(b); }
func void append() { at = bufstr_add(b, "x", 1); }
func void huge() { bufstr_set(b, 1e9, "far"); count = buf_getsize(b); }
func void hole_get() { text = bufstr_get(b, 3); }
func void implode() {
    c = buf_create("STRING");
    bufstr_set(c, 0, "");
    bufstr_set(c, 1, "a");
    bufstr_set(c, 3, "b");
    text = buf_implode(c, ",");
}
func void fill_hole() { at = bufstr_add(c, "h", 0); }
func void prefix_sort() {
    buf_del(c);
    c = buf_create();
    bufstr_add(c, "b2", 1); bufstr_add(c, "a9", 1); bufstr_add(c, "a1", 1);
    buf_sort(c, 1, 1);
    text = bufstr_get(c, 0);
}
func void copy() { buf_copy(c, b); count = buf_getsize(b); text = bufstr_get(b, 0); }
func void wrong_type() { at = buf_create("float"); }
func void invalid() { count = buf_getsize(77); text = buf_implode(-1, ","); at = bufstr_add(0, "x", 0); }
func void cvars() { buf_cvarlist(b, "tv_", ""); count = buf_getsize(b); text = buf_implode(b, " "); }
func void cvars_but() { buf_cvarlist(b, "*", "TV_*"); text = buf_implode(b, " "); }
)";

TEST_F(BuiltinTest, StringBuffersGrowSortAndRefuse) {
    LoadCases(*this, "float", {}, buffer_program);
    Call("sparse");
    // The size is the highest used index plus one, so a single string at index 10 gives 11.
    EXPECT_EQ(Float("count"), 11);
    Call("hole_get");
    EXPECT_EQ(String("text"), "");
    Call("sorted");
    // Sorting drops the ten holes and moves "ten" to index 0, so the append below lands at 1.
    EXPECT_EQ(Float("count"), 1);
    Call("append");
    EXPECT_EQ(Float("at"), 1);
    Call("huge");
    // The index 1e9 is refused and the size stays at 2.
    EXPECT_EQ(Float("count"), 2);
    Call("implode");
    // Index 0 holds an empty string and index 2 is a hole; both are skipped, separators included.
    EXPECT_EQ(String("text"), "a,b");
    Call("fill_hole");
    // With order 0 the string takes the first hole, index 2. The empty string at index 0 counts as
    // used.
    EXPECT_EQ(Float("at"), 2);
    Call("prefix_sort");
    // One character is compared, in descending order, so "b2" comes before both strings that start
    // with a.
    EXPECT_EQ(String("text"), "b2");
    Call("copy");
    EXPECT_EQ(Float("count"), 3);
    EXPECT_EQ(String("text"), "b2");
    Call("wrong_type");
    EXPECT_EQ(Float("at"), -1);
    Call("invalid");
    EXPECT_EQ(Float("count"), 0);
    EXPECT_EQ(String("text"), "");
    EXPECT_EQ(Float("at"), -1);
}

TEST_F(BuiltinTest, BufCvarlistMatchesPrefixesAndWildcards) {
    static cvar_t vars[] = {
        {"tv_gravity", "800", CVAR_NONE}, {"tv_accelerate", "10", CVAR_NONE}, {"r_speed", "0", CVAR_NONE}};
    for (cvar_t& var : vars) Cvar_RegisterVariable(&var);
    LoadCases(*this, "float", {}, buffer_program);
    Call("sparse");
    Call("cvars");
    // The names come out sorted, not in registration order, and the "ten" that sparse stored is
    // gone.
    EXPECT_EQ(String("text"), "tv_accelerate tv_gravity");
    Call("cvars_but");
    // The pattern TV_* excludes the lower-case tv_ names, so matching ignores case.
    EXPECT_EQ(String("text").find("tv_"), std::string::npos);
    EXPECT_NE(String("text").find("r_speed"), std::string::npos);
}

TEST_F(BuiltinTest, BuffersGoWithTheInstanceThatMadeThem) {
    LoadCases(*this, "float", {}, buffer_program);
    Call("sparse");
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&test_vm);
    LoadCases(*this, "float", {}, buffer_program);
    Call("sparse");
    EXPECT_EQ(Float("b"), 1);  // the first slot was free again
}

TEST_F(BuiltinTest, BothInstancesShareBuffersUntilTheOwnerGoes) {
    static kcvm_t client;
    // The added function uses the literal handle 1, because the client instance does not run
    // sparse and so has no handle in its own b.
    LoadCases(*this, "float", {}, std::string(buffer_program) + "func void read() { text = bufstr_get(1, 10); }");
    Call("sparse");
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&client);
    ASSERT_EQ(PR_LoadProgs("progs.dat", true, KCVM_CLIENT, vm_hooks.client_builtins), 1);
    // A function's number is its distance from the start of the client instance's function table.
    const auto read = [&] {
        PR_ExecuteProgram(static_cast<int>(ED_LookupFunction("read") - client.functions));
        return std::string(PR_GetString(client.globals[ED_LookupGlobalDef("text")->ofs].i));
    };
    EXPECT_EQ(read(), "ten");
    // The client instance stays selected while the owner is released; the same handle then reads
    // as no text.
    PR_ReleaseProgs(&test_vm);
    EXPECT_EQ(read(), "");
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&client);
}

}  // namespace
