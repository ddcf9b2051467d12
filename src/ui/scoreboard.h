// The players ranked by frags, drawn as the full-screen deathmatch ranking and as the mini ranking beside a
// wide status bar.
#pragma once

#include <cstdint>

constexpr int MAX_FRAGORDER = 16;

// Score slots that hold a player, best first; slots with equal frags keep their order.
extern int32_t fragorder[MAX_FRAGORDER];
extern int32_t fragordercount;

void Sbar_SortFrags();
// On the menu canvas; leaves the status-bar canvas selected.
void Sbar_DrawDeathmatchRanking();
// On the status-bar canvas, right of the bar; nothing on a screen narrower than 512 units of the bar's scale.
void Sbar_DrawMiniRanking();

// The status bar's scale: 1 below 1, else `scr_sbarscale` up to the width's share of 320.
float Sbar_Scale();
