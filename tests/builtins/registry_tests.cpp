// Numbering, binding of numbered and numberless builtins, first-call binding and autocvars.
#include <string>

#include "builtin_fixture.h"
#include "builtins/registry.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "script_cases.h"

namespace {

// Checks how a script's builtin declarations find their engine functions, and how script globals
// and extension queries are tied to console variables. A program is loaded for one instance,
// server or client, its functions are called by name, and the answers are read from its globals or
// from the console output. Settings that affect binding have to be made before Load, so tests that
// change them load the program again.
constexpr const char* registry_program = R"(
builtin float builtin_find(string name) = 100;
builtin float checkbuiltin(func float(float) f);
builtin vector crossproduct(vector a, vector b);
builtin float sin(float x) = 60;
builtin float uri_get(float x) = 513;
builtin float foo(float x) = 2000;
builtin vector vectoangles(vector v) = 51;
var float found_strcat;
var float found_cross;
var float found_unknown;
var float has_sin;
var float has_uri;
var vector crossed;
var float sine;
var vector looked;
var float autocvar_x = 4;
var string autocvar_greeting = "hello";

func void find() {
    found_strcat = builtin_find("strcat");
    found_cross = builtin_find("crossproduct");
    found_unknown = builtin_find("no_such_builtin");
    has_sin = checkbuiltin(sin);
    has_uri = checkbuiltin(uri_get);
}
func void cross() { crossed = crossproduct(vec(1, 0, 0), vec(0, 1, 0)); }
func void sine_twice() { sine = sin(0); sine = sine + sin(0); }
func void call_foo() { foo(1); }
func void yaw() { looked = vectoangles(vec(1, 2, 0)); }
)";

TEST_F(BuiltinTest, NumberlessRowsCountDownFrom1023InRowOrder) {
    // Must run before the rows are read, as it hands out the numbers in assigned; no program is
    // loaded here to do it.
    PR_NumberExtensions();
    const struct {
        const char* name;
        int number;
    } cases[] = {{"etof", 1023},
                 {"ftoe", 1022},
                 {"infokeyf", 1021},
                 {"checkbuiltin", 1020},
                 {"tokenize_menukc", 1019},
                 {"strtrim", 1018},
                 {"ftoi", 1017},
                 {"itof", 1016},
                 {"crossproduct", 1015},
                 {"argc", 1014},
                 {"findentityfield", 1013},
                 {"entityfieldref", 1012},
                 {"strcat", 115},
                 {"sprintf", 627}};
    for (const auto& c : cases) {
        const extbuiltin_t* row = PR_FindExtensionBuiltin(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->assigned, c.number) << c.name;
    }
}

TEST_F(BuiltinTest, BuiltinFindAndCheckbuiltinAnswerByTheTable) {
    Load(registry_program);
    Call("find");
    EXPECT_EQ(Float("found_strcat"), 115);
    EXPECT_EQ(Float("found_cross"), 1015);
    EXPECT_EQ(Float("found_unknown"), 0);
    EXPECT_EQ(Float("has_sin"), 1);
    // uri_get has a number and can be called, but it is only a stub, so checkbuiltin denies it.
    EXPECT_EQ(Float("has_uri"), 0);
}

// The script declares crossproduct without a number, so the name is all there is to bind by. The x
// axis crossed with the y axis must give the z axis, 0 0 1.
TEST_F(BuiltinTest, NumberlessDeclarationBindsByName) {
    Load(registry_program);
    Call("cross");
    EXPECT_EQ(Global("crossed")[0].f, 0);
    EXPECT_EQ(Global("crossed")[1].f, 0);
    EXPECT_EQ(Global("crossed")[2].f, 1);
}

TEST_F(BuiltinTest, FirstCallBindsTheSlotWithADeveloperNote) {
    Cvar_SetValueQuick(&developer, 2);
    Load(registry_program);
    // Loading leaves the slot on the placeholder PF_Fixme; the first call of sin swaps in the real
    // function and goes on to run it, so the script notices nothing.
    EXPECT_EQ(test_vm.builtins[60], PF_Fixme);
    EXPECT_NE(Call("sine_twice").find("Mod uses builtin #60 - sin"), std::string::npos);
    EXPECT_NE(test_vm.builtins[60], PF_Fixme);
    EXPECT_EQ(Float("sine"), 0);
}

TEST_F(BuiltinTest, UnknownNumberIsAnUnimplementedBuiltin) {
    Load(registry_program);
    EXPECT_THROW(Call("call_foo"), HostError);
    // Call ended in an exception and returned no text, so the message is taken from the captured
    // output.
    EXPECT_NE(core.Output().find("unimplemented builtin #2000 - foo"), std::string::npos);
}

TEST_F(BuiltinTest, ServerSlot51IsVectoangles2OnlyWithExtensions) {
    Load(registry_program);
    Call("yaw");
    // The angle of the vector 1, 2 is atan2(2, 1), about 63.435 degrees.
    EXPECT_NEAR(Global("looked")[1].f, 63.435f, 0.001f);  // vectoangles2 keeps the fraction
    Cvar_SetQuick(&pr_checkextension, "0");
    // The first call has already bound slot 51, so the program is loaded again for the changed
    // setting to decide the binding.
    Load(registry_program);
    Call("yaw");
    EXPECT_EQ(Global("looked")[1].f, 63);  // the standard one truncates to whole degrees
}

TEST_F(BuiltinTest, WhichpackNamesTheGameDirectoryAndUriGetIsAStub) {
    dir.Write("ux1/notes/a.txt", std::string("a"));
    // A file that is not found gives an empty string and not an error.
    ExpectStrings(*this, {{"whichpack(\"notes/a.txt\")", "ux1"}, {"whichpack(\"notes/none.txt\")", ""}});
    LoadCases(*this, "float", {"uri_get(\"http://example.invalid/\", 1)"});
    EXPECT_NE(Call("c0").find("Mod is using builtin #513 - uri_get"), std::string::npos);
    EXPECT_EQ(Float("out"), 0);
}

TEST_F(BuiltinTest, ClientInstanceHasItsOwnShorterTable) {
    const std::string program = std::string(registry_program) +
                                "builtin string zero() = 79;\nvar string z;\nfunc void call_zero() { z = zero(); }\n";
    // The same program goes through both instances: declaring a builtin that the instance lacks
    // does no harm at load, and only calling it throws.
    Load(program, KCVM_CLIENT);
    Call("yaw");
    EXPECT_NEAR(Global("looked")[1].f, 63.435f, 0.001f);  // #51 is vectoangles2 here too
    EXPECT_THROW(Call("call_zero"), HostError);           // #79 exists only on the server
    EXPECT_NE(core.Output().find("unimplemented builtin #79 - zero"), std::string::npos);
    Load(program, KCVM_SERVER);
    Call("call_zero");
    EXPECT_EQ(String("z"), "");
}

TEST_F(BuiltinTest, AutocvarsFollowTheirVariables) {
    Load(registry_program);
    // The variable's name is the global's name without the autocvar_ prefix. Loading creates it
    // from the global's initial value, and later changes to the variable are written back to the
    // global.
    const cvar_t* x = Cvar_FindVar("x");
    ASSERT_NE(x, nullptr);
    EXPECT_STREQ(x->string, "4.000000");  // the global's save text
    EXPECT_STREQ(Cvar_FindVar("greeting")->string, "hello");
    Cvar_Set("x", "7.5");
    EXPECT_EQ(Float("autocvar_x"), 7.5f);
    Cvar_Set("greeting", "bye");
    EXPECT_EQ(String("autocvar_greeting"), "bye");
}

TEST_F(BuiltinTest, AutocvarTakesTheValueOfAVariableThatAlreadyExists) {
    Cvar_Create("x", "12");
    Load(registry_program);
    // The variable was created before the load, so its 12 replaces the 4 that the program gives
    // the global.
    EXPECT_EQ(Float("autocvar_x"), 12);
}

TEST_F(BuiltinTest, CheckextensionAnswersByTableTestAndVariable) {
    LoadCases(*this, "float",
              {"checkextension(\"RX_KC_SPRINTF\")", "checkextension(\"RX_NO_SUCH\")",
               "checkextension(\"RX_ENT_COLORMOD\")", "checkextension(\"RX_ENT_ALPHA\")"},
              "builtin float checkextension(string name) = 99;");
    const float expected[] = {1, 0, 0, 1};  // no level and no connection: protocol 0 without extension words
    for (int i = 0; i < 4; ++i) {
        Call(("c" + std::to_string(i)).c_str());
        EXPECT_EQ(Float("out"), expected[i]) << i;
    }
    // The query has created a variable named after the extension in lower case. Setting it to 0
    // turns the answer from 1 to 0 without a reload, so it is consulted at each query.
    ASSERT_NE(Cvar_FindVar("pr_ext_rx_kc_sprintf"), nullptr);
    Cvar_Set("pr_ext_rx_kc_sprintf", "0");
    Call("c0");
    EXPECT_EQ(Float("out"), 0);
}

TEST_F(BuiltinTest, CheckextensionExplainsItselfWithoutExtensions) {
    Cvar_SetQuick(&pr_checkextension, "0");
    LoadCases(*this, "float", {"checkextension(\"RX_KC_SPRINTF\")", "checkextension(\"RX_ENT_COLORMOD\")"},
              "builtin float checkextension(string name) = 99;");
    // With extensions off, the first query reports both the use of the builtin and the extension
    // it found; an extension that is known but not available gets a different message.
    const std::string first = Call("c0");
    EXPECT_NE(first.find("Mod is using builtin #99 - checkextension"), std::string::npos);
    EXPECT_NE(first.find("Mod found extension RX_KC_SPRINTF"), std::string::npos);
    EXPECT_NE(Call("c1").find("Mod queried extension RX_ENT_COLORMOD, but not enabled"), std::string::npos);
}

}  // namespace
