/*
 * Ranks the players by frags and draws the ranking in two layouts. Both drawing functions first
 * call Sbar_SortFrags, which rebuilds fragorder and fragordercount from cl.scores, and then walk
 * those slots in order. Sbar_Scale gives the status bar's scale, from which the mini ranking
 * decides whether there is room beside the bar.
 */
#include "ui/scoreboard.h"

#include <algorithm>
#include <cstdio>

#include "render/canvas.h"
#include "render/screen_state.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "ui/hud_pictures.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

int32_t fragorder[MAX_FRAGORDER];
int32_t fragordercount = 0;

namespace {

void DrawFrags(int x, int y, int frags) {
    char text[16];
    std::snprintf(text, sizeof(text), "%3i", frags);
    for (int i = 0; i < 3; i++) hud_output.Character(x + 8 * i, y, static_cast<unsigned char>(text[i]));
}

// The view entity counts players from 1 and the score slots count from 0, so entity 1 owns slot 0.
bool IsOwnSlot(int slot) {
    return slot == cl.viewentity - 1;
}

}  // namespace

float Sbar_Scale() {
    if (scr_sbarscale.value < 1) return 1;
    // At a width of 1280 the limit is 4: a setting of 5 gives 4, and a setting of 3 stays 3.
    return std::min(static_cast<float>(vid.width) / 320, scr_sbarscale.value);
}

void Sbar_SortFrags() {
    fragordercount = 0;
    if (!cl.scores) return;
    const int slots = std::min(cl.maxclients, MAX_FRAGORDER);
    for (int j = 0; j < slots; j++)
        if (cl.scores[j].name[0]) fragorder[fragordercount++] = j;
    const int n = fragordercount;
    for (int p = 0; p < n; p++) {
        for (int k = 0; k < n - p - 1; k++) {
            // Only a strictly smaller count moves down, which keeps equal players in slot order.
            // After each pass the lowest of the remaining players is in its final place.
            if (cl.scores[fragorder[k]].frags < cl.scores[fragorder[k + 1]].frags)
                std::swap(fragorder[k], fragorder[k + 1]);
        }
    }
}

void Sbar_DrawDeathmatchRanking() {
    hud_output.SetCanvas(CANVAS_MENU);
    kpic_t* title = hud_output.CachePic("gfx/ranking.lmp");
    hud_output.Pic((320 - title->width) / 2, 8, title, 1, false);
    Sbar_SortFrags();
    int y = 40;
    for (int k = 0; k < fragordercount; k++) {
        const int slot = fragorder[k];
        const playerscore_t& score = cl.scores[slot];
        if (!score.name[0]) continue;
        Sbar_DrawColourBars(88, y, 24, score.colors);
        DrawFrags(88, y, score.frags);
        if (IsOwnSlot(slot)) hud_output.Character(72, y, 12);
        int x = 144;
        // Adding 128 picks the other half of the 256 characters: 'A', 65, is drawn as character
        // 193.
        for (const char* c = score.name; *c; c++, x += 8)
            hud_output.Character(x, y, (static_cast<unsigned char>(*c) + 128) & 255);
        y += 10;
    }
    hud_output.SetCanvas(CANVAS_STATUSBAR);
}

void Sbar_DrawMiniRanking() {
    if (static_cast<float>(vid.width) / Sbar_Scale() < 512 || scr_viewsize.value >= 120) return;
    Sbar_SortFrags();
    const int n = fragordercount;
    const bool short_list = scr_viewsize.value >= 110;
    const int rows = short_list ? 3 : 6;
    int start = 0;
    for (int i = 0; i < n; i++) {
        if (IsOwnSlot(fragorder[i])) {
            start = i - rows / 2;
            break;
        }
    }
    // Keeps the window inside the list: with 10 players, 6 rows and the own slot at index 8, start
    // goes from 5 to 4. With fewer players than rows, n - rows is negative and start becomes 0.
    start = std::max(0, std::min(start, n - rows));
    for (int i = start, y = short_list ? 24 : 0; i < n && y <= 48; i++, y += 8) {
        const int slot = fragorder[i];
        const playerscore_t& score = cl.scores[slot];
        if (!score.name[0]) continue;
        Sbar_DrawColourBars(332, y, 24, score.colors);
        DrawFrags(332, y, score.frags);
        if (IsOwnSlot(slot)) {
            hud_output.Character(324, y, 16);
            hud_output.Character(356, y, 17);
        }
        hud_output.String(372, y, score.name);
    }
}
