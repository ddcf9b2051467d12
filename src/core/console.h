// Printing: every message of the engine goes through this family, which writes to the system output, the console
// text ring, the console log and, while a remote console runs, its redirect buffer.
#pragma once

void Con_Init();
[[gnu::format(printf, 1, 2)]] void Con_Printf(const char* format, ...);
// Prints without drawing a frame, for bulk output before the client has signed on.
[[gnu::format(printf, 1, 2)]] void Con_SafePrintf(const char* format, ...);
// Only while `developer` is not 0.
[[gnu::format(printf, 1, 2)]] void Con_DPrintf(const char* format, ...);
// Only while `developer` is 2 or more.
[[gnu::format(printf, 1, 2)]] void Con_DPrintf2(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Con_Warning(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Con_DWarning(const char* format, ...);
// Each line centred in a field of `linewidth` characters.
[[gnu::format(printf, 2, 3)]] void Con_CenteredPrintf(int linewidth, const char* format, ...);
