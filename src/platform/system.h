// What the program asks of the operating system at start-up and at a fatal error: the working directory, the
// processor count, the system output and the error box. Failures are returned; the caller decides what is fatal.
#pragma once

#include <span>

// Writes the formatted text (cut at 1023 characters) to standard output and flushes it.
[[gnu::format(printf, 1, 2)]] void Sys_Printf(const char* format, ...);
// The current directory, terminated, without trailing separators (a lone separator stays); false when it does
// not fit or cannot be read.
bool Sys_GetWorkingDirectory(std::span<char> buffer);
// At least 1.
int Sys_ProcessorCount();
// Blocks until the user closes it; nothing happens when no display can show it.
void Sys_ErrorMessageBox(const char* text);
