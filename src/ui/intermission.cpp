/*
 * Draws the end-of-level screen from the client's level time and its secret and kill counts.
 * Sbar_DrawIntermission first hands over to the script's scoreboard or the deathmatch ranking
 * where one applies, and otherwise lays out three fixed lines. Nothing is kept between frames, and
 * the digit pictures must already be loaded into hud_pics.
 */
#include "ui/intermission.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "render/canvas.h"
#include "scene/client_state.h"
#include "ui/hud_pictures.h"
#include "ui/scoreboard.h"
#include "ui/script_hud.h"

// Right-aligned in three cells of 24 units: 7 moves x on by 48, while of 1234 only the last three
// characters, 234, are drawn.
void Sbar_DrawIntermissionNumber(int x, int y, int number) {
    char text[16];
    std::snprintf(text, sizeof(text), "%i", number);
    const int length = static_cast<int>(std::strlen(text));
    const char* shown = text + std::max(0, length - 3);
    x += 24 * std::max(0, 3 - length);
    for (; *shown; shown++, x += 24) {
        const int index = *shown == '-' ? 10 : *shown - '0';
        hud_output.Pic(x, y, hud_pics.num[0][index], 1, false);
    }
}

void Sbar_DrawIntermission() {
    if (Sbar_ScriptDrawsScores()) {
        Sbar_DrawScriptIntermission();
        return;
    }
    if (cl.gametype == 1) {
        Sbar_DrawDeathmatchRanking();
        return;
    }
    hud_output.SetCanvas(CANVAS_MENU);
    hud_output.Pic(64, 24, hud_output.CachePic("gfx/complete.lmp"), 1, false);
    hud_output.Pic(0, 56, hud_output.CachePic("gfx/inter.lmp"), 1, false);

    // A clock that stepped back shows no time rather than a picture that does not exist.
    const int seconds = std::max(0, cl.intermissiontime);
    // 754 seconds give 12 minutes and a rest of 34. The rest is below 60, so its two digit indices
    // stay within 0..5 and 0..9.
    const int minutes = seconds / 60, rest = seconds - 60 * minutes;
    Sbar_DrawIntermissionNumber(152, 64, minutes);
    hud_output.Pic(224, 64, hud_pics.colon, 1, false);
    hud_output.Pic(240, 64, hud_pics.num[0][rest / 10], 1, false);
    hud_output.Pic(264, 64, hud_pics.num[0][rest % 10], 1, false);

    Sbar_DrawIntermissionNumber(152, 104, cl.stats[STAT_FOUNDSECRETS]);
    hud_output.Pic(224, 104, hud_pics.slash, 1, false);
    Sbar_DrawIntermissionNumber(240, 104, cl.stats[STAT_TOTALSECRETS]);
    Sbar_DrawIntermissionNumber(152, 144, cl.stats[STAT_KILLEDMONSTERS]);
    hud_output.Pic(224, 144, hud_pics.slash, 1, false);
    Sbar_DrawIntermissionNumber(240, 144, cl.stats[STAT_TOTALMONSTERS]);
}
