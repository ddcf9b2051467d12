/*
 * Lends out memory blocks in the gap between the hunk's two ends and may move or evict them. Each
 * block sits in two rings that share one head: address order finds gaps and the outermost blocks,
 * use order picks the victim when no gap fits. The owner's `data` points at the payload and
 * changes when its block moves or goes, so a copied pointer does not outlast the next allocation
 * or hunk growth. Cache_Init must link the head to itself before any other call.
 */
#include "core/cache.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/hooks.h"
#include "core/hunk.h"
#include "core/poison.h"

namespace {

constexpr int NAME_LENGTH = 32;

struct cacheblock_t {
    int size;  // the whole block, header included; a multiple of 16
    cacheuser_t* user;
    char name[NAME_LENGTH];
    cacheblock_t* prev;  // address order
    cacheblock_t* next;
    cacheblock_t* lru_prev;  // use order: lru_next of the head is the most recently used
    cacheblock_t* lru_next;
};
// Headers and blocks are multiples of 16, so a block that starts on a 16-byte boundary also has
// its payload and its end on one.
static_assert(sizeof(cacheblock_t) % 16 == 0);

cacheblock_t cache_head;

uint8_t* Bytes(cacheblock_t* block) {
    return reinterpret_cast<uint8_t*>(block);
}
// The payload starts right after the header, so one header back from `data` is the block. The data
// must not be null.
cacheblock_t* BlockOf(cacheuser_t* owner) {
    return static_cast<cacheblock_t*>(owner->data) - 1;
}
bool CacheEmpty() {
    return cache_head.next == &cache_head;
}

void Cache_MakeLRU(cacheblock_t* block) {
    if (block->lru_next || block->lru_prev) Sys_Error("Cache_MakeLRU: active link");
    block->lru_next = cache_head.lru_next;
    block->lru_prev = &cache_head;
    cache_head.lru_next->lru_prev = block;
    cache_head.lru_next = block;
}

void Cache_UnlinkLRU(cacheblock_t* block) {
    if (!block->lru_next || !block->lru_prev) Sys_Error("Cache_UnlinkLRU: NULL link");
    block->lru_next->lru_prev = block->lru_prev;
    block->lru_prev->lru_next = block->lru_next;
    block->lru_prev = block->lru_next = nullptr;
}

cacheblock_t* PlaceBefore(uint8_t* where, int size, cacheblock_t* next) {
    // Free space is kept poisoned, so it has to be opened before the header is written. Clearing
    // the header also nulls the use links, which Cache_MakeLRU insists on.
    Mem_Unpoison(where, size);
    cacheblock_t* block = reinterpret_cast<cacheblock_t*>(where);
    std::memset(block, 0, sizeof(cacheblock_t));
    block->size = size;
    block->next = next;
    block->prev = next->prev;
    next->prev->next = block;
    next->prev = block;
    Cache_MakeLRU(block);
    return block;
}

// The block leaves both lists and its bytes become free space; the owner is left to the caller.
void ReleaseBlock(cacheblock_t* block) {
    block->prev->next = block->next;
    block->next->prev = block->prev;
    block->prev = block->next = nullptr;
    Cache_UnlinkLRU(block);
    // Poisoned last, because the unlinking above still reads the header.
    Mem_Poison(block, block->size);
}

// First fit in address order, never outside the free space between the hunk's ends. With `nobottom` the gap
// below the lowest block is skipped, because that is the space being cleared.
cacheblock_t* Cache_TryAlloc(int size, bool nobottom) {
    uint8_t* const lowend = Hunk_LowEnd();
    uint8_t* const highend = Hunk_HighEnd();
    if (!nobottom && CacheEmpty()) {
        // With nothing left to evict, a request that does not fit can never succeed, so it is
        // fatal here.
        if (highend - lowend < size) Sys_Error("Cache_TryAlloc: %i is greater then free hunk", size);
        return PlaceBefore(lowend, size, &cache_head);
    }
    uint8_t* candidate = lowend;
    for (cacheblock_t* block = cache_head.next; block != &cache_head; block = block->next) {
        const bool skipped = nobottom && block == cache_head.next;
        // The second test matters when the hunk has grown down over this block: the gap before it
        // then reaches past the high end.
        if (!skipped && Bytes(block) - candidate >= size && highend - candidate >= size)
            return PlaceBefore(candidate, size, block);
        // A block that the hunk is about to cover still lies below the low end: look only above it.
        candidate = std::max(Bytes(block) + block->size, lowend);
    }
    if (highend - candidate >= size) return PlaceBefore(candidate, size, &cache_head);
    return nullptr;
}

void Cache_Move(cacheblock_t* block) {
    cacheblock_t* moved = Cache_TryAlloc(block->size, true);
    if (!moved) {
        // No other gap fits, so the block is evicted and its owner loses the data.
        Cache_Free(block->user, true);
        return;
    }
    // Only payload, name and owner are carried over; copying the whole header would destroy the
    // links the new block just received.
    std::memcpy(moved + 1, block + 1, block->size - sizeof(cacheblock_t));
    std::memcpy(moved->name, block->name, NAME_LENGTH);
    moved->user = block->user;
    // Taken out first, since ReleaseBlock poisons the old header.
    cacheuser_t* owner = block->user;
    ReleaseBlock(block);
    owner->data = moved + 1;
}

}  // namespace

void Cache_Init() {
    cache_head = {};
    cache_head.next = cache_head.prev = &cache_head;
    cache_head.lru_next = cache_head.lru_prev = &cache_head;
}

void* Cache_Alloc(cacheuser_t* owner, int size, const char* name) {
    if (owner->data) Sys_Error("Cache_Alloc: allready allocated");
    // Header added and rounded up to 16: with an 80-byte header, 100 bytes need 192. The 64-bit
    // sum cannot overflow before the range check.
    const int64_t wanted = (static_cast<int64_t>(size) + sizeof(cacheblock_t) + 15) & ~int64_t{15};
    if (size <= 0 || wanted > INT32_MAX) Sys_Error("Cache_Alloc: size %i", size);
    const int blocksize = static_cast<int>(wanted);
    cacheblock_t* block;
    // Evicts the least recently used block after each failed try, until a gap is large enough.
    while (!(block = Cache_TryAlloc(blocksize, false))) {
        if (cache_head.lru_prev == &cache_head) Sys_Error("Cache_Alloc: out of memory");
        Cache_Free(cache_head.lru_prev->user, true);
    }
    // At most 31 characters are copied into the zeroed header, so the name stays terminated.
    std::strncpy(block->name, name, NAME_LENGTH - 1);
    block->user = owner;
    owner->data = block + 1;
    return Cache_Check(owner);
}

void* Cache_Check(cacheuser_t* owner) {
    if (!owner->data) return nullptr;
    cacheblock_t* block = BlockOf(owner);
    Cache_UnlinkLRU(block);
    Cache_MakeLRU(block);
    return owner->data;
}

void Cache_Free(cacheuser_t* owner, bool freetextures) {
    if (!owner->data) Sys_Error("Cache_Free: not allocated");
    ReleaseBlock(BlockOf(owner));
    // Cleared before the hook runs, so the hook finds the owner already empty.
    owner->data = nullptr;
    core_hooks.CacheEvicted(owner, freetextures);
}

void Cache_Flush_f() {
    while (!CacheEmpty()) Cache_Free(cache_head.next->user, true);
}

// Moves or evicts the lowest block until none starts below the new low end.
void Cache_FreeLow(uint8_t* newlowend) {
    while (!CacheEmpty() && Bytes(cache_head.next) < newlowend) Cache_Move(cache_head.next);
}

// Works from the highest block downward; one that ends exactly at the new high end may stay.
void Cache_FreeHigh(uint8_t* newhighend) {
    cacheblock_t* previous = nullptr;
    while (!CacheEmpty()) {
        cacheblock_t* last = cache_head.prev;
        if (Bytes(last) + last->size <= newhighend) return;
        if (last == previous) {
            Cache_Free(last->user, true);
        } else {
            Cache_Move(last);
            previous = last;
        }
    }
}
