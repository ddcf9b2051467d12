/*
 * Sets position, angles and axes together, so the axes match the angles.
 */
#include "scene/camera.h"

camera_t r_camera;

void CL_SetCamera(const vec3_t& origin, const vec3_t& angles) {
    r_camera.vieworg = origin;
    r_camera.viewangles = angles;
    AnglesToVectors(angles, r_camera.forward, r_camera.right, r_camera.up);
}
