/*
 * Loads the status bar's pictures into `hud_pics` and settles which HUD style the game data
 * supports. The base set is loaded first, then the extended styles are tried one after the other,
 * and the first whose pictures are all present stays in `activehudstyle`. All loading goes through
 * the `hud_output` table, so replacing its functions changes where pictures come from without
 * touching the loaders.
 */
#include "ui/hud_pictures.h"

#include <cstdio>

#include "core/wad.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/textures.h"

hudpictures_t hud_pics;
hudstyle_t activehudstyle = HUDSTYLE_BASE;

namespace {

constexpr uint32_t HUD_PIC_FLAGS = TEXFLAG_ALPHA | TEXFLAG_NOPICMIP | TEXFLAG_PAD;

kpic_t* RenderPicFromWad(const char* name) {
    return Draw_PicFromWad(name, HUD_PIC_FLAGS);
}

// Asks only whether the lump exists, so a missing picture can be noticed before anything tries to
// load it.
bool RenderHasLump(const char* name) {
    return W_FindLump(name, nullptr) != nullptr;
}

kpic_t* RenderCachePic(const char* path) {
    return Draw_CachePic(path, HUD_PIC_FLAGS);
}

// A function and not a stored pointer: `draw_disc` is read at each call, so the table cannot hold
// an outdated value.
kpic_t* RenderDisc() {
    return draw_disc;
}

// Prefix and weapon name join into the lump name, so row 2 with weapon 0 is "inva1_shotgun". The
// order of both arrays fixes the indices in `hud_pics.weapons`.
constexpr const char* kRowPrefix[HUD_WEAPON_ROWS] = {"inv_", "inv2_", "inva1_", "inva2_", "inva3_", "inva4_", "inva5_"};
constexpr const char* kWeapons[HUD_WEAPONS] = {"shotgun", "sshotgun", "nailgun", "snailgun",
                                               "rlaunch", "srlaunch", "lightng"};
constexpr const char* kSorvanicWeapons[HUD_SORVANIC_WEAPONS] = {"laser", "mjolnir", "gren_prox", "prox_gren", "prox"};

kpic_t* Load(const char* name) {
    return hud_output.PicFromWad(name);
}

// A picture of an extended style: while that style still stands, a lump that is missing or gives the "nul"
// picture drops it back to the base style, silently; after that the slot is "nul" without looking.
struct trialload_t {
    hudstyle_t trying;

    kpic_t* operator()(const char* name) {
        // One failure ends the trial for good, as nothing in the loaders sets the style again. If
        // "inv_laser" is missing, every later Sorvanic slot becomes "nul" with no further lookup.
        if (activehudstyle != trying) return pic_nul;
        if (!hud_output.HasLump(name)) {
            activehudstyle = HUDSTYLE_BASE;
            return pic_nul;
        }
        kpic_t* pic = hud_output.PicFromWad(name);
        // The lump can exist and still yield the "nul" picture, so the result is checked as well.
        if (pic == pic_nul) activehudstyle = HUDSTYLE_BASE;
        return pic;
    }
};

void LoadBasePictures() {
    char name[32];
    for (int i = 0; i < 10; i++) {
        std::snprintf(name, sizeof(name), "num_%i", i);
        hud_pics.num[0][i] = Load(name);
        std::snprintf(name, sizeof(name), "anum_%i", i);
        hud_pics.num[1][i] = Load(name);
    }
    // Index 10, after the ten digits, is the minus sign in both number sets.
    hud_pics.num[0][10] = Load("num_minus");
    hud_pics.num[1][10] = Load("anum_minus");
    hud_pics.colon = Load("num_colon");
    hud_pics.slash = Load("num_slash");
    for (int row = 0; row < HUD_WEAPON_ROWS; row++) {
        for (int w = 0; w < HUD_WEAPONS; w++) {
            std::snprintf(name, sizeof(name), "%s%s", kRowPrefix[row], kWeapons[w]);
            hud_pics.weapons[row][w] = Load(name);
        }
    }
    const char* const ammo[] = {"sb_shells", "sb_nails", "sb_rocket", "sb_cells"};
    for (int i = 0; i < 4; i++) hud_pics.ammo[i] = Load(ammo[i]);
    for (int i = 0; i < 3; i++) {
        std::snprintf(name, sizeof(name), "sb_armor%i", i + 1);
        hud_pics.armor[i] = Load(name);
    }
    const char* const items[] = {"sb_key1", "sb_key2", "sb_invis", "sb_invuln", "sb_suit", "sb_quad"};
    for (int i = 0; i < 6; i++) hud_pics.items[i] = Load(items[i]);
    for (int i = 0; i < 4; i++) {
        std::snprintf(name, sizeof(name), "sb_sigil%i", i + 1);
        hud_pics.sigils[i] = Load(name);
    }
    for (int f = 0; f < 5; f++) {
        // "face1" is the healthiest face: band 4.
        std::snprintf(name, sizeof(name), "face%i", f + 1);
        // The first index runs backwards, so "face5" goes to band 0. The second is 0 for the
        // "face" picture and 1 for the "face_p" one.
        hud_pics.faces[4 - f][0] = Load(name);
        std::snprintf(name, sizeof(name), "face_p%i", f + 1);
        hud_pics.faces[4 - f][1] = Load(name);
    }
    hud_pics.face_invis = Load("face_invis");
    hud_pics.face_invuln = Load("face_invul2");
    hud_pics.face_invis_invuln = Load("face_inv2");
    hud_pics.face_quad = Load("face_quad");
    hud_pics.sbar = Load("sbar");
    hud_pics.ibar = Load("ibar");
    hud_pics.scorebar = Load("scorebar");
}

void LoadSorvanicPictures() {
    // Works only while `activehudstyle` already equals the style on trial, which the caller sets;
    // otherwise every slot would become "nul".
    trialload_t trial = {HUDSTYLE_SORVANIC};
    char name[32];
    for (int row = 0; row < HUD_WEAPON_ROWS; row++) {
        for (int w = 0; w < HUD_SORVANIC_WEAPONS; w++) {
            std::snprintf(name, sizeof(name), "%s%s", kRowPrefix[row], kSorvanicWeapons[w]);
            hud_pics.sorvanic_weapons[row][w] = trial(name);
        }
    }
    hud_pics.sorvanic_items[0] = trial("sb_wsuit");
    hud_pics.sorvanic_items[1] = trial("sb_eshld");
}

// Fills its own slots, so pictures left from a failed Sorvanic trial are not overwritten. Which
// set counts is told by `activehudstyle` alone.
void LoadValkePictures() {
    trialload_t trial = {HUDSTYLE_VALKE};
    hud_pics.valke_invbar[0] = trial("r_invbar1");
    hud_pics.valke_invbar[1] = trial("r_invbar2");
    const char* const weapons[] = {"r_lava", "r_superlava", "r_gren", "r_multirock", "r_plasma"};
    for (int k = 0; k < HUD_VALKE_WEAPONS; k++) hud_pics.valke_weapons[k] = trial(weapons[k]);
    hud_pics.valke_items[0] = trial("r_shield1");
    hud_pics.valke_items[1] = trial("r_agrav1");
    hud_pics.valke_teamborder = trial("r_teambord");
    hud_pics.valke_ammo[0] = trial("r_ammolava");
    hud_pics.valke_ammo[1] = trial("r_ammomulti");
    hud_pics.valke_ammo[2] = trial("r_ammoplasma");
}

}  // namespace

const hudoutput_t hud_output_default = {
    .SetCanvas = GL_SetCanvas,
    .Pic = Draw_Pic,
    .Character = Draw_Character,
    .String = Draw_String,
    .Fill = Draw_Fill,
    .TileClear = Draw_TileClear,
    .PicFromWad = RenderPicFromWad,
    .HasLump = RenderHasLump,
    .CachePic = RenderCachePic,
    .Disc = RenderDisc,
    .SetClip = Draw_SetClip,
};

// The working copy, which can be changed. It is defined after the defaults in the same source, so
// they are set up before being copied.
hudoutput_t hud_output = hud_output_default;

// Sorvanic is tried before Valke and wins if the data holds both. Each trial needs its style set
// beforehand, and a failed one puts the base style back, so when both fail the base style remains.
void Sbar_LoadHudPics() {
    LoadBasePictures();
    activehudstyle = HUDSTYLE_SORVANIC;
    LoadSorvanicPictures();
    if (activehudstyle == HUDSTYLE_SORVANIC) return;
    activehudstyle = HUDSTYLE_VALKE;
    LoadValkePictures();
}
