// The sky's settings: the skybox (six images "gfx/env/<name><suffix>") or the map's classic two-layer sky, the
// sky fog, and the `sky` command. The classic layers are cut by the map loader (models/sky_layers).
#pragma once

struct texmgrtexture_t;

struct skystate_t {
    char boxname[1024];         // "" = no skybox
    texmgrtexture_t* faces[6];  // in the order of the suffixes rt, bk, lf, ft, up, dn
    float skyfog;
};

extern skystate_t sky_state;

// Loads the six faces, or clears the skybox for an empty name. A missing face prints "Couldn't load %s\n" and
// shows the placeholder; with none at all there is no skybox.
void Sky_LoadSkyBox(const char* name);
// Per map: forgets the previous map's skybox (its textures went with that world) and reads the world's keys.
void Sky_NewMap();
void Sky_SkyCommand_f();
void Sky_SkyFogChanged(struct cvar_t* var);
// The command `sky`, the r_skyfog callback and an empty skybox.
void Sky_Init();
