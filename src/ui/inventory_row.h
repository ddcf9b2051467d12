// The inventory row of the status bar: weapons with their pickup flash, ammunition counts, items and sigils,
// in the pictures of the active HUD style.
#pragma once

// The weapon row for item bit `bit`: 2..6 during the first second after its pickup, then 1 for the active
// weapon and 0 for the others.
int Sbar_FlashState(int bit);

void Sbar_DrawInventory();
