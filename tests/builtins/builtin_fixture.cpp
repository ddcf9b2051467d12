/*
 * Sets up a script VM for each test and runs script functions in it. The constructor registers the
 * cvars, starts the core on the scratch directory and binds the builtin tables. Load then compiles
 * a program into the global test_vm, and Call runs one function and returns its console text.
 * Results come back through script globals, so Load must precede Call and the accessors show what
 * the last Call left.
 */
#include "builtin_fixture.h"

#include "builtins/registry.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "kit/script_compiler.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

kcvm_t test_vm;

BuiltinTest::BuiltinTest() {
    Cvar_RegisterVariable(&developer);
    Cvar_RegisterVariable(&pr_checkextension);
    core.StartFiles(dir.path.string());
    PR_InitBuiltins();
}

BuiltinTest::~BuiltinTest() {
    PR_SwitchKCVM(nullptr);
    PR_ReleaseProgs(&test_vm);
}

void BuiltinTest::Load(const std::string& source, kcvmkind_t kind) {
    dir.Write("ux1/progs.dat", kit::ProgsFromScript(source));
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&test_vm);
    const auto table = kind == KCVM_SERVER ? vm_hooks.server_builtins : vm_hooks.client_builtins;
    ASSERT_EQ(PR_LoadProgs("progs.dat", true, kind, table), 1);
    PR_AllocEdicts(&test_vm, 64);
    // Drops what loading printed, so the first Call returns only its own text.
    core.Output();
}

std::string BuiltinTest::Call(const char* function) {
    const progsfunction_t* f = ED_LookupFunction(function);
    if (!f) ADD_FAILURE() << "no function " << function;
    if (f) PR_ExecuteProgram(static_cast<int>(f - test_vm.functions));
    return core.Output();
}

kcvalue_t* BuiltinTest::Global(const char* global) {
    const progsdef_t* def = ED_LookupGlobalDef(global);
    if (!def) ADD_FAILURE() << "no global " << global;
    // A failed lookup still needs somewhere to point; three values leave room for a vector.
    static kcvalue_t none[3];
    return def ? &test_vm.globals[def->ofs] : none;
}

float BuiltinTest::Float(const char* global) {
    return Global(global)->f;
}

std::string BuiltinTest::String(const char* global) {
    return PR_GetString(Global(global)->i);
}
