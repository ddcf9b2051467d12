/*
 * Answers start-up questions about the host through POSIX and SDL, and carries text out to
 * standard output or to an error dialog.
 */
#include "platform/system.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

void Sys_Printf(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    fputs(text, stdout);
    // Flushed at once, so the text is already out if the process ends abruptly afterwards.
    fflush(stdout);
}

bool Sys_GetWorkingDirectory(std::span<char> buffer) {
    if (buffer.empty()) return false;
    std::memset(buffer.data(), 0, buffer.size());
    if (!getcwd(buffer.data(), buffer.size())) return false;
    // The loop stops at one character, so "/" survives while "/srv/" would become "/srv".
    size_t length = std::strlen(buffer.data());
    while (length > 1 && (buffer[length - 1] == '/' || buffer[length - 1] == '\\')) buffer[--length] = '\0';
    return true;
}

int Sys_ProcessorCount() {
    const int count = SDL_GetCPUCount();
    return count < 1 ? 1 : count;
}

void Sys_ErrorMessageBox(const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Korva Error", text, nullptr);
}
