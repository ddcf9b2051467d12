// Counts the program's heap allocations, for the benchmarks that show a warm loop allocates nothing. Include it
// from the benchmark's one source file: it replaces the global allocation functions of that program.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> allocations{0};
// Only those asked for by the program's own code on its main thread, not by a library it loaded: a driver that
// compiles shaders on its own threads also reaches the string code instantiated in the program.
inline std::atomic<long> own_allocations{0};

extern "C" char __executable_start;
extern "C" char etext;

inline bool OnMainThread() {
    return gettid() == getpid();
}

void* operator new(size_t size) {
    ++allocations;
    const char* caller = static_cast<const char*>(__builtin_return_address(0));
    if (caller >= &__executable_start && caller < &etext && OnMainThread()) ++own_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Reading its caller's address keeps the allocation out of line; the frees stay out of line too, so that the
// compiler never pairs an inlined free with a call of operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
