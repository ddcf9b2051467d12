/*
 * Answers console queries about the running game and starts the client's subsystems. The entities,
 * tracepos and viewpos commands read the shared client state `cl` and the camera, and return
 * silently when the connection or the data they need is absent. Two more commands write the
 * server-info string in `cl`: one replaces it whole, the other edits a single key in what the
 * first left there.
 */
#include "client/client_commands.h"

#include <cstdio>

#include "client/buttons.h"
#include "client/chase_camera.h"
#include "client/connection.h"
#include "client/demo_playback.h"
#include "client/interpolation.h"
#include "client/server_messages.h"
#include "client/temp_entities.h"
#include "client/view.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/info_string.h"
#include "core/numbers.h"
#include "models/model.h"
#include "scene/camera.h"
#include "scene/client_state.h"
#include "server/hull_trace.h"

namespace {

constexpr uint32_t TRACE_MASK = 260;

bool Connected() {
    return cls.state == CONNSTATE_CONNECTED;
}

void CL_PrintEntities_f() {
    if (!Connected() || !cl.entities) return;
    // The index printed is the entity number, so slots without a model are shown as EMPTY rather
    // than left out.
    for (int i = 0; i < cl.numentities; ++i) {
        const cliententity_t& entity = cl.entities[i];
        Con_Printf("%3i:", i);
        if (!entity.model) {
            Con_Printf("EMPTY\n");
            continue;
        }
        Con_Printf("%s:%2i  (%5.1f,%5.1f,%5.1f) [%5.1f %5.1f %5.1f]\n", entity.model->name, entity.frame,
                   entity.origin[0], entity.origin[1], entity.origin[2], entity.angles[0], entity.angles[1],
                   entity.angles[2]);
    }
}

void CL_Tracepos_f() {
    if (!Connected() || !cl.worldmodel) return;
    tracehit_t trace = {};
    trace.fraction = 1;
    trace.allsolid = 1;
    const vec3_t end = r_camera.vieworg + r_camera.forward * 8192.0f;
    SV_TraceHull(&cl.worldmodel->cliphulls[0], r_camera.vieworg, end, &trace, TRACE_MASK);
    // The result starts zeroed, so an end position still at the world origin is read as a trace
    // that met nothing within the 8192 units ahead of the camera.
    if (trace.endpos == vec3_origin) {
        Con_Printf("Tracepos: trace didn't hit anything\n");
        return;
    }
    Con_Printf("Tracepos: (%i %i %i)\n", FloatToInt<int>(trace.endpos[0]), FloatToInt<int>(trace.endpos[1]),
               FloatToInt<int>(trace.endpos[2]));
}

void CL_Viewpos_f() {
    if (!Connected() || !cl.entities || !cl.worldmodel) return;
    // `viewentity` indexes the entity array, so its range is checked before the reference is
    // taken.
    if (cl.viewentity < 0 || cl.viewentity >= cl.maxedicts) return;
    const vec3_t& origin = cl.entities[cl.viewentity].origin;
    Con_Printf("Viewpos: (%i %i %i) %i %i %i\n", FloatToInt<int>(origin[0]), FloatToInt<int>(origin[1]),
               FloatToInt<int>(origin[2]), FloatToInt<int>(cl.viewangles[0]), FloatToInt<int>(cl.viewangles[1]),
               FloatToInt<int>(cl.viewangles[2]));
}

void CL_FullServerinfo_f() {
    // Without an argument the string becomes empty; a longer one is cut to the buffer and stays
    // terminated.
    std::snprintf(cl.serverinfo, sizeof cl.serverinfo, "%s", Cmd_Argc() > 1 ? Cmd_Arg(1) : "");
}

void CL_ServerinfoSet_f() {
    Info_SetKey(cl.serverinfo, Cmd_Argc() > 1 ? Cmd_Arg(1) : "", Cmd_Argc() > 2 ? Cmd_Arg(2) : "");
}

}  // namespace

void CL_Init() {
    CL_InitConnectionState();
    CL_InitInput();
    CL_InitConnection();
    CL_InitServerMessages();
    Chase_Init();
    CL_InitInterpolation();
    V_Init();
    CL_InitDemos();
    Cmd_AddCommand("entities", CL_PrintEntities_f);
    Cmd_AddCommand("disconnect", CL_Disconnect_f);
    Cmd_AddCommand("tracepos", CL_Tracepos_f);
    Cmd_AddCommand("viewpos", CL_Viewpos_f);
    Cmd_AddCommand("fullserverinfo", CL_FullServerinfo_f, CMDSRC_SERVER);
    Cmd_AddCommand("svi", CL_ServerinfoSet_f, CMDSRC_SERVER);
}
