// The process around the host: the entry, the platform start-up, the main loop, the dedicated server's console,
// and the steps that end the process after Sys_Error (exit code 1) and Sys_Quit (exit code 0).
#pragma once

#include <cstdint>

enum sdlversion_t {
    SDLVERSION_USABLE,
    SDLVERSION_TOO_OLD,       // below 2.0.6
    SDLVERSION_INCOMPATIBLE,  // 3.0.0 or later
};

// Keeps the arguments, checks SDL, starts the platform, allocates the main block, runs Host_Init and the frames.
[[noreturn]] void Sys_Main(int argc, char** argv);
void Sys_Init();
sdlversion_t Sys_CheckSDLVersion(int major, int minor, int patch);
// Milliseconds a client sleeps before its frame, from its window's SDL flags: 16 without input or mouse focus or
// while paused, 32 more while the window is hidden.
int Sys_ClientSleep(uint32_t windowflags, bool paused);
// The next line typed into the dedicated console, without its line end; null when no line is complete. The text
// stays valid until the next call.
const char* Sys_ConsoleInput();
