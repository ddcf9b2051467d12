// Distance fog of the 3D view: a density and a colour that the map, the `fog` command and the server set, with
// an optional linear fade on client time. Every 3D pipeline reads the current values from its push constants.
#pragma once

#include <array>

struct fogstate_t {
    float density;
    float red, green, blue;
    float olddensity, oldred, oldgreen, oldblue;
    float fadetime;
    float fadedone;  // client time at which the fade ends
};

extern fogstate_t fog_state;

// The start-up and new-map values: no fog, grey.
void Fog_ResetDefaults();
// `fog`, registered by R_Init.
void Fog_Init();
// New targets at client time `now`, fading over `time` seconds when it is above 0.
void Fog_Update(float density, float red, float green, float blue, float time);
// The server's fog message: density, red, green, blue as bytes, then the fade in hundredths as a short.
void Fog_ParseServerMessage();
void Fog_f();
void Fog_ParseWorldspawn();
// The faded values at the client's time; the colour is snapped to whole 1/255 steps, alpha 1.
std::array<float, 4> Fog_GetColor();
float Fog_GetDensity();
// The 16 bytes at push-constant offset 64: colour clamped to 0..1, density / 64.
void Fog_SetPushConstants();
