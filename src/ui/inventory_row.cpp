/*
 * Draws the inventory row back to front: the bar, the weapons, the mission pack's weapons over
 * them, then ammunition and items. Each part reads the client's item bits and stats afresh and
 * draws through hud_output, so no state is held here. Sbar_FlashState turns an item's pickup time
 * into a row of the weapon pictures, for the plain weapons and the first pack's alike.
 */
#include "ui/inventory_row.h"

#include <algorithm>
#include <cstdio>

#include "core/numbers.h"
#include "scene/client_state.h"
#include "ui/hud_pictures.h"
#include "ui/screen.h"

namespace {

constexpr int VALKE_FIRST_WEAPON = 4096;

enum : int { SORVANIC_LASER, SORVANIC_MJOLNIR, SORVANIC_GREN_PROX, SORVANIC_PROX_GREN, SORVANIC_PROX };

bool Has(int bit) {
    return (cl.items & (1 << bit)) != 0;
}

void Pic(int x, int y, kpic_t* pic) {
    hud_output.Pic(x, y, pic, 1, false);
}

void DrawBar() {
    kpic_t* bar = hud_pics.ibar;
    if (activehudstyle == HUDSTYLE_VALKE)
        bar = hud_pics.valke_invbar[cl.stats[STAT_ACTIVEWEAPON] >= VALKE_FIRST_WEAPON ? 0 : 1];
    hud_output.Pic(0, 0, bar, scr_sbaralpha.value, true);
}

void DrawWeapons() {
    for (int i = 0; i < 7; i++)
        if (Has(i)) Pic(24 * i, 8, hud_pics.weapons[Sbar_FlashState(i)][i]);
}

// The proximity launcher shares the grenade launcher's slot: one picture covers both when both are held.
void DrawSorvanicWeapons() {
    auto row = [](int bit, int column) { return hud_pics.sorvanic_weapons[Sbar_FlashState(bit)][column]; };
    if (Has(23)) Pic(176, 8, row(23, SORVANIC_LASER));
    if (Has(7)) Pic(200, 8, row(7, SORVANIC_MJOLNIR));
    bool grenades_drawn = false;
    // With both launchers held, a grenade launcher that flashes or is active takes the slot with
    // its combined picture; otherwise the other combined picture follows the proximity launcher's
    // state.
    if (Has(4) && Has(16) && Sbar_FlashState(4) != 0) {
        Pic(96, 8, row(4, SORVANIC_GREN_PROX));
        grenades_drawn = true;
    }
    // With the grenade launcher alone, the plain picture that DrawWeapons put at 96 (24 * 4)
    // stays.
    if (!Has(16)) return;
    if (!Has(4)) {
        Pic(96, 8, row(16, SORVANIC_PROX));
        return;
    }
    if (grenades_drawn) return;
    Pic(96, 8, hud_pics.sorvanic_weapons[Sbar_FlashState(16)][SORVANIC_PROX_GREN]);
}

// Shows only the weapon in hand, over the plain picture in that slot: 16384 is 4096 << 2, so k is
// 2 and x is 96.
void DrawValkeWeapon() {
    const int active = cl.stats[STAT_ACTIVEWEAPON];
    if (active < VALKE_FIRST_WEAPON) return;
    for (int k = 0; k < HUD_VALKE_WEAPONS; k++)
        if (active == VALKE_FIRST_WEAPON << k) Pic(48 + 24 * k, 8, hud_pics.valke_weapons[k]);
}

// The small digits sit 30 codes below the plain ones.
void DrawAmmoCounts() {
    for (int i = 0; i < 4; i++) {
        const int x = 18 + 48 * i;
        char text[16];
        // The clamp keeps the text at three characters; 7 becomes two spaces and '7', whose code
        // 55 is drawn as 25.
        std::snprintf(text, sizeof(text), "%3i", std::clamp(cl.stats[STAT_SHELLS + i], 0, 999));
        for (int k = 0; k < 3; k++)
            if (text[k] != ' ') hud_output.Character(x - 8 + 8 * k, 0, text[k] - 30);
    }
}

void DrawItems() {
    for (int k = 0; k < 6; k++) {
        if (activehudstyle == HUDSTYLE_SORVANIC && k < 2) continue;  // its keys are on the main row
        if (Has(17 + k)) Pic(192 + 16 * k, 8, hud_pics.items[k]);
    }
    if (activehudstyle == HUDSTYLE_VALKE) {
        for (int k = 0; k < 2; k++)
            if (Has(29 + k)) Pic(288 + 16 * k, 8, hud_pics.valke_items[k]);
        // Bits 29 and 30 are this pack's items; the sigil loop below would read the same bits as
        // sigils.
        return;
    }
    if (activehudstyle == HUDSTYLE_SORVANIC) {
        for (int k = 0; k < 2; k++)
            if (Has(24 + k)) Pic(288 + 16 * k, 8, hud_pics.sorvanic_items[k]);
    }
    for (int k = 0; k < 4; k++)
        if (Has(28 + k)) Pic(288 + 8 * k, 8, hud_pics.sigils[k]);
}

}  // namespace

int Sbar_FlashState(int bit) {
    const double since = cl.time - static_cast<double>(cl.itemtimes[bit]);
    // A clock that stepped back counts as a pickup just now.
    const int t = std::max(0, FloatToInt<int>(since * 10));
    // With t at 7 the row is 4; the five flash rows run through twice in the second.
    if (t < 10) return t % 5 + 2;
    return cl.stats[STAT_ACTIVEWEAPON] == (1 << bit) ? 1 : 0;
}

void Sbar_DrawInventory() {
    DrawBar();
    DrawWeapons();
    if (activehudstyle == HUDSTYLE_SORVANIC) DrawSorvanicWeapons();
    if (activehudstyle == HUDSTYLE_VALKE) DrawValkeWeapon();
    DrawAmmoCounts();
    DrawItems();
}
