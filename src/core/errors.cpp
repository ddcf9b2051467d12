/*
 * Turns printf-style arguments into an exception of the matching type; the formatted text is
 * copied into a std::string, so it outlives both the argument list and the local buffer.
 */
#include "core/errors.h"

#include <cstdarg>
#include <cstdio>

#include "core/host_state.h"

namespace {

// Messages are cut at 1023 characters, like every formatted text of the engine.
std::string FormatMessage(const char* format, va_list args) {
    char text[1024];
    vsnprintf(text, sizeof(text), format, args);
    return text;
}

}  // namespace

void Sys_Error(const char* format, ...) {
    // Counted before anything is thrown; the null test lets an error be raised before host_parms
    // is set.
    if (host_parms) ++host_parms->errstate;
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    throw SysError(message);
}

void Host_Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    throw HostError(message);
}

void Host_EndGame(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatMessage(format, args);
    va_end(args);
    throw HostEndGame(message);
}

void Sys_Quit() {
    throw SysQuit{};
}
