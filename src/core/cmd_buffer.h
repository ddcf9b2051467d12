// The command buffer: text waiting to be executed, one line at a time, at the next Cbuf_Execute.
#pragma once

// Allocates the 256 KiB buffer and registers `wait` and `stuffcmds`.
void Cbuf_Init();
void Cbuf_AddText(const char* text);
// Puts the text and a line end in front of the pending text.
void Cbuf_InsertText(const char* text);
void Cbuf_Execute();

// Counts one alias expansion or exec against the budget of the running Cbuf_Execute pass, so that an alias or
// script that runs itself cannot hold the program; false once the budget is spent (the first refusal prints).
bool Cbuf_CountExpansion();
// The amount of text waiting.
int Cbuf_PendingSize();

extern bool cmd_wait;  // set by `wait`; cleared after each network tick
