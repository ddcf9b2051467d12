#include "platform/clock.h"

#include <SDL.h>
#include <time.h>

#include <cerrno>

namespace {

double PerformanceCounterTime() {
    // The frequency never changes while the system runs, so it is read once.
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

clockfunction_t current_clock = PerformanceCounterTime;

}  // namespace

double Sys_DoubleTime() {
    return current_clock();
}

void Sys_SetClock(clockfunction_t clock) {
    current_clock = clock ? clock : PerformanceCounterTime;
}

void Sys_Sleep(int milliseconds) {
    SDL_Delay(static_cast<Uint32>(milliseconds));
}
