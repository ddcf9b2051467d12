#include "client/chase_camera.h"

#include <cmath>

#include "scene/camera.h"
#include "scene/client_state.h"
#include "server/hull_trace.h"

cvar_t chase_back = {"chase_back", "100", CVAR_NONE};
cvar_t chase_up = {"chase_up", "16", CVAR_NONE};
cvar_t chase_right = {"chase_right", "0", CVAR_NONE};
cvar_t chase_active = {"chase_active", "0", CVAR_NONE};

namespace {

constexpr uint32_t CHASE_MASK = 260;
constexpr float PI = 3.14159265358979323846f;
constexpr float VERTICAL_TOLERANCE = 0.01f;

// Where a line through the world's first hull stops; the end itself when it hits nothing.
vec3_t TraceEnd(const vec3_t& start, const vec3_t& end) {
    tracehit_t trace = {};
    trace.fraction = 1;
    trace.allsolid = 1;
    if (cl.worldmodel) SV_TraceHull(&cl.worldmodel->cliphulls[0], start, end, &trace, CHASE_MASK);
    return trace.endpos == vec3_origin ? end : trace.endpos;
}

}  // namespace

void Chase_Init() {
    Cvar_RegisterVariable(&chase_back);
    Cvar_RegisterVariable(&chase_up);
    Cvar_RegisterVariable(&chase_right);
    Cvar_RegisterVariable(&chase_active);
}

void Chase_PlaceCamera() {
    vec3_t forward, right, up;
    AnglesToVectors(cl.viewangles, forward, right, up);
    const vec3_t eye = cl.weaponentity.origin;
    vec3_t wanted = eye - forward * chase_back.value + right * chase_right.value;
    wanted[2] = eye[2] + chase_up.value;

    const vec3_t vieworg = TraceEnd(r_camera.vieworg, wanted);
    const vec3_t d = TraceEnd(eye, eye + forward * 4096.0f) - vieworg;

    vec3_t angles = {{0, 0, 0}};
    // Looking straight up or down leaves a rounding error's worth of horizontal direction, which would otherwise
    // turn the camera half round.
    const float horizontal = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (horizontal > VERTICAL_TOLERANCE) {
        angles[PITCH] = -std::atan2(d[2], horizontal) * 180.0f / PI;
        angles[YAW] = std::atan2(d[1], d[0]) * 180.0f / PI;
    } else {
        angles[PITCH] = d[2] > 0 ? -90.0f : 90.0f;
    }
    if (angles[PITCH] == 90.0f || angles[PITCH] == -90.0f) angles[YAW] = cl.viewangles[YAW];
    CL_SetCamera(vieworg, angles);
}
