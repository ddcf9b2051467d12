/*
 * Opens and closes the client's link to a server and carries it through sign-on, with the link
 * kept in cls and the current map in cl. CL_EstablishConnection runs CL_Disconnect before it
 * connects, and CL_SignonReply then answers according to cls.signon. Answers are queued in
 * cls.message, while the goodbye is sent at once. The start-up demo loop is driven by
 * cls.nextdemo, where -1 means that the loop is off.
 */
#include "client/connection.h"

#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "audio/sound.h"
#include "client/console_line.h"
#include "client/demo_playback.h"
#include "client/demo_recording.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "client/local_server.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/info_string.h"
#include "core/message.h"
#include "core/protocol.h"
#include "core/strings.h"
#include "effects/effect_sets.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "models/model_table.h"
#include "net/net.h"
#include "scene/client_state.h"
#include "server/level_spawn.h"
#include "vm/kcvm.h"

cvar_t cl_name = {"_cl_name", "player", CVAR_ARCHIVE};
cvar_t cl_color = {"_cl_color", "0", CVAR_ARCHIVE};
cvar_t cl_startdemos = {"cl_startdemos", "1", CVAR_ARCHIVE};

namespace {

void SendStringCommand(const char* text) {
    MSG_WriteByte(&cls.message, CLC_STRINGCMD);
    MSG_WriteString(&cls.message, text);
}

// The goodbye is one unreliable byte: the server drops a silent client anyway.
void SendGoodbye() {
    Con_DPrintf("Sending clc_disconnect\n");
    // Whatever was still queued is dropped, so the goodbye travels alone; the second clear keeps
    // it out of the next connection's messages.
    SZ_Clear(&cls.message);
    MSG_WriteByte(&cls.message, clc_disconnect);
    NET_SendUnreliableMessage(cls.connection, &cls.message);
    SZ_Clear(&cls.message);
    NET_Close(cls.connection);
}

// The scripted effect types go with the map, and so does every index that names one.
void ReleaseEffectTypes() {
    PSys_ClearTypes();
    for (int i = 0; i < mod_numknown; ++i) {
        mod_table[i].traileffectnum = -1;
        mod_table[i].emiteffectnum = -1;
    }
}

// Fits the callback that Info_Enumerate takes; CL_SendSetinfo does the filtering of keys.
void SetinfoPair(const char* key, const char* value) {
    CL_SendSetinfo(key, value);
}

}  // namespace

void CL_InitConnection() {
    Cvar_RegisterVariable(&cl_name);
    Cvar_RegisterVariable(&cl_color);
    Cvar_RegisterVariable(&cl_startdemos);
}

void CL_ClearState() {
    if (!CL_LocalServerActive()) Host_ClearMapMemory();
    PR_ReleaseProgs(&cl.cskc);
    CL_ClearMapRecords(max_edicts.value);
    // The sets are reloaded by the map's own start, not by this clearing.
    Cvar_SetCallback(&r_particledesc, nullptr);
    CL_ClearTrailStates();
    ReleaseEffectTypes();
}

void CL_Disconnect() {
    if (key_dest == KEYDEST_MESSAGE) {
        key_dest = KEYDEST_GAME;
        Key_ClearChat();
    }
    S_StopAllSounds();
    BGM_Stop();

    if (cls.playingdemo) {
        CL_StopPlayback();
    } else if (cls.state == CONNSTATE_CONNECTED) {
        CL_StopRecording();
        if (cls.connection) SendGoodbye();
        // The state changes before the local server shuts down, so a nested CL_Disconnect would
        // find nothing connected and send no second goodbye.
        cls.state = CONNSTATE_DISCONNECTED;
        if (CL_LocalServerActive()) Host_ShutdownServer(false);
    }

    // These resets run on every path, even when nothing was connected, so the next connection or
    // demo starts from sign-on stage 0 without a world model.
    cls.demopauseflag = 0;
    cls.timedemo = 0;
    cls.playingdemo = 0;
    cls.signon = 0;
    cls.connection = nullptr;
    cl.intermission = 0;
    cl.worldmodel = nullptr;
    cl.sendprespawn = 0;
}

void CL_Disconnect_f() {
    CL_Disconnect();
    // CL_Disconnect shuts the local server down only if the client was connected to something;
    // this covers a server still running after a demo or without a connected client.
    if (CL_LocalServerActive()) Host_ShutdownServer(false);
}

void CL_EstablishConnection(const char* host) {
    if (cls.state == CONNSTATE_DEDICATED || cls.playingdemo) return;
    CL_Disconnect();
    char reason[32] = "";
    cls.connection = NET_Connect(host, reason);
    if (!cls.connection) {
        // The menu that started the connect shows why it failed when it reopens.
        client_hooks.ConnectFailed(reason);
        // Must not return: the lines below mark the client as connected without looking at the
        // pointer again.
        Host_Error("CL_Connect: connect failed\n");
    }
    Con_DPrintf("CL_EstablishConnection: connected to %s\n", host);
    cls.nextdemo = -1;
    cls.state = CONNSTATE_CONNECTED;
    cls.signon = 0;
    MSG_WriteByte(&cls.message, CLC_NOP);
}

void CL_SignonReply() {
    Con_DPrintf("CL_SignonReply: %i\n", cls.signon);
    char text[2100];
    switch (cls.signon) {
        case 1:
            std::snprintf(text, sizeof text, "name \"%s\"\n", cl_name.string);
            SendStringCommand(text);
            // Only a flag is raised here; the prespawn request itself is not queued by this
            // function.
            cl.sendprespawn = 1;
            break;
        case 2:
            // The user info goes only to a server that supplied a server info string, and it is
            // queued ahead of "spawn" so that it arrives first.
            if (cl.serverinfo[0]) Info_Enumerate(cls.userinfo, SetinfoPair);
            std::snprintf(text, sizeof text, "spawn %s", cls.spawnparms);
            SendStringCommand(text);
            break;
        case 3:
            SendStringCommand("begin");
            Con_DPrintf("%4.1f megabyte data cache\n", (Hunk_HighEnd() - Hunk_LowEnd()) / (1024.0 * 1024.0));
            break;
        case 4:
            loading_plaque_shown = false;
            Con_ClearNotify();
            break;
        default: break;
    }
}

void CL_SendSetinfo(const char* key, const char* value) {
    if (key[0] == '*' || std::strcmp(key, "name") == 0) return;
    // Room for a key and a value of 8192 characters each, plus the 14 fixed characters and the
    // terminator.
    char text[8192 * 2 + 32];
    std::snprintf(text, sizeof text, "setinfo \"%s\" \"%s\"\n", key, value);
    SendStringCommand(text);
}

void CL_NextDemo() {
    if (cls.nextdemo == -1) return;
    // Past the last entry the loop wraps: with two demos listed, index 2 is empty and entry 0
    // plays again. An empty entry 0 means there is no list, which ends the loop.
    if (cls.nextdemo >= MAX_DEMOS || !cls.demolist[cls.nextdemo][0]) {
        cls.nextdemo = 0;
        if (!cls.demolist[0][0]) {
            Con_Printf("No demos listed with startdemos\n");
            cls.nextdemo = -1;
            CL_Disconnect();
            return;
        }
    }
    client_hooks.ShowLoadingPlaque();
    char text[64];
    std::snprintf(text, sizeof text, "playdemo %s\n", cls.demolist[cls.nextdemo]);
    Cbuf_InsertText(text);
    // Advanced before the demo has run, so the next call moves on to the following entry whatever
    // became of this one.
    cls.nextdemo++;
}

void CL_SetSpawnParms(int first) {
    cls.spawnparms[0] = 0;
    for (int i = first; i < Cmd_Argc(); ++i) {
        // Each argument is appended at the current end, and text that does not fit is cut. For
        // "map start coop 2" with first = 2 the result is "coop 2 ".
        const size_t used = std::strlen(cls.spawnparms);
        std::snprintf(cls.spawnparms + used, sizeof cls.spawnparms - used, "%s ", Cmd_Arg(i));
    }
}

void CL_LeaveForNewMap() {
    cls.nextdemo = -1;
    CL_Disconnect();
}

bool CL_PrintCurrentMap() {
    if (cls.state != CONNSTATE_CONNECTED) return false;
    Con_Printf("Current map: %s ( %s )\n", cl.levelname, cl.mapname);
    return true;
}
