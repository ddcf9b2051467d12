#include "platform/heap.h"

#include <cstdlib>  // defines __GLIBC__ where that is the library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The C library's own starting threshold: blocks this large or larger get a mapping of their own.
constexpr int LARGE_BLOCK = 128 * 1024;

}  // namespace

void Sys_InitHeap() {
#if defined(__GLIBC__)
    // Left alone, the library raises its threshold to the size of every mapped block that is freed, so from the
    // second level on the edicts come from the general heap: calloc there zeroes all of them, making every page
    // resident whether used or not, and when small blocks have taken part of the hole that the last level's
    // edicts left, the heap grows by a whole array more. With the threshold held, a large block always has
    // pages of its own: they come zeroed, cost memory only where written, and go back whole when freed.
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK);
#endif
}
