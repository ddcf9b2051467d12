/*
 * Gives the local console four ways to look into the running level: dump all edicts, show or
 * change one, count them by kind, or print the profile. Each handler passes its work to
 * OnServerProgram, which drops it silently when no level is active, so a body may rely on sv.kcvm
 * being loaded.
 */
#include "server/edict_commands.h"

#include "core/cmd.h"
#include "core/console.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/value_text.h"

namespace {

// Runs `body` with the server's program active, and only while a level runs.
template <typename Body>
void OnServerProgram(Body body) {
    if (!sv.active) return;
    ActiveKCVM active(&sv.kcvm);
    body();
}

void ShowOrSetField(int number, edict_t* ed) {
    const char* name = Cmd_Arg(2);
    progsdef_t* def = ED_LookupFieldDef(name);
    if (!def) {
        Con_Printf("Field %s not defined\n", name);
        return;
    }
    // The count includes the command's own name: `edict 5 health 100` has four arguments and sets
    // the field, `edict 5 health` has three and prints it.
    if (Cmd_Argc() > 3) {
        ED_ParseKeyValue(ED_Fields(ed), def, Cmd_Arg(3), false);
        return;
    }
    // The type word also carries a save flag, which must go before the type can choose how the
    // value is printed.
    const int type = def->type & ~DEF_SAVEGLOBAL;
    Con_Printf("Edict %u.%s==%s\n", static_cast<unsigned>(number), name,
               PR_ValueToSaveText(type, &ED_Fields(ed)[def->ofs]));
}

}  // namespace

void SV_InitEdictCommands() {
    Cmd_AddCommand("edict", ED_ShowOne_f, CMDSRC_LOCAL);
    Cmd_AddCommand("edicts", ED_ListAll_f, CMDSRC_LOCAL);
    Cmd_AddCommand("edictcount", ED_CountStats_f, CMDSRC_LOCAL);
    Cmd_AddCommand("profile", PR_ProfileReport_f, CMDSRC_LOCAL);
}

void ED_ListAll_f() {
    OnServerProgram([] {
        Con_Printf("%i entities\n", sv.kcvm.num_edicts);
        for (int i = 0; i < sv.kcvm.num_edicts; ++i) ED_DumpToConsole(EDICT_NUM(i));
    });
}

void ED_ShowOne_f() {
    OnServerProgram([] {
        const int number = COM_ParseInt(Cmd_Arg(1));
        // The number is typed by hand, so it is checked before EDICT_NUM turns it into a pointer.
        if (number < 0 || number >= sv.kcvm.num_edicts) {
            Con_Printf("Bad edict number\n");
            return;
        }
        edict_t* ed = EDICT_NUM(number);
        // With more than one client slot, further arguments are ignored, so fields can be changed
        // this way only in a single-player game.
        if (Cmd_Argc() == 2 || svs.maxclients > 1)
            ED_DumpToConsole(ed);
        else
            ShowOrSetField(number, ed);
    });
}

void ED_CountStats_f() {
    OnServerProgram([] {
        int active = 0, view = 0, touch = 0, step = 0;
        for (int i = 0; i < sv.kcvm.num_edicts; ++i) {
            edict_t* ed = EDICT_NUM(i);
            // Free slots still count in num_edicts, so `active` may be lower; one edict can add to
            // several of the other totals.
            if (ed->free) continue;
            ++active;
            if (ED_Int(ed, FIELD_MODEL) != 0) ++view;
            if (ED_Float(ed, FIELD_SOLID) != 0) ++touch;
            if (ED_Float(ed, FIELD_MOVETYPE) == 4) ++step;
        }
        Con_Printf("num_edicts:%3i\n", sv.kcvm.num_edicts);
        Con_Printf("active    :%3i\n", active);
        Con_Printf("view      :%3i\n", view);
        Con_Printf("touch     :%3i\n", touch);
        Con_Printf("step      :%3i\n", step);
    });
}

void PR_ProfileReport_f() {
    OnServerProgram([] { PR_PrintProfile(); });
}
