#include "client/frame.h"

#include <span>

#include "client/beams.h"
#include "client/connection.h"
#include "client/demo_playback.h"
#include "client/demo_recording.h"
#include "client/interpolation.h"
#include "client/move.h"
#include "client/server_messages.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "net/net.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"

namespace {

constexpr int MAX_VISEDICTS_SOFT = 256;
constexpr int MAX_TEMPENTITIES_SOFT = 64;
constexpr int MAX_BEAMS_SOFT = 24;
constexpr int MAX_DLIGHTS_SOFT = 32;

// The next message from the server into `net_message`: 0 none, else what NET_GetMessage gave.
int GetMessage() {
    if (cls.playingdemo) return CL_GetDemoMessage();
    for (;;) {
        const int result = NET_GetMessage(cls.connection);
        if (result == -1) Host_Error("CL_ReadFromServer: lost server connection");
        if (result == 0) return 0;
        if (net_message.cursize == 1 && net_message.data[0] == svc_nop) {
            Con_Printf("<-- server to client keepalive\n");
            continue;
        }
        if (cls.recordingdemo) CL_WriteDemoMessage();
        return result;
    }
}

// Warns when a count first passes its soft limit on this map.
void CountAgainstLimit(int value, int& current, int& peak, int limit, const char* format, int hardlimit) {
    current = value;
    if (value > limit && peak <= limit) Con_DWarning(format, value, hardlimit);
    if (value > peak) peak = value;
}

void CountLimits() {
    int beams = 0;
    for (const clientbeam_t& beam : cl_beams)
        if (beam.model && !(beam.expiry < cl.time)) ++beams;
    int lights = 0;
    for (const dynamiclight_t& light : cl_dlights)
        if (!(light.dietime < cl.time) && light.radius != 0) ++lights;
    CountAgainstLimit(visiblecount, dev_stats.visedicts, dev_peakstats.visedicts, MAX_VISEDICTS_SOFT,
                      "%i visedicts exceeds standard limit of 256.\n", 0);
    CountAgainstLimit(cl_numtempentities, dev_stats.tempents, dev_peakstats.tempents, MAX_TEMPENTITIES_SOFT,
                      "%i tempentities exceeds standard limit of 64 (max = %d).\n", MAX_TEMP_ENTITIES);
    CountAgainstLimit(beams, dev_stats.beams, dev_peakstats.beams, MAX_BEAMS_SOFT,
                      "%i beams exceeded standard limit of 24 (max = %d).\n", MAX_BEAMS);
    CountAgainstLimit(lights, dev_stats.dlights, dev_peakstats.dlights, MAX_DLIGHTS_SOFT,
                      "%i dlights exceeded standard limit of 32 (max = %d).\n", MAX_DLIGHTS);
}

void SendReliable() {
    if (cls.playingdemo) {
        SZ_Clear(&cls.message);
        return;
    }
    if (cls.message.cursize == 0) return;
    if (!cls.connection || cls.connection->disconnected || !NET_CanSendMessage(cls.connection)) {
        Con_DPrintf("CL_SendCmd: can't send\n");
        return;
    }
    if (NET_SendMessage(cls.connection, &cls.message) == -1) Host_Error("CL_SendCmd: lost server connection");
    SZ_Clear(&cls.message);
}

}  // namespace

void CL_ReadFromServer() {
    cl.oldtime = cl.time;
    cl.time += host_frametime;
    while ((cls.connection || cls.playingdemo) && GetMessage() > 0) {
        cl.lastmessagetime = static_cast<float>(realtime);
        CL_ParseServerMessage();
        if (cls.state != CONNSTATE_CONNECTED) break;
    }
    if (cl_shownet.value != 0) Con_Printf("\n");
    CL_UpdateVisibleEntities();
    CL_UpdateTEnts();
    CountLimits();
}

void CL_SendCmd() {
    if (cls.state != CONNSTATE_CONNECTED) return;
    const bool signedon = cls.signon == 4;
    const movecommand_t move = CL_CompleteMove(cl.viewangles, signedon, cl.pendingmove, cl.time, cl.movecount);
    CL_SendMove(signedon ? &move : nullptr);
    cl.pendingmove = {};
    cl.pendingmove.time = move.time;
    SendReliable();
}
