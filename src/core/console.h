// Printing: every message of the engine goes through this family, which writes to the system output, the console
// text ring, the console log and, while a remote console runs, its redirect buffer. Printing never allocates.
//
// The text ring keeps the newest lines that fit in one fixed block; line n lives at
// (n % con_totallines) * con_linewidth. Characters are 8-bit: bit 7 selects the highlighted glyph.
#pragma once

#include "core/cvar.h"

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

// Text into the ring only. A first byte of 1 or 2 highlights the whole text (1 also plays the talk sound).
void Con_Print(const char* text);
// Re-lays the ring for a console `consolewidth` pixels wide; `drawableheight` (pixels) limits the back-scroll.
void Con_CheckResize(int consolewidth, int drawableheight);
void Con_ClearNotify();
// Logs a centre print into the console between two bars, once per distinct text; in deathmatch only when
// `con_logcenterprint` is 2.
void Con_LogCenterPrint(const char* text, bool deathmatch);
// A new map logs its first centre print again, even when it repeats the last one.
void Con_ForgetCenterPrint();
// Opens kconsole.log in the base directory (for -condebug); a failure is reported on standard error.
void Con_OpenDebugLog();
void Con_CloseDebugLog();
void Con_Clear_f();
void Con_Dump_f();

// While a redirect is active every print is also collected (up to 8192 bytes); ending it hands the text to
// `flush`. The remote console runs one command inside a redirect.
void Con_BeginRedirect(void (*flush)(const char* text));
void Con_EndRedirect();
// After an error unwound the frame: drops a redirect without flushing and forgets a forced update in progress.
void Con_ResetAfterError();

extern char* con_text;
extern int con_buffersize;
extern int con_linewidth;   // characters per line
extern int con_totallines;  // lines in the ring
extern int con_current;     // the line being written; counts up without wrapping
extern int con_x;           // the column in that line
extern int con_backscroll;  // lines the view is scrolled back
extern int con_vislines;    // the drawable height in text rows, which limits the back-scroll
extern float con_times[4];  // realtime when each of the newest four lines began, by line number % 4
extern bool con_initialized;

// Screen updates are off while set: during loading, at shutdown, and for the length of a Con_SafePrintf.
extern bool loading_plaque_shown;

extern cvar_t con_notifytime;
extern cvar_t con_logcenterprint;
