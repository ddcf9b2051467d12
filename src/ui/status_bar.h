// The status bar: the 320 x 48 strip at the bottom of the screen, with the inventory row above the main row
// (armour, face, health, ammunition), the score panel that replaces the main row while scores are asked for or
// the player is dead, and the hand-over of the whole HUD to the client-side program when it draws its own.
#pragma once

#include <cstdint>

// 1 while "+showscores" holds.
extern int32_t scoreboardshown;

// Client only, at start-up: "+showscores", "-showscores" and the pictures.
void Sbar_Init();

// Once per frame from the screen composition.
void Sbar_DrawHud();

// A three-place big number at (x, 24): above 999 shows 999; of a longer text only the last three characters.
void Sbar_DrawNumber(int x, int number, int colour);
void Sbar_DrawSoloScores();
void Sbar_DrawFragsAndFace();

// The palette indexes of a player's top and bottom colours.
int Sbar_TopColour(int colors);
int Sbar_BottomColour(int colors);
// Two bars 4 high, the top colour above the bottom one.
void Sbar_DrawColourBars(int x, int y, int width, int colors);
