// The demo loop's commands (startdemos, demos, stopdemo) and the modeller's view of a model on the map's view
// entity (viewmodel, viewframe, viewnext, viewprev).
#include <cstdio>
#include <cstring>

#include "client/connection.h"
#include "client/demo_playback.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/strings.h"
#include "host/host.h"
#include "models/alias_model.h"
#include "models/model.h"
#include "models/model_table.h"
#include "scene/client_state.h"
#include "server/level_spawn.h"
#include "server/precache.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// Fills the demo list, then starts the loop unless something else has the client busy; a nextdemo
// of -1 means that no loop is running.
void Host_Startdemos_f() {
    if (host_dedicated) return;
    // Argument 0 is the command itself: `startdemos a b c` gives a count of 3 and puts arguments 1
    // to 3 into slots 0 to 2.
    int count = Cmd_Argc() - 1;
    if (count > MAX_DEMOS) {
        Con_Printf("Max %i demos in demoloop\n", MAX_DEMOS);
        count = MAX_DEMOS;
    }
    Con_Printf("%i demo(s) in loop\n", count);
    for (int i = 0; i < count; ++i) std::snprintf(cls.demolist[i], sizeof cls.demolist[i], "%s", Cmd_Arg(i + 1));
    // The new list is kept for a later `demos`, but a running server, a loop already switched off
    // or a demo being played keeps it from starting now.
    if (sv.active || cls.nextdemo == -1 || cls.playingdemo) {
        cls.nextdemo = -1;
        return;
    }
    cls.nextdemo = 0;
    if (!ombrmode && cl_startdemos.value == 0) {
        cls.nextdemo = -1;
        Cbuf_InsertText("menu_main\n");
        return;
    }
    CL_NextDemo();
}

void Host_Demos_f() {
    if (host_dedicated) return;
    // A loop that was off starts at entry 1; one that is still on keeps its position.
    if (cls.nextdemo == -1) cls.nextdemo = 1;
    CL_Disconnect();
    Host_ShutdownServer(false);
    CL_NextDemo();
}

void Host_Stopdemo_f() {
    if (!cls.playingdemo) return;
    CL_StopPlayback();
    CL_Disconnect();
}

// The map's "viewthing", else its "info_player_start"; none prints so.
edict_t* Host_FindViewthing() {
    ActiveKCVM active(&sv.kcvm);
    // The whole map is searched for the first name before the second is tried, so a "viewthing"
    // wins even over a player start with a lower edict number.
    for (const char* classname : {"viewthing", "info_player_start"}) {
        for (int i = 0; i < sv.kcvm.num_edicts; ++i) {
            edict_t* ed = EDICT_NUM(i);
            if (std::strcmp(PR_GetString(ED_Int(ed, FIELD_CLASSNAME)), classname) == 0) return ed;
        }
    }
    Con_Printf("No viewthing on map\n");
    return nullptr;
}

void Host_Viewmodel_f() {
    edict_t* ent = Host_FindViewthing();
    if (!ent) return;
    // Stays null when no name is given, which sets the entity's model index and model to 0 instead
    // of reporting an error.
    model_t* model = nullptr;
    if (Cmd_Arg(1)[0]) {
        model = Mod_LoadModel(Mod_FindName(Cmd_Arg(1)), false);
        if (!model) {
            Con_Printf("Can't load %s\n", Cmd_Arg(1));
            return;
        }
    }
    ActiveKCVM active(&sv.kcvm);
    // The list keeps the model record's own name, never the command's argument.
    const int index = model ? SV_AddModelPrecache(model->name) : 0;
    ED_Float(ent, FIELD_MODELINDEX) = static_cast<float>(index);
    ED_Int(ent, FIELD_MODEL) = index ? PR_RegisterEngineString(sv.model_precache[index]) : 0;
    // The old frame number belonged to the previous model, and the new one may have fewer frames.
    ED_Float(ent, FIELD_FRAME) = 0;
}

// The view entity and the model the client has for it.
model_t* ViewthingModel(edict_t** ent) {
    if (!(*ent = Host_FindViewthing())) return nullptr;
    const int index = static_cast<int>(ED_Float(*ent, FIELD_MODELINDEX));
    // Index 0 stands for no model, and the upper bound keeps a value set by the game from reading
    // past the table. The entry itself can still be null, so callers test the result.
    return index > 0 && index < MAX_MODELS ? cl.modelprecache[index] : nullptr;
}

// Limits the upper end only: with 10 frames, a request for 12 stores 9. Stepping past the end with
// viewnext therefore stays on the last frame instead of wrapping round.
void SetViewFrame(edict_t* ent, const model_t* model, float frame) {
    const float last = static_cast<float>(model->framecount - 1);
    ED_Float(ent, FIELD_FRAME) = frame > last ? last : frame;
}

void PrintFrameName(edict_t* ent, model_t* model) {
    if (model->modeltype != MODEL_ALIAS) return;
    auto* header = static_cast<aliasheader_t*>(Mod_Extradata(model));
    const int frame = static_cast<int>(ED_Float(ent, FIELD_FRAME));
    // Only a frame the model has is named.
    if (!header || frame < 0 || frame >= header->numframes) return;
    // One byte longer than the stored name: a name that fills all 16 bytes has no terminator of
    // its own, and the zeroed last byte supplies it.
    char name[17] = {};
    std::memcpy(name, AliasData<aliasframe_t>(header, header->frames)[frame].name, 16);
    Con_Printf("frame %i: %s\n", frame, name);
}

void Host_Viewframe_f() {
    edict_t* ent;
    if (model_t* model = ViewthingModel(&ent)) SetViewFrame(ent, model, static_cast<float>(COM_ParseInt(Cmd_Arg(1))));
}

void Host_Viewnext_f() {
    edict_t* ent;
    model_t* model = ViewthingModel(&ent);
    if (!model) return;
    SetViewFrame(ent, model, ED_Float(ent, FIELD_FRAME) + 1);
    PrintFrameName(ent, model);
}

void Host_Viewprev_f() {
    edict_t* ent;
    model_t* model = ViewthingModel(&ent);
    if (!model) return;
    const float frame = ED_Float(ent, FIELD_FRAME) - 1;
    // Stepping back from frame 0 stays at 0.
    ED_Float(ent, FIELD_FRAME) = frame < 0 ? 0 : frame;
    PrintFrameName(ent, model);
}

}  // namespace

void Host_InitDemoCommands() {
    Cmd_AddCommand("startdemos", Host_Startdemos_f);
    Cmd_AddCommand("demos", Host_Demos_f);
    Cmd_AddCommand("stopdemo", Host_Stopdemo_f);
    Cmd_AddCommand("viewmodel", Host_Viewmodel_f);
    Cmd_AddCommand("viewframe", Host_Viewframe_f);
    Cmd_AddCommand("viewnext", Host_Viewnext_f);
    Cmd_AddCommand("viewprev", Host_Viewprev_f);
}
