/*
 * Compiles small client-side programs, loads them into the machine held in cl.cskc and checks how
 * the engine's status bar and intermission drawing call into them. The programs copy their
 * arguments into their own globals, which Value and Text read back afterwards. Lookups by name
 * work on the active machine, so each helper activates it for its own scope, and no machine may
 * stay active once the engine's call is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "core/errors.h"
#include "hud_fixture.h"
#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "support/scratch_dir.h"
#include "ui/intermission.h"
#include "ui/status_bar.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// CSKC_ConsoleCommand returns 0 for a command it does not claim, so the engine goes on to run the
// command itself.
constexpr const char* hud_source = R"(
var float cltime;
var float intermission;
var vector got_size;
var float got_show;
var float hud_calls;
var float scores_calls;
var float seen_intermission;
var string last_command;

func void CSKC_DrawHud(vector size, float showscores) {
    got_size = size;
    got_show = showscores;
    hud_calls = hud_calls + 1;
}

func void CSKC_DrawScores(vector size, float showscores) {
    scores_calls = scores_calls + 1;
    seen_intermission = intermission;
}

func float CSKC_ConsoleCommand(string command) {
    last_command = command;
    return 0;
}
)";

// Calls itself until the machine's stack runs out: a program error.
constexpr const char* failing_source = R"(
func void CSKC_DrawHud(vector size, float showscores) {
    CSKC_DrawHud(size, showscores);
}
)";

// Needs an active machine. The result is an index into the function table, and 0 stands for a
// function the program lacks, as with the two entry points missing from failing_source.
int Function(const char* name) {
    progsfunction_t* f = ED_LookupFunction(name);
    return f ? static_cast<int>(f - cl.cskc.functions) : 0;
}

// Points straight into the program's globals, so writes by the engine are seen by the program and
// the other way round.
kcvalue_t* Global(const char* name) {
    progsdef_t* def = ED_LookupGlobalDef(name);
    return def ? &cl.cskc.globals[def->ofs] : nullptr;
}

struct ScriptHudTest : testing::Test {
    // Loads the client-side program and fills in what binding it would: its entry points and globals.
    void LoadProgram(const char* source) {
        scratch.Write("ux1/csprogs.dat", kit::ProgsFromScript(source));
        hud.StartFiles(scratch.path.string());
        // cl holds the machine, so the reset comes before the load and not after it.
        hud.Reset();
        ActiveKCVM active(&cl.cskc);
        ASSERT_EQ(PR_LoadProgs("csprogs.dat", true, KCVM_CLIENT, {}), 1);
        cl.cskc.entry.CSKC_DrawHud = Function("CSKC_DrawHud");
        cl.cskc.entry.CSKC_DrawScores = Function("CSKC_DrawScores");
        cl.cskc.entry.CSKC_ConsoleCommand = Function("CSKC_ConsoleCommand");
        cl.cskc.extglobals.cltime = Global("cltime");
        cl.cskc.extglobals.intermission = Global("intermission");
    }
    // The name must be a global of the loaded program. The three parts of a vector lie in
    // consecutive globals, so component 0 to 2 picks x, y or z.
    float Value(const char* name, int component = 0) {
        ActiveKCVM active(&cl.cskc);
        return Global(name)[component].f;
    }
    // A string global holds a number that PR_GetString resolves; the text is copied out while the
    // machine is still active.
    std::string Text(const char* name) {
        ActiveKCVM active(&cl.cskc);
        return PR_GetString(Global(name)->i);
    }

    // Declared before hud so that the directory is destroyed after the fixture that reads files
    // from it.
    ScratchDir scratch;
    HudFixture hud;
};

}  // namespace

TEST_F(ScriptHudTest, TheProgramGetsTheScaledScreenAndTheScoreRequest) {
    LoadProgram(hud_source);
    vid.width = 640;
    vid.height = 480;
    Cvar_SetValueQuick(&scr_sbarscale, 2);

    // No engine bar, and the whole window unclipped again after the program, for the console and menus.
    EXPECT_EQ(hud.Hud(), (std::vector<std::string>{"canvas 10", "clip 0 0 640 480"}));
    // The program sees the window divided by the scale: 640 / 2 = 320 and 480 / 2 = 240.
    EXPECT_EQ(Value("got_size", 0), 320);
    EXPECT_EQ(Value("got_size", 1), 240);
    EXPECT_EQ(Value("got_size", 2), 0);
    EXPECT_EQ(Value("got_show"), 0);
    EXPECT_EQ(Value("scores_calls"), 1);

    hud.Run("+showscores\n");
    EXPECT_EQ(Text("last_command"), "+showscores");
    hud.Hud();
    // The program saw the command and returned 0, so the engine's own +showscores took effect too.
    EXPECT_EQ(Value("got_show"), 1);
    EXPECT_EQ(Value("hud_calls"), 2);
    EXPECT_EQ(pr_current_vm, nullptr);
}

TEST_F(ScriptHudTest, TheIntermissionGoesToTheProgramsScores) {
    LoadProgram(hud_source);
    cl.intermission = 1;
    vid.width = 800;
    vid.height = 600;
    EXPECT_EQ(hud.Hud(), (std::vector<std::string>{"canvas 10", "clip 0 0 800 600"}));  // the HUD call still happens
    EXPECT_EQ(Value("seen_intermission"), 0);  // the HUD path leaves the intermission global alone
    EXPECT_EQ(hud.Intermission(), (std::vector<std::string>{"canvas 10", "clip 0 0 800 600"}));
    EXPECT_EQ(Value("seen_intermission"), 1);
    // One call came from the HUD drawing and one from the intermission.
    EXPECT_EQ(Value("scores_calls"), 2);
}

TEST_F(ScriptHudTest, AnErrorInTheProgramIsAHostErrorAndLeavesNoMachineActive) {
    LoadProgram(failing_source);
    // Stays empty if nothing is thrown, and then the comparison below fails.
    std::string error;
    try {
        hud.Hud();
    } catch (const HostError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Program error");
    // The exception skips the normal end of the call, so the machine has to be released on the way
    // out as well.
    EXPECT_EQ(pr_current_vm, nullptr);
}
