// Math builtins and the standard builtins that run on the machine alone.
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "core/cmd.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/localization.h"
#include "core/random.h"
#include "script_cases.h"
#include "vm/edict.h"

namespace {

// Covers the results at the edges: a zero divisor, swapped bounds, negative angles, large shift
// counts and vectors without length.
TEST_F(BuiltinTest, MathBuiltinsFollowTheirRules) {
    // mod keeps the sign of the dividend, so -7 by 3 is -1. With swapped limits the lower one
    // wins: bound(10, 5, 0) is 10. Shift arguments lose their fractions, so 3.9 by 1.9 is 3 << 1 =
    // 6, and a count of 33 acts as 1. rint takes halves away from zero. anglemod(-0.00001) must be
    // 0 because adding 360 rounds to exactly 360 in a float, which lies outside the range.
    ExpectFloats(*this, {
                            {"mod(7.5, 2)", 1.5f},
                            {"mod(-7, 3)", -1},
                            {"mod(5, 0)", 0},
                            {"min(3)", 3},
                            {"max(1, 5, 2, 9, 4)", 9},
                            {"min(4, 2, 8, 1, 6, 0.5)", 0.5f},
                            {"bound(10, 5, 0)", 10},
                            {"bound(0, 5, 3)", 3},
                            {"anglemod(360)", 0},
                            {"anglemod(-360)", 0},
                            {"anglemod(359.9)", 359.9f},
                            {"anglemod(720.5)", 0.5f},
                            {"anglemod(-30)", 330},
                            {"anglemod(-0.00001)", 0},
                            {"bitshift(1, 4)", 16},
                            {"bitshift(-16, -2)", -4},
                            {"bitshift(1, 33)", 2},
                            {"bitshift(3.9, 1.9)", 6},
                            {"log(8, 2)", 3},
                            {"pow(2, 10)", 1024},
                            {"sqrt(-1)", std::numeric_limits<float>::quiet_NaN()},
                            {"atan2(1, 0)", 1.5707964f},
                            {"rint(2.5)", 3},
                            {"rint(-2.5)", -3},
                            {"floor(-1.5)", -2},
                            {"ceil(-1.5)", -1},
                            {"fabs(-3)", 3},
                            {"vlen(vec(3, 4, 0))", 5},
                            {"normalize(vec(3, 4, 0)).y", 0.8f},
                            {"vlen(normalize(vec(0, 0, 0)))", 0},
                            {"vectoyaw(vec(0, -1, 0))", 270},
                            {"vectoyaw(vec(0, 0, 1))", 0},
                        });
}

// Taking off 360 step by step would never finish here, since a float of 1e30 does not change when
// 360 is subtracted.
TEST_F(BuiltinTest, AnglemodEndsForHugeAndInfiniteValues) {
    // The cases become functions c0, c1 and so on, in list order, each leaving its result in out.
    // The global zero is never set, so the first two divisions give infinity and NaN.
    LoadCases(*this, "float", {"anglemod(1 / zero)", "anglemod(zero / zero)", "anglemod(1e30)", "anglemod(-1e30)"},
              "var float zero;");
    Call("c0");
    EXPECT_EQ(Float("out"), 0);
    Call("c1");
    EXPECT_TRUE(std::isnan(Float("out")));
    // A float this large has no meaningful angle left, so only the range from 0 up to but not
    // including 360 is checked.
    for (const char* huge : {"c2", "c3"}) {
        Call(huge);
        EXPECT_GE(Float("out"), 0);
        EXPECT_LT(Float("out"), 360);
    }
}

TEST_F(BuiltinTest, VectorBuildersSetTheDirectionGlobals) {
    const std::string program = std::string(builtin_declarations) + R"(
builtin void vectorvectors(vector dir) = 432;
builtin vector crossproduct(vector a, vector b);
builtin void makevectors(vector angles) = 1;
builtin vector vectoangles(vector v) = 51;
var vector out;
func void up() { vectorvectors(vec(0, 0, 5)); }
func void none() { vectorvectors(vec(0, 0, 0)); }
func void down() { out = vectoangles(vec(0, 0, -1)); }
func void turn() { makevectors(vec(0, 90, 0)); }
)";
    Cvar_SetQuick(&pr_checkextension, "0");  // keeps the standard vectoangles in slot 51
    Load(program);
    // Compares the three consecutive globals of a vector, starting at slot; the slot number is
    // printed on failure to tell which vector was wrong.
    auto expect = [&](int slot, float x, float y, float z) {
        EXPECT_NEAR(test_vm.globals[slot].f, x, 1e-6f) << slot;
        EXPECT_NEAR(test_vm.globals[slot + 1].f, y, 1e-6f) << slot;
        EXPECT_NEAR(test_vm.globals[slot + 2].f, z, 1e-6f) << slot;
    };
    // The length 5 is normalized away. A vertical direction has no horizontal part to derive the
    // right vector from, so fixed axes are expected.
    Call("up");
    expect(GLOBAL_V_FORWARD, 0, 0, 1);
    expect(GLOBAL_V_RIGHT, 0, -1, 0);
    expect(GLOBAL_V_UP, -1, 0, 0);
    // Runs after up, so the zeros prove that all three vectors are overwritten and no old
    // direction remains.
    Call("none");
    expect(GLOBAL_V_FORWARD, 0, 0, 0);
    expect(GLOBAL_V_RIGHT, 0, 0, 0);
    expect(GLOBAL_V_UP, 0, 0, 0);
    Call("down");
    expect(ED_LookupGlobalDef("out")->ofs, 270, 0, 0);
    // A yaw of 90 faces along +y. The tolerance in expect absorbs the cosine of 90 degrees, which
    // is not exactly 0 in floating point.
    Call("turn");
    expect(GLOBAL_V_FORWARD, 0, 1, 0);
}

TEST_F(BuiltinTest, ModByZeroWarnsOnlyAtDeveloperTwo) {
    LoadCases(*this, "float", {"mod(5, 0)"});
    Cvar_SetQuick(&developer, "1");
    EXPECT_EQ(Call("c0").find("PF_mod: mod by zero"), std::string::npos);
    Cvar_SetQuick(&developer, "2");
    EXPECT_NE(Call("c0").find("PF_mod: mod by zero"), std::string::npos);
}

TEST_F(BuiltinTest, RandomIsTheSeededGeneratorOver32768) {
    LoadCases(*this, "float", {"random()"});
    // The first draw after seeding gives the expected number; seeding again with 7 rewinds the
    // generator so the builtin draws the same one.
    COM_SeedRandom(7);
    const int expected = COM_Rand();
    COM_SeedRandom(7);
    Call("c0");
    // The mask keeps 0 to 32767, so the result can reach 0 but never 1.
    EXPECT_EQ(Float("out"), static_cast<float>(expected & 0x7fff) / 32768.0f);
}

TEST_F(BuiltinTest, PrintCvarAndCvarSet) {
    // Static, because the registered variable is used through its address, as the check of
    // volume.value after cvar_set shows.
    static cvar_t volume = {"volume_test", "0.5", CVAR_NONE};
    Cvar_RegisterVariable(&volume);
    LoadCases(*this, "float", {"cvar(\"volume_test\")", "cvar(\"no_such_cvar\")"},
              "func void set() { cvar_set(\"volume_test\", \"0.25\"); cvar_set(\"missing\", \"1\"); }\n"
              "func void say() { print(\"a\", ftos(2), \"\\n\"); }");
    Call("c0");
    EXPECT_EQ(Float("out"), 0.5f);
    Call("c1");
    EXPECT_EQ(Float("out"), 0);
    // An unknown name only prints a message and the program carries on; reading one, as c1 does,
    // gives 0.
    EXPECT_NE(Call("set").find("Cvar_Set: variable missing not found"), std::string::npos);
    EXPECT_EQ(volume.value, 0.25f);
    EXPECT_EQ(Call("say"), "a2\n");
}

TEST_F(BuiltinTest, CvarQueriesAndRegistration) {
    static cvar_t archived = {"archived_test", "3", CVAR_ARCHIVE};
    Cvar_RegisterVariable(&archived);
    host_initialized = true;  // from now on a set leaves the default alone
    Cvar_SetQuick(&archived, "4");
    // The cases build on each other: the third creates made with 5. Registering it again still
    // returns 1 but keeps the value, so the sum is 1 + 5 = 6; taking over the 7 would make it 8.
    ExpectFloats(*this, {
                            {"cvar_type(\"archived_test\")", 11},
                            {"cvar_type(\"none_such\")", 0},
                            {"registercvar(\"made\", \"5\")", 1},
                            {"registercvar(\"made\", \"7\") + cvar(\"made\")", 6},
                            {"cvar_type(\"made\")", 1},
                        });
    // The value and the default differ because the 4 was set after host_initialized. Unknown names
    // and missing descriptions give an empty string.
    ExpectStrings(*this, {
                             {"cvar_string(\"archived_test\")", "4"},
                             {"cvar_defstring(\"archived_test\")", "3"},
                             {"cvar_string(\"game\")", "ux1"},
                             {"cvar_string(\"none_such\")", ""},
                             {"cvar_description(\"archived_test\")", ""},
                         });
}

void DoNothing() {}

TEST_F(BuiltinTest, CheckcommandTellsCommandsAliasesAndCvars) {
    Cmd_AddCommand("local_only", DoNothing);
    Cmd_AddCommand("client_only", DoNothing, CMDSRC_CLIENT);
    core.Run("alias hop \"echo hi\"\n");
    static cvar_t named = {"named_var", "1", CVAR_NONE};
    Cvar_RegisterVariable(&named);
    // Commands and cvars must match in case, while aliases need not: HOP finds hop. A command
    // registered for clients only counts as unknown.
    ExpectFloats(*this, {
                            {"checkcommand(\"local_only\")", 1},
                            {"checkcommand(\"LOCAL_ONLY\")", 0},
                            {"checkcommand(\"client_only\")", 0},
                            {"checkcommand(\"HOP\")", 2},
                            {"checkcommand(\"named_var\")", 3},
                            {"checkcommand(\"NAMED_VAR\")", 0},
                        });
}

TEST_F(BuiltinTest, EdictWalkingSkipsFreeEdicts) {
    const std::string program = std::string(builtin_declarations) + R"(
var entity a;
var entity b;
var entity c;
var entity out;
var string text;
func void make() {
    a = spawn(); b = spawn(); c = spawn();
    b.classname = "door"; c.classname = "door";
    remove(a);
}
func void first() { out = nextent(world); }
func void second_door() { out = find(find(world, classname, "door"), classname, "door"); }
func void name() { text = etos(c); }
)";
    Load(program);
    // Spawns edicts 1, 2 and 3, turns 2 and 3 into doors and then frees 1, leaving a gap right
    // after the world.
    Call("make");
    Call("first");
    // The walk from the world passes over the freed 1 and lands on 2.
    EXPECT_EQ(NUM_FOR_EDICT(PROG_TO_EDICT(Global("out")->i)), 2);
    Call("second_door");
    // The inner find gives 2, and the outer one starts after it, so it gives 3.
    EXPECT_EQ(NUM_FOR_EDICT(PROG_TO_EDICT(Global("out")->i)), 3);
    Call("name");
    EXPECT_EQ(String("text"), "entity 3");
}

TEST_F(BuiltinTest, BadEntityArgumentEndsTheProgram) {
    LoadCases(*this, "string", {"etos(bad)"}, "var entity bad;");
    Global("bad")->i = 3;  // not a multiple of the edict size
    EXPECT_THROW(Call("c0"), HostError);
    EXPECT_NE(core.Output().find("bad entity value 3"), std::string::npos);
}

TEST_F(BuiltinTest, ErrorPrintsTheFunctionAndEndsTheProgram) {
    LoadCases(*this, "float", {"0"}, "func void fail() { error(\"broken \", \"door\"); }");
    EXPECT_THROW(Call("fail"), HostError);
    // The arguments are joined without a separator, and the heading names the script function that
    // was running.
    EXPECT_NE(core.Output().find("======SERVER ERROR in fail:\nbroken door\n"), std::string::npos);
}

TEST_F(BuiltinTest, JoinedTextIsLocalizedWithPlaceholders) {
    dir.Write("localization/loc_english.txt", std::string("greet = \"Hi {1} and {0}\"\nname = Rook\n"));
    LOC_LoadFile();
    Cvar_SetQuick(&developer, "1");
    LoadCases(*this, "float", {},
              "func void greet() { dprint(\"$greet\", \"$name\", \"you\"); }\n"
              "func void plain() { dprint(\"$name\", \" \", \"$missing\"); }");
    // "$greet" becomes the pattern, and the arguments after it fill the placeholders by number:
    // {0} is "$name", itself translated to Rook, and {1} is "you".
    EXPECT_EQ(Call("greet"), "Hi you and Rook");
    // "$name" holds no placeholders, so the parts are simply joined; a key without a translation
    // stays as written.
    EXPECT_EQ(Call("plain"), "Rook $missing");
    // The translations were loaded by a global call and would otherwise remain for later tests.
    LOC_Shutdown();
}

TEST_F(BuiltinTest, StrftimeFormatsTheUtcDate) {
    LoadCases(*this, "string", {"strftime(0, \"%F\")", "strftime(0, \"%R\")"});
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
    Call("c0");
    EXPECT_EQ(String("out"), date);
    Call("c1");
    // Stops here on a wrong length, since the next line reads index 2. Only the shape is checked,
    // because the minute can change between two clock readings.
    ASSERT_EQ(String("out").size(), 5u);
    EXPECT_EQ(String("out")[2], ':');
}

}  // namespace
