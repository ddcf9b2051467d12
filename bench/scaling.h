// What the benchmarks share: timing one operation and printing each measured figure beside its target.
//
// Every figure that has a target is printed by ReportTarget as one line of the form
//     "<name>: measured <value><unit> (target at most <target><unit>) met"
// ending in "NOT met" when it misses; scripts/bench gathers exactly these lines into its summary.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

// The fastest of several runs, in nanoseconds per operation.
template <typename F>
double NanosPerOperation(int operations, F&& run) {
    double best = 1e30;
    for (int attempt = 0; attempt < 7; attempt++) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / operations);
    }
    return best;
}

enum targetsense_t { TARGET_AT_MOST, TARGET_AT_LEAST, TARGET_BELOW };

// Prints the figure's line, to standard output unless the program keeps that for the engine's own prints; true
// when the target is met.
inline bool ReportTarget(const char* name, double measured, targetsense_t sense, double target, const char* unit = "",
                         FILE* out = stdout) {
    bool met = false;
    const char* words = "";
    switch (sense) {
        case TARGET_AT_MOST:
            met = measured <= target;
            words = "at most";
            break;
        case TARGET_AT_LEAST:
            met = measured >= target;
            words = "at least";
            break;
        case TARGET_BELOW:
            met = measured < target;
            words = "below";
            break;
    }
    std::fprintf(out, "%s: measured %.2f%s (target %s %g%s) %s\n", name, measured, unit, words, target, unit,
                 met ? "met" : "NOT met");
    std::fflush(out);
    return met;
}

// Prints large / small against an upper bound; true when the target is met.
inline bool ReportRatio(const char* name, double small, double large, double target) {
    return ReportTarget(name, large / small, TARGET_AT_MOST, target, "x");
}

// The server's tick, as the simulation benchmarks run it.
constexpr double SERVER_TICK_SECONDS = 1.0 / 72;

// The cost of `what` per entity with 500, 2000 and 8000 entities, and what all of them take of a server tick.
inline void PrintPerEntityCosts(const char* what, double small, double middle, double large) {
    const std::string label = std::string(what) + " per entity at 500, 2000, 8000";
    std::printf("%-44s %6.0f %6.0f %6.0f ns\n", label.c_str(), small, middle, large);
    const double tick_ns = 1e9 * SERVER_TICK_SECONDS;
    std::printf("%-44s %6.1f %6.1f %6.1f %%\n", "share of a 1/72 s tick", small * 500 / tick_ns * 100,
                middle * 2000 / tick_ns * 100, large * 8000 / tick_ns * 100);
}

// A warm loop that must not allocate.
inline bool ReportNoAllocations(const char* name, long allocations) {
    return ReportTarget(name, static_cast<double>(allocations), TARGET_AT_MOST, 0);
}
