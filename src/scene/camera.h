// The camera of the last rendered view: where it stood, where it looked and its axes. The view code sets it every
// frame; the sound update listens from it and the renderer draws from it.
#pragma once

#include "core/mathlib.h"

struct camera_t {
    vec3_t vieworg;
    vec3_t viewangles;
    vec3_t forward;
    vec3_t right;
    vec3_t up;
};

extern camera_t r_camera;

// Places the camera and works out its axes from the angles.
void CL_SetCamera(const vec3_t& origin, const vec3_t& angles);
