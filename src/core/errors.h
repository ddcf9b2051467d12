// The three grades of failure. Each throws; host/ catches at the frame's recovery point or in main and runs the
// steps that belong to it, so no layer has to call upwards to fail, and tests can catch them too.
#pragma once

#include <stdexcept>
#include <string>

// Thrown by Sys_Error: the program ends with exit code 1 once host/ has shut down.
struct SysError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown by Host_Error: the current frame, the local server and the connection are abandoned.
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown by Host_EndGame: the current game ends with a message (or the demo loop moves on).
struct HostEndGame : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown by Sys_Quit: an orderly end with exit code 0.
struct SysQuit {};

[[noreturn, gnu::format(printf, 1, 2)]] void Sys_Error(const char* format, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void Host_Error(const char* format, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void Host_EndGame(const char* format, ...);
[[noreturn]] void Sys_Quit();
