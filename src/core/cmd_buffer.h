// The command buffer: text waiting to be executed, one line at a time, at the next Cbuf_Execute.
#pragma once

// Allocates the 256 KiB buffer and registers `wait` and `stuffcmds`.
void Cbuf_Init();
void Cbuf_AddText(const char* text);
// Puts the text and a line end in front of the pending text.
void Cbuf_InsertText(const char* text);
void Cbuf_Execute();

extern bool cmd_wait;  // set by `wait`; cleared after each network tick
