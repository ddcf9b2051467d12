// Programs from the kit's compiler, as a game would ship them, run on the machine.
#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"
#include "vm_fixture.h"

namespace {

// The script covers recursion, a call with all eight parameters, a loop over an entity field,
// vector arithmetic and a comparison of texts.
constexpr const char* source = R"(
field float hits;
var float result;
var vector moved;
var string label;

func float fib(float n) {
    if (n < 2) return n;
    return fib(n - 1) + fib(n - 2);
}

func float sum8(float a, float b, float c, float d, float e, float f, float g, float h) {
    return a + b + c + d + e + f + g + h;
}

func void run() {
    var float i = 0;
    result = fib(10) * 1000 + sum8(1, 2, 3, 4, 5, 6, 7, 8);
    while (i < 5) {
        self.hits = self.hits + 2;
        i = i + 1;
    }
    moved = vec(1, 2, 3) * 2 + vec(0, 0, 1);
    if (label == "door") label = "open";
}
)";

struct CompiledProgramTest : VmTest {
    // An ASSERT returns from the enclosing function only, which must therefore return void. The
    // file has to be added before PR_LoadProgs asks for it by name, and the edicts are allocated
    // once the program is loaded.
    void LoadCompiled() {
        const kit::ScriptSource sources[] = {{"test.hvs", source}};
        const kit::CompileResult compiled = kit::CompileScripts(sources);
        ASSERT_TRUE(compiled.ok) << compiled.error;
        AddTestFile("progs.dat", kit::WriteProgs(compiled.image));
        PR_SwitchKCVM(&test_vm);
        ASSERT_EQ(PR_LoadProgs("progs.dat", true, KCVM_SERVER, {}), 1);
        PR_AllocEdicts(&test_vm, 256);
    }
    // The name must be defined in the script, as the lookup result is used unchecked. A vector's
    // components follow as [1] and [2].
    kcvalue_t* Global(const char* name) { return &test_vm.globals[ED_LookupGlobalDef(name)->ofs]; }
};

}  // namespace

TEST_F(CompiledProgramTest, RunsCallsLoopsFieldsVectorsAndTexts) {
    LoadCompiled();
    edict_t* ed = ED_Alloc();
    ED_Float(ed, ED_LookupFieldDef("hits")->ofs) = 1;
    test_vm.globals[GLOBAL_SELF].i = EDICT_TO_PROG(ed);
    static const char door[] = "door";
    Global("label")->i = PR_RegisterEngineString(door);

    PR_ExecuteProgram(static_cast<int>(ED_LookupFunction("run") - test_vm.functions));

    // fib(10) is 55 and sum8 gives 36, so 55 * 1000 + 36. The hits below start at 1 and gain 2 in
    // each of five passes.
    EXPECT_EQ(Global("result")->f, 55036);
    EXPECT_EQ(ED_Float(ed, ED_LookupFieldDef("hits")->ofs), 11);
    EXPECT_EQ(Global("moved")[0].f, 2);
    EXPECT_EQ(Global("moved")[1].f, 4);
    EXPECT_EQ(Global("moved")[2].f, 7);
    EXPECT_STREQ(PR_GetString(Global("label")->i), "open");
    EXPECT_EQ(test_vm.depth, 0);
}
