// What the scaling benchmarks share: timing one operation and printing a measured ratio beside its target.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>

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

// Prints large / small beside its target; true when the target is met.
inline bool ReportRatio(const char* what, double small, double large, double target) {
    const double ratio = large / small;
    std::printf("%-44s %6.2f  (target at most %.1f)%s\n", what, ratio, target, ratio <= target ? "" : "  MISSED");
    return ratio <= target;
}
