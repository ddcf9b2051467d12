// Weak stand-ins for the few core services that the renderer calls, so that its tests link while the core is
// built alongside; the core's own definitions take their place as soon as it provides them.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "platform/system.h"
#include "core/errors.h"
#include "core/host_state.h"

namespace {

std::string Format(const char* format, va_list args) {
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    return text;
}

}  // namespace

[[gnu::weak]] hostparms_t* host_parms;

[[gnu::weak]] void Sys_Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    throw SysError(text);
}

[[gnu::weak]] void Sys_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs(Format(format, args).c_str(), stdout);
    va_end(args);
}

[[gnu::weak]] void Con_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs(Format(format, args).c_str(), stdout);
    va_end(args);
}
