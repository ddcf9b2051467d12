// The end-of-level screen: level time, secrets and kills; the ranking in deathmatch; or the client-side
// program's own scoreboard.
#pragma once

// As the status bar's big numbers at (x, y), in the plain digits and without the 999 limit.
void Sbar_DrawIntermissionNumber(int x, int y, int number);
// Per frame from the screen composition while an intermission is shown and the keys go to the game.
void Sbar_DrawIntermission();
