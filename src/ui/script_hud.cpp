/*
 * Runs the client-side program's entry points for console commands, the HUD and the scores.
 * Callers ask Sbar_ScriptDrawsHud or Sbar_ScriptDrawsScores first, because the two drawing
 * functions do not check their main entry point themselves. Each call makes the program's VM
 * active through a scoped ActiveKCVM, fills in globals and parameters, and executes the entry.
 * After drawing, the clip area is put back to the whole window.
 */
#include "ui/script_hud.h"

#include <cstdio>

#include "client/key_events.h"
#include "core/cmd.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "render/canvas.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "ui/hud_pictures.h"
#include "ui/scoreboard.h"
#include "ui/status_bar.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/progs.h"
#include "vm/vm_strings.h"

namespace {

// Both tests are needed: there may be no program loaded, and an entry of 0 means that the program
// lacks the function.
bool Defines(int32_t entry) {
    return cl.cskc.progs != nullptr && entry != 0;
}

// A null pointer is skipped, so a program need not have every one of these globals.
void SetIfDefined(kcvalue_t* global, double value) {
    if (global) global->f = static_cast<float>(value);
}

void SetCommonGlobals() {
    const kcextglobals_t& g = cl.cskc.extglobals;
    SetIfDefined(g.cltime, realtime);
    SetIfDefined(g.clframetime, host_frametime);
    SetIfDefined(g.player_localentnum, cl.viewentity);
}

// The screen in the script's units, and whether the scores are asked for.
// A clip area the program left set would also hide the console and the menus drawn after it.
void ResetClip() {
    hud_output.SetClip(0, 0, vid.width, vid.height);
}

// Needs the program's VM to be active, since the parameters are written through pr_globals. A
// window of 1280 by 720 at scale 2 is passed as 640 by 360.
void SetDrawArguments() {
    const float s = Sbar_Scale();
    pr_globals[GLOBAL_PARM0 + 0].f = static_cast<float>(vid.width) / s;
    pr_globals[GLOBAL_PARM0 + 1].f = static_cast<float>(vid.height) / s;
    pr_globals[GLOBAL_PARM0 + 2].f = 0;
    pr_globals[GLOBAL_PARM0 + 3].f = static_cast<float>(scoreboardshown);
}

}  // namespace

int Sbar_CskcCommand() {
    if (!Defines(cl.cskc.entry.CSKC_ConsoleCommand)) return 0;
    if (pr_current_vm) Sys_Error("PR_SwitchKCVM: A kcvm was already active");
    ActiveKCVM active(&cl.cskc);
    char* word = PR_GetTempString();
    // The word is copied into a temporary string, cut to its size if needed, and the program
    // receives it as a registered string index, not as a pointer.
    std::snprintf(word, PR_TEMPSTRING_SIZE, "%s", Cmd_Argc() > 0 ? Cmd_Arg(0) : "");
    pr_globals[GLOBAL_PARM0].i = PR_RegisterEngineString(word);
    PR_ExecuteProgram(cl.cskc.entry.CSKC_ConsoleCommand);
    // The result is read while the VM is still active; it stays so until the function returns.
    return FloatToInt<int>(pr_globals[GLOBAL_RETURN].f);
}

bool Sbar_ScriptDrawsHud() {
    return Defines(cl.cskc.entry.CSKC_DrawHud) && !pr_current_vm;
}

bool Sbar_ScriptDrawsScores() {
    return Defines(cl.cskc.entry.CSKC_DrawScores) && !pr_current_vm;
}

void Sbar_DrawScriptHud() {
    hud_output.SetCanvas(CANVAS_SCRIPT);
    {
        ActiveKCVM active(&cl.cskc);
        SetIfDefined(cl.cskc.extglobals.frametime, host_frametime);
        SetCommonGlobals();
        SetIfDefined(cl.cskc.extglobals.time, cl.time);
        // Brings fragorder up to date before the program runs.
        Sbar_SortFrags();
        SetDrawArguments();
        PR_ExecuteProgram(cl.cskc.entry.CSKC_DrawHud);
        if (Defines(cl.cskc.entry.CSKC_DrawScores)) {
            if (key_dest != KEYDEST_MENU) {
                // The parameters are set again because the first run may have overwritten them.
                SetDrawArguments();
                PR_ExecuteProgram(cl.cskc.entry.CSKC_DrawScores);
            }
            ResetClip();
            // A program with its own score entry replaces the built-in ranking altogether, even
            // when an open menu kept that entry from running.
            return;
        }
    }
    // The inner block has ended here, so the VM is no longer active while the built-in ranking is
    // drawn.
    ResetClip();
    if ((scoreboardshown || cl.stats[STAT_HEALTH] <= 0) && cl.gametype == 1) {
        hud_output.SetCanvas(CANVAS_STATUSBAR);
        Sbar_DrawDeathmatchRanking();
    }
}

void Sbar_DrawScriptIntermission() {
    hud_output.SetCanvas(CANVAS_SCRIPT);
    ActiveKCVM active(&cl.cskc);
    const kcextglobals_t& g = cl.cskc.extglobals;
    SetCommonGlobals();
    SetIfDefined(g.intermission, cl.intermission);
    SetIfDefined(g.intermission_time, cl.intermissiontime);
    SetIfDefined(g.time, cl.time);
    SetIfDefined(g.frametime, host_frametime);
    Sbar_SortFrags();
    SetDrawArguments();
    PR_ExecuteProgram(cl.cskc.entry.CSKC_DrawScores);
    ResetClip();
}
