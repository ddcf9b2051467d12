// The client's place in the host: its hooks into the layers below, the loading plaque, and the commands that
// join games (`connect`, `reconnect`).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "builtins/client_program.h"
#include "client/buttons.h"
#include "client/client_commands.h"
#include "client/connection.h"
#include "client/frame.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "client/mouse.h"
#include "client/view.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/hooks.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "host/host.h"
#include "models/model.h"
#include "models/visibility.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "scene/camera.h"
#include "scene/centre_text.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "server/hooks.h"
#include "server/physics.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"

namespace {

bool Connected() {
    return cls.state == CONNSTATE_CONNECTED;
}

// A demo's pause is the client's own: the server never hears of it.
bool ToggleDemoPause() {
    if (!cls.playingdemo) return false;
    cls.demopauseflag = !cls.demopauseflag;
    cl.paused = !cl.paused;
    return true;
}

void ForwardToServer() {
    if (!Connected()) {
        Con_Printf("Can't \"%s\", not connected\n", Cmd_Arg(0));
        return;
    }
    if (cls.playingdemo) return;
    MSG_WriteByte(&cls.message, CLC_STRINGCMD);
    MSG_WriteString(&cls.message, Cmd_ForwardText());
}

// What the level's end leaves of the client's map: the client-side program, the statistics' texts and the
// statics, and the sign-on.
void ClearClientMapMemory() {
    PR_ReleaseProgs(&cl.cskc);
    for (char*& text : cl.statstrings) {
        std::free(text);
        text = nullptr;
    }
    std::free(cl.staticentities);
    std::memset(&cl, 0, sizeof cl);
    cls.signon = 0;
}

int NetworkEntityCount() {
    return cl.entities ? cl.numentities : 0;
}

bool NetworkEntity(int number, networkentity_t* out) {
    if (!cl.entities || number < 0 || number >= cl.numentities || !cl.entities[number].model) return false;
    const cliententity_t& entity = cl.entities[number];
    *out = {entity.model, entity.state.solid_size, entity.origin, entity.angles, entity.skin};
    return true;
}

void Host_Reconnect_f() {
    if (cls.playingdemo) return;
    SCR_ShowLoadingPlaque();
    cls.signon = 0;
}

void Host_Connect_f() {
    cls.nextdemo = -1;
    if (cls.playingdemo) CL_Disconnect();
    char name[64];
    std::snprintf(name, sizeof name, "%s", Cmd_Argc() > 1 ? Cmd_Arg(1) : "");
    CL_EstablishConnection(name);
    Host_Reconnect_f();
}

}  // namespace

void SCR_ShowLoadingPlaque() {
    S_StopAllSounds();
    if (cls.state != CONNSTATE_CONNECTED || cls.signon != 4) return;
    scr_centerprint.remaining = 0;
    Con_ClearNotify();
    scr_con_current = 0;
    scr_drawloading = true;
    SCR_UpdateScreen();
    scr_drawloading = false;
    SCR_SetScreenEnabled(false);
}

void Host_InitClient() {
    client_hooks.Connected = Connected;
    client_hooks.PlayingDemo = [] { return cls.playingdemo != 0; };
    client_hooks.ShowLoadingPlaque = SCR_ShowLoadingPlaque;
    client_hooks.CenterPrint = SCR_SetCenterPrint;
    core_hooks.ForwardToServer = ForwardToServer;
    core_hooks.SignedOn = [] { return cls.signon == 4; };
    server_hooks.LocalClientConnected = Connected;
    server_hooks.ToggleDemoPause = ToggleDemoPause;
    server_hooks.DisconnectLocalClient = CL_Disconnect;
    server_hooks.ClearClientMapMemory = ClearClientMapMemory;
    server_hooks.NetworkEntityCount = NetworkEntityCount;
    server_hooks.NetworkEntity = NetworkEntity;
    cls.state = host_dedicated ? CONNSTATE_DEDICATED : CONNSTATE_DISCONNECTED;
    Cmd_AddCommand("connect", Host_Connect_f);
    Cmd_AddCommand("reconnect", Host_Reconnect_f);
    if (!host_dedicated) CL_Init();
}

void Host_ClientGatherInput() {
    // The sign-on asked for the client-side program: once it is loaded the server is told that the client is
    // ready for the level.
    if (cl.sendprespawn) {
        CL_LoadClientProgs();
        cl.sendprespawn = 0;
        MSG_WriteByte(&cls.message, CLC_STRINGCMD);
        MSG_WriteString(&cls.message, "prespawn");
        vid.recalc_refdef = true;
    }
    if (cls.signon == 4) {
        if (CL_TurnByKeys(cl.viewangles, host_frametime)) V_HaltPitchDrift();
        IN_Move(cl.pendingmove);
    }
    cl.pendingmove.timelength = static_cast<float>(cl.time - cl.pendingmove.time);
}

void Host_ClientSendMove() {
    CL_SendCmd();
}

void Host_ClientReadFromServer() {
    if (cls.state == CONNSTATE_CONNECTED) CL_ReadFromServer();
}

// The client-side program moves its own entities with the server's physics, once a frame.
void Host_ClientRunProgramPhysics() {
    if (!cl.cskc.progs) return;
    ActiveKCVM active(&cl.cskc);
    pr_globals[GLOBAL_FRAMETIME].f = static_cast<float>(host_frametime);
    SV_Physics();
}

// Until the client follows a game there is no listener: zero vectors and no leaf. The view entity is handed on
// every frame, so the player's own sounds stay at the listener and menu sounds take the player's channels.
void Host_ClientUpdateAudio() {
    sound_viewentity = cl.viewentity;
    if (cls.signon != 4 || !cl.worldmodel) {
        S_Update(vec3_origin, vec3_origin, vec3_origin, vec3_origin, nullptr);
        return;
    }
    const bspleaf_t* leaf = Mod_PointInLeaf(r_camera.vieworg, cl.worldmodel);
    S_Update(r_camera.vieworg, r_camera.forward, r_camera.right, r_camera.up, leaf ? leaf->ambient_level : nullptr);
    CL_DecayDynamicLights();
}

void Host_ClientAfterError() {
    CL_Disconnect();
    cls.nextdemo = -1;
    cl.intermission = 0;
}

void Host_ClientEndGame() {
    if (cls.nextdemo != -1 && !cls.timedemo)
        CL_NextDemo();
    else
        CL_Disconnect();
}

void Host_ClientAwaitNewMap() {
    client_hooks.ActivateMouse();
    key_dest = KEYDEST_GAME;
    SCR_ShowLoadingPlaque();
}
