// The hand-over of the HUD, the scoreboard and the two score commands to the client-side program, when it
// defines the entry points for them. Each call makes the program's VM active for its length only.
#pragma once

// Offers the current command's first word to the program's CSKC_ConsoleCommand; its result, or 0 when the
// program has none. Fatal when another VM is active.
int Sbar_CskcCommand();

// Whether the program would draw the HUD now: it defines CSKC_DrawHud and no VM is active.
bool Sbar_ScriptDrawsHud();
// Whether it would draw the intermission: it defines CSKC_DrawScores and no VM is active.
bool Sbar_ScriptDrawsScores();

// The frame's HUD through CSKC_DrawHud and then CSKC_DrawScores (not while the menus have the keys).
void Sbar_DrawScriptHud();
// The intermission screen through CSKC_DrawScores.
void Sbar_DrawScriptIntermission();
