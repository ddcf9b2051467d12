/*
 * Keeps `sky_state`, which the sky drawing reads: the skybox name, its six textures and the sky
 * fog. Names arrive from the map's keys or the `sky` command and both go through Sky_LoadSkyBox. A
 * non-empty name there means that at least one face image was found. Sky_Init runs once,
 * Sky_NewMap for each map.
 */
#include "world/skybox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cmd.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "models/model.h"
#include "render/image_read.h"
#include "render/textures.h"
#include "scene/client_state.h"
#include "world/world_cvars.h"
#include "world/worldspawn_keys.h"

skystate_t sky_state;

namespace {

const char* const suffixes[6] = {"rt", "bk", "lf", "ft", "up", "dn"};

void FreeFaces() {
    for (texmgrtexture_t*& face : sky_state.faces) {
        // The placeholder is shared and must not be freed.
        if (face && face != notexture) TexMgr_FreeTexture(face);
        face = nullptr;
    }
}

}  // namespace

void Sky_LoadSkyBox(const char* name) {
    // Asking for the current skybox again does no loading.
    if (std::strcmp(name, sky_state.boxname) == 0) return;
    FreeFaces();
    if (!name[0]) {
        sky_state.boxname[0] = 0;
        return;
    }
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        char path[1100];
        std::snprintf(path, sizeof(path), "gfx/env/%s%s", name, suffixes[i]);
        // Each image's pixels are released before the next is read, so only one is held at a time.
        const int mark = Hunk_LowMark();
        int width = 0, height = 0;
        uint8_t* pixels = Image_LoadImage(path, &width, &height);
        if (pixels && !host_dedicated) {
            sky_state.faces[i] = TexMgr_LoadImage(cl.worldmodel, path, width, height, SRC_RGBA, pixels, "",
                                                  reinterpret_cast<uintptr_t>(pixels), 0);
            any = true;
        } else {
            if (!pixels) Con_Printf("Couldn't load %s\n", path);
            sky_state.faces[i] = notexture;
            // A dedicated server creates no textures, but an image it finds still counts, so the
            // name is kept.
            any |= pixels != nullptr;
        }
        Hunk_FreeToLowMark(mark);
    }
    if (!any) {
        FreeFaces();
        sky_state.boxname[0] = 0;
        return;
    }
    // Stored only on success, so a name that failed is tried afresh next time.
    std::snprintf(sky_state.boxname, sizeof(sky_state.boxname), "%s", name);
}

void Sky_NewMap() {
    // Must be cleared before the keys are read: if the new map names the same sky, Sky_LoadSkyBox
    // would otherwise return early and leave the faces null.
    sky_state.boxname[0] = 0;
    for (texmgrtexture_t*& face : sky_state.faces) face = nullptr;
    // The cvar is the default; a "skyfog" key below overrides it.
    sky_state.skyfog = r_skyfog.value;
    if (!cl.worldmodel) return;
    R_ForEachWorldspawnKey(cl.worldmodel->entitytext, [](const char* key, const char* value) {
        if (std::strcmp(key, "sky") == 0 || std::strcmp(key, "skyname") == 0 || std::strcmp(key, "klsky") == 0)
            Sky_LoadSkyBox(value);
        else if (std::strcmp(key, "skyfog") == 0)
            sky_state.skyfog = static_cast<float>(std::atof(value));
    });
}

void Sky_SkyCommand_f() {
    switch (Cmd_Argc()) {
        case 1: Con_Printf("\"sky\" is \"%s\"\n", sky_state.boxname); break;
        case 2: Sky_LoadSkyBox(Cmd_Arg(1)); break;
        default: Con_Printf("usage: sky <skyname>\n"); break;
    }
}

void Sky_SkyFogChanged(cvar_t* var) {
    // Replaces the map's own value too, until the next map.
    sky_state.skyfog = var->value;
}

void Sky_Init() {
    Cvar_SetCallback(&r_skyfog, Sky_SkyFogChanged);
    Cmd_AddCommand("sky", Sky_SkyCommand_f);
    sky_state.boxname[0] = 0;
    for (texmgrtexture_t*& face : sky_state.faces) face = nullptr;
}
