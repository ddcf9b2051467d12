// Marks memory inside our own allocators as off limits (free space, gaps, padding) for AddressSanitizer, so that a
// stray access is caught as it would be with the C heap. Without the sanitizer these do nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
inline void Mem_Poison(const void* start, size_t length) {
    ASAN_POISON_MEMORY_REGION(start, length);
}
inline void Mem_Unpoison(const void* start, size_t length) {
    ASAN_UNPOISON_MEMORY_REGION(start, length);
}
#else
inline void Mem_Poison(const void*, size_t) {}
inline void Mem_Unpoison(const void*, size_t) {}
#endif
