// The status bar's pictures and the style they allow, and the one table through which the status bar, the
// rankings and the intermission screen draw. The table reaches the renderer; tests put a recorder in its place.
#pragma once

#include <cstdint>

#include "render/pictures.h"

enum hudstyle_t : int {
    HUDSTYLE_BASE = 0,
    HUDSTYLE_SORVANIC = 1,  // the first mission pack's extra weapons and items
    HUDSTYLE_VALKE = 2,     // the second mission pack's bars, weapons and items
};

struct hudoutput_t {
    void (*SetCanvas)(int canvas);
    void (*Pic)(int x, int y, kpic_t* pic, float alpha, bool blend);
    void (*Character)(int x, int y, int character);
    void (*String)(int x, int y, const char* text);
    void (*Fill)(int x, int y, int width, int height, int color, float alpha);
    void (*TileClear)(int x, int y, int width, int height);
    // An archive picture; a missing one prints its message and gives `pic_nul`.
    kpic_t* (*PicFromWad)(const char* name);
    bool (*HasLump)(const char* name);
    // A picture file; a missing one is fatal.
    kpic_t* (*CachePic)(const char* path);
    kpic_t* (*Disc)();                                     // the "disc" picture that stands for invulnerable armour
    void (*SetClip)(int x, int y, int width, int height);  // the scissor of the 2D draws that follow
};

extern hudoutput_t hud_output;
extern const hudoutput_t hud_output_default;

constexpr int HUD_WEAPON_ROWS = 7;  // flash states: inv_, inv2_, inva1_ .. inva5_
constexpr int HUD_WEAPONS = 7;
constexpr int HUD_SORVANIC_WEAPONS = 5;
constexpr int HUD_VALKE_WEAPONS = 5;

struct hudpictures_t {
    kpic_t* num[2][11];  // colour 0 "num_", colour 1 "anum_"; [10] is the minus
    kpic_t* colon;
    kpic_t* slash;
    kpic_t* weapons[HUD_WEAPON_ROWS][HUD_WEAPONS];
    kpic_t* ammo[4];
    kpic_t* armor[3];
    kpic_t* items[6];
    kpic_t* sigils[4];
    kpic_t* faces[5][2];  // [band][pain]: band 0 is "face5", the lowest health
    kpic_t* face_invis;
    kpic_t* face_invuln;
    kpic_t* face_invis_invuln;
    kpic_t* face_quad;
    kpic_t* sbar;
    kpic_t* ibar;
    kpic_t* scorebar;

    kpic_t* sorvanic_weapons[HUD_WEAPON_ROWS][HUD_SORVANIC_WEAPONS];  // laser, mjolnir, gren_prox, prox_gren, prox
    kpic_t* sorvanic_items[2];                                        // wetsuit, empathy shield

    kpic_t* valke_invbar[2];
    kpic_t* valke_weapons[HUD_VALKE_WEAPONS];
    kpic_t* valke_items[2];
    kpic_t* valke_teamborder;
    kpic_t* valke_ammo[3];
};

extern hudpictures_t hud_pics;
extern hudstyle_t activehudstyle;

// Loads every picture of the status bar and chooses the richest style whose pictures the archive holds whole.
void Sbar_LoadHudPics();
