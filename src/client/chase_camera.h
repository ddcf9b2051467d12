// The chase camera: with `chase_active` set, the view is placed behind and above the player and turned towards
// what the player looks at. The view code calls it after placing the first-person view.
#pragma once

#include "core/cvar.h"

extern cvar_t chase_back, chase_up, chase_right, chase_active;

void Chase_Init();
// Moves the camera of the current view (scene/camera.h) to the chase position.
void Chase_PlaceCamera();
