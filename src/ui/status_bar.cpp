/*
 * Draws the status bar from the client state in cl, using the pictures that Sbar_Init loads. Each
 * frame Sbar_DrawHud first offers the screen to the script HUD; if that declines, it tiles the
 * space beside the bar in window coordinates, then switches to the bar's own canvas for the rows.
 * The main row gives way to the score panel while ScorePanelDue holds, which depends on the flag
 * set by the two score commands and on the player's health.
 */
#include "ui/status_bar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/cmd.h"
#include "core/filesystem.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "render/canvas.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "ui/hud_pictures.h"
#include "ui/inventory_row.h"
#include "ui/scoreboard.h"
#include "ui/screen.h"
#include "ui/script_hud.h"

int32_t scoreboardshown = 0;

namespace {

constexpr int IT_INVULNERABILITY = 1 << 20;

// Takes a bit number, not a mask: Has(20) tests the same bit as IT_INVULNERABILITY.
bool Has(int bit) {
    return (cl.items & (1 << bit)) != 0;
}

void Sbar_ShowScores_f() {
    Sbar_CskcCommand();
    scoreboardshown = 1;
}

void Sbar_HideScores_f() {
    Sbar_CskcCommand();
    scoreboardshown = 0;
}

bool ScorePanelDue() {
    return scoreboardshown != 0 || cl.stats[STAT_HEALTH] <= 0;
}

// The backtile beside a bar narrower than the window.
void DrawBarSides() {
    const float W = static_cast<float>(vid.width);
    const int H = vid.height, L = scr_sbar_lines;
    // The bar is 320 units times the scale, held between 320 and the window width. A scale of 2 in
    // a window 1280 wide gives 640, which leaves 640 to tile.
    const float w = scr_sbarscale.value * 320 < 320 ? 320.0f : std::min(W, 320 * scr_sbarscale.value);
    if (L <= 0 || W <= w) return;
    const int iW = vid.width;
    // A translucent bar lets what is behind it show through, so the strip under it is tiled as
    // well.
    if (scr_sbaralpha.value < 1) hud_output.TileClear(0, H - L, iW, L);
    // With game type 1 the whole remainder is tiled to the right of the bar; otherwise it is split
    // in half. In the 1280 example that is one tile of 640, or two of 320.
    if (cl.gametype == 1) {
        hud_output.TileClear(FloatToInt<int>(w), H - L, FloatToInt<int>(W - w), L);
    } else {
        const int side = FloatToInt<int>((W - w) / 2);
        hud_output.TileClear(0, H - L, side, L);
        hud_output.TileClear(FloatToInt<int>((W - w) / 2 + w), H - L, side, L);
    }
}

void DrawFragList() {
    // The sort must come first, since the loop reads fragorder and fragordercount.
    Sbar_SortFrags();
    const int count = std::min(4, static_cast<int>(fragordercount));
    for (int k = 0; k < count; k++) {
        const playerscore_t& score = cl.scores[fragorder[k]];
        const int x = 204 + 32 * k;
        if (score.name[0]) Sbar_DrawColourBars(x - 8, 0, 24, score.colors);
        char frags[16];
        // The padding guarantees at least three characters for the loop below: 5 becomes two
        // spaces and the digit.
        std::snprintf(frags, sizeof(frags), "%3i", score.frags);
        for (int i = 0; i < 3; i++) hud_output.Character(x - 8 + 8 * i, 0, static_cast<unsigned char>(frags[i]));
        // Entities count from 1 and score slots from 0, so view entity 1 owns slot 0. The player's
        // own entry gets a mark on both sides.
        if (fragorder[k] == cl.viewentity - 1) {
            hud_output.Character(x - 14, 0, 16);
            hud_output.Character(x + 12, 0, 17);
        }
    }
}

void DrawArmour() {
    if (cl.items & IT_INVULNERABILITY) {
        // Invulnerability replaces the armour value with a fixed 666 and the armour icon with the
        // disc, whatever armour is held.
        Sbar_DrawNumber(24, 666, 1);
        hud_output.Pic(0, 24, hud_output.Disc(), 1, false);
        return;
    }
    const int armour = cl.stats[STAT_ARMOR];
    Sbar_DrawNumber(24, armour, armour <= 25 ? 1 : 0);
    const int first = activehudstyle == HUDSTYLE_VALKE ? 23 : 13;
    // Runs from the highest bit down so that the best match wins: with bits 13 and 15 both set,
    // armor[2] is drawn.
    for (int k = 2; k >= 0; k--) {
        if (Has(first + k)) {
            hud_output.Pic(0, 24, hud_pics.armor[k], 1, false);
            return;
        }
    }
}

void DrawAmmoIcon() {
    struct iconbit_t {
        int bit;
        kpic_t* pic;
    };
    // This style numbers its ammunition bits differently and has three more kinds. In both
    // branches the first bit found decides the icon.
    if (activehudstyle == HUDSTYLE_VALKE) {
        const iconbit_t icons[] = {{7, hud_pics.ammo[0]},        {8, hud_pics.ammo[1]},
                                   {9, hud_pics.ammo[2]},        {10, hud_pics.ammo[3]},
                                   {26, hud_pics.valke_ammo[0]}, {27, hud_pics.valke_ammo[1]},
                                   {28, hud_pics.valke_ammo[2]}};
        for (const iconbit_t& icon : icons) {
            if (Has(icon.bit)) {
                hud_output.Pic(224, 24, icon.pic, 1, false);
                return;
            }
        }
        return;
    }
    for (int i = 0; i < 4; i++) {
        if (Has(8 + i)) {
            hud_output.Pic(224, 24, hud_pics.ammo[i], 1, false);
            return;
        }
    }
}

void DrawMainRow() {
    // The background goes first, because the icons and numbers are drawn over it.
    hud_output.Pic(0, 24, hud_pics.sbar, scr_sbaralpha.value, true);
    if (activehudstyle == HUDSTYLE_SORVANIC) {
        if (Has(17)) hud_output.Pic(209, 27, hud_pics.items[0], 1, false);
        if (Has(18)) hud_output.Pic(209, 36, hud_pics.items[1], 1, false);
    }
    DrawArmour();
    Sbar_DrawFragsAndFace();
    const int health = cl.stats[STAT_HEALTH];
    Sbar_DrawNumber(136, health, health <= 25 ? 1 : 0);
    DrawAmmoIcon();
    const int ammo = cl.stats[STAT_AMMO];
    Sbar_DrawNumber(248, ammo, ammo <= 10 ? 1 : 0);
}

// Returns true when it has drawn the border and frags, in which case Sbar_DrawFragsAndFace leaves
// out the face. Team play must lie strictly between 3 and 7.
bool DrawTeamBorder() {
    if (activehudstyle != HUDSTYLE_VALKE || cl.maxclients == 1 || teamplay.value <= 3 || teamplay.value >= 7)
        return false;
    // The view entity can be a camera or the world, which own no score slot.
    const int slot = cl.viewentity - 1;
    if (!cl.scores || slot < 0 || slot >= std::min(cl.maxclients, MAX_SCOREBOARD)) return false;
    const playerscore_t& score = cl.scores[slot];
    hud_output.Pic(112, 24, hud_pics.valke_teamborder, 1, false);
    Sbar_DrawColourBars(113, 27, 22, score.colors);
    char frags[16];
    std::snprintf(frags, sizeof(frags), "%3i", score.frags);
    const bool small = Sbar_TopColour(score.colors) == 8;
    for (int i = 0; i < 3; i++) {
        const int c = static_cast<unsigned char>(frags[i]);
        if (small) {
            // On top colour row 0 the digits come from another part of the character set: '0' is
            // 48 and becomes 18. Spaces are skipped, since shifting them would select a different
            // character.
            if (c != ' ') hud_output.Character(113 + 7 * i, 27, c - 30);
        } else {
            hud_output.Character(113 + 7 * i, 27, c);
        }
    }
    return true;
}

kpic_t* FacePicture() {
    // The order sets the priority. The pair must be tested before its single bits, or its picture
    // would never be reached, and bit 22 hides either single one.
    if (Has(19) && Has(20)) return hud_pics.face_invis_invuln;
    if (Has(22)) return hud_pics.face_quad;
    if (Has(19)) return hud_pics.face_invis;
    if (Has(20)) return hud_pics.face_invuln;
    const int health = cl.stats[STAT_HEALTH];
    // Bands are 20 points wide: 45 gives 2, and 100 or more gives 4. The lower limit keeps
    // negative health from indexing before the array.
    const int band = health >= 100 ? 4 : std::max(0, health / 20);
    return hud_pics.faces[band][cl.time <= cl.painfaceuntil ? 1 : 0];
}

// A second line wider than the panel scrolls past with a separator between its copies.
void DrawPanelLine(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    // Forty characters of 8 units fill the 320 panel. Shorter text is centred: 10 characters start
    // at 120.
    if (length <= 40) {
        hud_output.String((40 - length) * 4, 28, text);
        return;
    }
    // One cycle is the text plus 40 units of gap: a blank, three slashes and another blank. For 50
    // characters it is 440. The second copy reaches 0 just as the offset wraps, so the scroll
    // shows no jump.
    const int p = length * 8 + 40;
    const int o = FloatToInt<int>(realtime * 30) % p;
    hud_output.String(-o, 28, text);
    for (int i = 0; i < 3; i++) hud_output.Character(p - o - 32 + 8 * i, 28, '/');
    hud_output.String(p - o, 28, text);
}

}  // namespace

// The palette is taken in rows of 16, and the 8 picks an entry in the middle of the row. For a
// colours value of 77 the top is 72 and the bottom 216.
int Sbar_TopColour(int colors) {
    return (colors & 0xF0) + 8;
}

int Sbar_BottomColour(int colors) {
    return (colors & 0x0F) * 16 + 8;
}

void Sbar_DrawColourBars(int x, int y, int width, int colors) {
    hud_output.Fill(x, y, width, 4, Sbar_TopColour(colors), 1);
    hud_output.Fill(x, y + 4, width, 4, Sbar_BottomColour(colors), 1);
}

void Sbar_Init() {
    Cmd_AddCommand("+showscores", Sbar_ShowScores_f);
    Cmd_AddCommand("-showscores", Sbar_HideScores_f);
    Sbar_LoadHudPics();
}

void Sbar_DrawNumber(int x, int number, int colour) {
    char text[16];
    std::snprintf(text, sizeof(text), "%i", std::min(number, 999));
    const int length = static_cast<int>(std::strlen(text));
    const char* shown = text + std::max(0, length - 3);
    // Aligns short numbers to the right: a single digit starts 48 units further on, in the last of
    // the three places.
    x += 24 * std::max(0, 3 - length);
    for (; *shown; shown++, x += 24) {
        // Entry 10 of each digit set is the minus sign.
        const int index = *shown == '-' ? 10 : *shown - '0';
        hud_output.Pic(x, 24, hud_pics.num[colour][index], 1, false);
    }
}

void Sbar_DrawSoloScores() {
    char line[512];
    std::snprintf(line, sizeof(line), "Kills: %i/%i", cl.stats[STAT_KILLEDMONSTERS], cl.stats[STAT_TOTALMONSTERS]);
    hud_output.String(8, 36, line);
    std::snprintf(line, sizeof(line), "Secrets: %i/%i", cl.stats[STAT_FOUNDSECRETS], cl.stats[STAT_TOTALSECRETS]);
    // Aligned to the right with one character of margin: 12 characters start at 216 and end at
    // 312.
    hud_output.String((39 - static_cast<int>(std::strlen(line))) * 8, 36, line);

    char second[256];
    if (ombrmode) {
        const int seconds = FloatToInt<int>(cl.time);
        const int minutes = seconds / 60, rest = seconds - 60 * minutes;
        // The seconds are printed as two separate digits to keep the leading zero: 125 seconds
        // shows as 2:05.
        std::snprintf(line, sizeof(line), "%i:%i%i", minutes, rest / 10, rest % 10);
        std::snprintf(second, sizeof(second), "%s", cl.levelname);
    } else {
        std::snprintf(line, sizeof(line), "skill %i", FloatToInt<int>(skill.value + 0.5f));
        const std::string both = std::string(cl.levelname) + " (" + cl.mapname + ")";
        std::snprintf(second, sizeof(second), "%s", both.c_str());
    }
    hud_output.String((40 - static_cast<int>(std::strlen(line))) * 4, 36, line);
    DrawPanelLine(second);
}

void Sbar_DrawFragsAndFace() {
    if (DrawTeamBorder()) return;
    hud_output.Pic(112, 24, FacePicture(), 1, false);
}

void Sbar_DrawHud() {
    // A console as tall as the window hides the bar, so nothing is drawn.
    if (scr_con_current == static_cast<float>(vid.height)) return;
    scr_deathmatch = cl.gametype == 1;
    if (Sbar_ScriptDrawsHud()) {
        Sbar_DrawScriptHud();
        return;
    }
    // Tested after the script HUD, which therefore still gets its call during an intermission.
    if (cl.intermission) return;
    hud_output.SetCanvas(CANVAS_FULL);
    DrawBarSides();
    hud_output.SetCanvas(CANVAS_STATUSBAR);
    // The view size removes the bar in steps: from 110 the inventory and frag list go, from 120
    // the main row too. The score panel does not depend on it.
    if (scr_viewsize.value < 110) {
        Sbar_DrawInventory();
        if (cl.maxclients != 1) DrawFragList();
    }
    if (ScorePanelDue()) {
        hud_output.Pic(0, 24, hud_pics.scorebar, scr_sbaralpha.value, true);
        Sbar_DrawSoloScores();
        if (cl.gametype == 1) Sbar_DrawDeathmatchRanking();
    } else if (scr_viewsize.value < 120) {
        DrawMainRow();
    }
    if (cl.gametype == 1) Sbar_DrawMiniRanking();
}
