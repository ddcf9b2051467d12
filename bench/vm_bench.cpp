// The interpreter on three small programs: recursive calls, a float loop, and a loop over entity fields.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/tokens.h"
#include "core/zone.h"
#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// Compiled once by LoadOnce and run on every VM here. Both loops count to 1,000,000 in a float,
// which holds whole numbers exactly up to 16,777,216, so adding 1 never stalls short of the bound.
constexpr const char* source = R"(
field float counter;
field float step;

func float fib(float n) {
    if (n < 2) return n;
    return fib(n - 1) + fib(n - 2);
}

func float floatloop() {
    var float i = 0;
    var float x = 0;
    while (i < 1000000) {
        x = x * 0.5 + i;
        i = i + 1;
    }
    return x;
}

func float fieldloop() {
    var float i = 0;
    while (i < 1000000) {
        self.counter = self.counter + self.step;
        i = i + 1;
    }
    return self.counter;
}
)";

kcvm_t bench_vm;

// Each VM benchmark calls this first, so any of them can run alone or in any order; the static
// flag turns later calls into no-ops. It sets up the engine's memory and command layers, puts the
// compiled script on disk as bench.dat and leaves bench_vm current, with one edict as self. The
// hunk's memory stays allocated until the program ends.
void LoadOnce() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    constexpr int memory_size = 64 << 20;
    void* memory = std::malloc(memory_size);
    Hunk_Init(memory, memory_size);
    Cache_Init();
    // The zone takes 16 MiB out of the 64 MiB hunk, so the hunk must exist first.
    Z_ClearZone(Hunk_Alloc(16 << 20, "zone"), 16 << 20);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();

    const kit::ScriptSource sources[] = {{"bench.hvs", source}};
    const kit::CompileResult compiled = kit::CompileScripts(sources);
    if (!compiled.ok) std::abort();
    static const std::string basedir = (std::filesystem::temp_directory_path() / "halvern_vm_bench").string();
    std::filesystem::create_directories(basedir + "/ux1");
    const kit::Bytes bytes = kit::WriteProgs(compiled.image);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before PR_LoadProgs reads it.
    std::ofstream(basedir + "/ux1/bench.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const char* argv[] = {"vm_bench", "-basedir", basedir.c_str()};
    COM_InitCommandLine(3, argv);
    COM_InitFilesystem();
    PR_SwitchKCVM(&bench_vm);
    if (!PR_LoadProgs("bench.dat", true, KCVM_SERVER, {})) std::abort();
    PR_AllocEdicts(&bench_vm, 256);
    edict_t* ed = ED_Alloc();
    ED_Float(ed, ED_LookupFieldDef("step")->ofs) = 0.25f;
    // fieldloop reads self without setting it, so self must point at the edict before the first
    // run. With step at 0.25, one run from zero brings counter to 250,000.
    bench_vm.globals[GLOBAL_SELF].i = EDICT_TO_PROG(ed);
}

// An index into bench_vm's function table, found by pointer subtraction. It holds only while
// bench_vm is the current VM, so benchmarks that switch to another must switch back.
int Function(const char* name) {
    return static_cast<int>(ED_LookupFunction(name) - bench_vm.functions);
}

void BM_Fib32(benchmark::State& state) {
    LoadOnce();
    const int fib = Function("fib");
    for (auto _ : state) {
        // Set again for each run, because the recursive calls pass arguments of their own. One run
        // makes 7,049,155 calls and returns 2,178,309.
        bench_vm.globals[GLOBAL_PARM0].f = 32;
        PR_ExecuteProgram(fib);
        benchmark::DoNotOptimize(bench_vm.globals[GLOBAL_RETURN].f);
    }
}
BENCHMARK(BM_Fib32)->Unit(benchmark::kMillisecond);

void BM_FloatLoop(benchmark::State& state) {
    LoadOnce();
    const int loop = Function("floatloop");
    for (auto _ : state) PR_ExecuteProgram(loop);
}
BENCHMARK(BM_FloatLoop)->Unit(benchmark::kMillisecond);

void BM_EntityFieldLoop(benchmark::State& state) {
    LoadOnce();
    const int loop = Function("fieldloop");
    for (auto _ : state) PR_ExecuteProgram(loop);
}
BENCHMARK(BM_EntityFieldLoop)->Unit(benchmark::kMillisecond);

// Entity text of `count` blocks parsed into edicts, as a level spawns them; the time per entity should not grow
// with the count.
void BM_SpawnFromText(benchmark::State& state) {
    LoadOnce();
    const int count = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "{\n\"classname\" \"thing\"\n\"origin\" \"" + std::to_string(i) + " 16 -8\"\n\"targetname\" \"t" +
                std::to_string(i) + "\"\n\"message\" \"a line\\nanother\"\n\"counter\" \"3\"\n}\n";
    static kcvm_t spawn_vm;
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&spawn_vm);
    for (auto _ : state) {
        state.PauseTiming();
        // Taken before the progs and edicts are loaded, so that freeing down to it drops both.
        // Each iteration then starts from the same hunk level instead of using up more of it.
        const int mark = Hunk_LowMark();
        PR_LoadProgs("bench.dat", true, KCVM_SERVER, {});
        // Every block takes one edict, which leaves one slot over: 16,001 for 16,000 blocks.
        PR_AllocEdicts(&spawn_vm, count + 1);
        state.ResumeTiming();
        // COM_ParseToken consumes a block's opening brace and ED_ParseEdict carries on from there,
        // returning where the next block starts. The loop ends when no token is left.
        const char* data = text.c_str();
        while ((data = COM_ParseToken(data)) != nullptr) data = ED_ParseEdict(data, ED_Alloc());
        state.PauseTiming();
        // Released while its hunk memory is still in place; only then is the hunk cut back.
        PR_ReleaseProgs(&spawn_vm);
        Hunk_FreeToLowMark(mark);
        state.ResumeTiming();
    }
    // Makes bench_vm current again for whichever benchmark runs next.
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&bench_vm);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpawnFromText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// What a builtin returning built text pays: a temp buffer registered as an engine string, with `range` engine
// strings already in the table.
void BM_TempStringResult(benchmark::State& state) {
    LoadOnce();
    static kcvm_t strings_vm;
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&strings_vm);
    const int mark = Hunk_LowMark();
    PR_LoadProgs("bench.dat", true, KCVM_SERVER, {});
    // Fills the string table before timing starts, so comparing 10 with 10,000 shows whether
    // registering slows as the table grows.
    for (int i = 0; i < state.range(0); ++i) ED_AllocLevelString("level text");
    for (auto _ : state) {
        char* text = PR_GetTempString();
        text[0] = 'x';
        text[1] = 0;
        benchmark::DoNotOptimize(PR_RegisterEngineString(text));
    }
    PR_ReleaseProgs(&strings_vm);
    Hunk_FreeToLowMark(mark);
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(&bench_vm);
}
BENCHMARK(BM_TempStringResult)->Arg(10)->Arg(10000);

// The same three programs in Lua 5.4, the yardstick the interpreter is held to.
constexpr const char* lua_source = R"(
function fib(n)
    if n < 2 then return n end
    return fib(n - 1) + fib(n - 2)
end

function floatloop()
    local i, x = 0.0, 0.0
    while i < 1000000 do
        x = x * 0.5 + i
        i = i + 1
    end
    return x
end

local entity = {counter = 0.0, step = 0.25}
function fieldloop()
    local i = 0.0
    while i < 1000000 do
        entity.counter = entity.counter + entity.step
        i = i + 1
    end
    return entity.counter
end
)";

lua_State* LuaState() {
    // Built on first use and shared by the Lua benchmarks, so entity.counter carries over from run
    // to run, as the edict's field does.
    static lua_State* lua = [] {
        lua_State* l = luaL_newstate();
        luaL_openlibs(l);
        if (luaL_dostring(l, lua_source) != LUA_OK) std::abort();
        return l;
    }();
    return lua;
}

// A negative argument means the function takes none: fib gets 32, the loops pass -1.
void RunLua(benchmark::State& state, const char* function, double argument) {
    lua_State* lua = LuaState();
    for (auto _ : state) {
        // Fetched for every run, since lua_call removes the function and its arguments from the
        // stack.
        lua_getglobal(lua, function);
        int arguments = 0;
        if (argument >= 0) {
            // Pushed as a float, so fib does float arithmetic in Lua as it does in the script.
            lua_pushnumber(lua, argument);
            arguments = 1;
        }
        lua_call(lua, arguments, 1);
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        // Removes the single result; otherwise the stack would grow by one value per iteration.
        lua_pop(lua, 1);
    }
}

void BM_Lua_Fib32(benchmark::State& state) {
    RunLua(state, "fib", 32);
}
BENCHMARK(BM_Lua_Fib32)->Unit(benchmark::kMillisecond);
void BM_Lua_FloatLoop(benchmark::State& state) {
    RunLua(state, "floatloop", -1);
}
BENCHMARK(BM_Lua_FloatLoop)->Unit(benchmark::kMillisecond);
void BM_Lua_EntityFieldLoop(benchmark::State& state) {
    RunLua(state, "fieldloop", -1);
}
BENCHMARK(BM_Lua_EntityFieldLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
