/*
 * A heap kept as a circular, doubly linked list of blocks in address order, each with a header, a
 * body and a tail mark. Allocation searches from a roving pointer for a free block that is large
 * enough and splits off a useful remainder; freeing merges with free neighbours at once, so two
 * free blocks never touch. Z_ClearZone must run first, as it sets the one zone that the rest works
 * on. Free bodies and slack are poisoned, and bytes are unpoisoned before they are used again.
 */
#include "core/zone.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/poison.h"

namespace {

constexpr int ZONEID = 0x1d4a11;
// A free remainder this small stays with the block it was cut from.
constexpr int MINFRAGMENT = 64;
// Header plus tail mark.
constexpr int BLOCK_OVERHEAD = 36;

struct zoneblock_t {
    int size;  // the whole block, header and tail mark included
    int tag;   // 0 free, 1 in use
    int id;
    int pad;
    zoneblock_t* next;
    zoneblock_t* prev;
};
static_assert(sizeof(zoneblock_t) == 32);

struct memzone_t {
    int size;
    zoneblock_t blocklist;  // the list head: size 0 and in use, so it is never chosen and never merged
    // Where the next search begins. It must point at a live header, so FreeBlock moves it when its
    // block is merged away.
    zoneblock_t* rover;
};

memzone_t* mainzone = nullptr;

uint8_t* Bytes(zoneblock_t* block) {
    return reinterpret_cast<uint8_t*>(block);
}
uint8_t* Body(zoneblock_t* block) {
    return Bytes(block) + sizeof(zoneblock_t);
}
zoneblock_t* HeaderOf(void* pointer) {
    return reinterpret_cast<zoneblock_t*>(static_cast<uint8_t*>(pointer) - sizeof(zoneblock_t));
}

void PoisonFreeBody(zoneblock_t* block) {
    Mem_Poison(Body(block), block->size - sizeof(zoneblock_t));
}

zoneblock_t* NewHeaderAt(uint8_t* where) {
    Mem_Unpoison(where, sizeof(zoneblock_t));
    return reinterpret_cast<zoneblock_t*>(where);
}

// -1 when the request cannot be a block at all.
int BlockSize(int length) {
    if (length < 0) return -1;
    // Rounded up to a multiple of 8: a length of 10 gives 53, cut down to 48. The 64-bit sum keeps
    // lengths near INT32_MAX from overflowing.
    const int64_t size = (static_cast<int64_t>(length) + BLOCK_OVERHEAD + 7) & ~int64_t{7};
    return size > INT32_MAX ? -1 : static_cast<int>(size);
}

void* AllocBlock(int length) {
    const int size = BlockSize(length);
    if (size < 0) return nullptr;
    zoneblock_t* base = mainzone->rover;
    zoneblock_t* rover = base;
    // The search makes at most one circle, ending with the block before the rover.
    zoneblock_t* const start = base->prev;
    do {
        if (rover == start) return nullptr;
        if (rover->tag) {
            // A free block that is too small is followed by one in use, so the candidate jumps
            // past both.
            base = rover = rover->next;
        } else {
            rover = rover->next;
        }
    } while (base->tag || base->size < size);

    const int extra = base->size - size;
    // A 200-byte block asked for 48 leaves 152, which becomes a free block. Asked for 136 it
    // leaves 64 and is handed out whole.
    if (extra > MINFRAGMENT) {
        zoneblock_t* rest = NewHeaderAt(Bytes(base) + size);
        *rest = {extra, 0, ZONEID, 0, base->next, base};
        // The old neighbour is relinked first, while base->next still leads to it.
        base->next->prev = rest;
        base->next = rest;
        base->size = size;
    }
    mainzone->rover = base->next;
    base->tag = 1;
    base->id = ZONEID;

    // The mark sits at the end of the block, not of the request, since rounding or an unsplit
    // remainder may lie between.
    uint8_t* tail = Bytes(base) + base->size - 4;
    Mem_Unpoison(tail, 4);
    std::memcpy(tail, &ZONEID, 4);
    Mem_Unpoison(Body(base), length);
    // Covers the slack and the tail mark, so touching bytes past the requested length counts as an
    // access to poisoned memory.
    Mem_Poison(Body(base) + length, base->size - sizeof(zoneblock_t) - length);
    return Body(base);
}

// Freeing leaves the id in place, so the tag is what tells a freed block from one in use. The
// caller supplies the messages so that they name the right function.
zoneblock_t* CheckedHeader(void* pointer, const char* noid, const char* freed) {
    zoneblock_t* block = HeaderOf(pointer);
    if (block->id != ZONEID) Sys_Error("%s", noid);
    if (block->tag == 0) Sys_Error("%s", freed);
    return block;
}

// Merges backwards, then forwards: a block of 40 between free blocks of 48 and 104 ends as one of
// 192. The list head counts as in use, which stops merging at both ends of the zone.
void FreeBlock(zoneblock_t* block) {
    block->tag = 0;
    zoneblock_t* previous = block->prev;
    if (!previous->tag) {
        previous->size += block->size;
        previous->next = block->next;
        previous->next->prev = previous;
        if (block == mainzone->rover) mainzone->rover = previous;
        block = previous;
    }
    zoneblock_t* next = block->next;
    if (!next->tag) {
        block->size += next->size;
        block->next = next->next;
        block->next->prev = block;
        if (next == mainzone->rover) mainzone->rover = block;
    }
    // The absorbed headers now lie inside the body and are poisoned with it.
    PoisonFreeBody(block);
}

}  // namespace

void Z_ClearZone(void* memory, int size) {
    mainzone = static_cast<memzone_t*>(memory);
    Mem_Unpoison(memory, sizeof(memzone_t));
    zoneblock_t* block = NewHeaderAt(static_cast<uint8_t*>(memory) + sizeof(memzone_t));
    mainzone->size = size;
    mainzone->blocklist = {0, 1, 0, 0, block, block};
    mainzone->rover = block;
    *block = {size - static_cast<int>(sizeof(memzone_t)), 0, ZONEID, 0, &mainzone->blocklist, &mainzone->blocklist};
    PoisonFreeBody(block);
}

void* Z_Malloc(int size) {
    Z_CheckHeap();
    void* memory = AllocBlock(size);
    // A negative size also ends here, before the memset could take it as a huge count.
    if (!memory) Sys_Error("Z_Malloc: failed on allocation of %i bytes", size);
    std::memset(memory, 0, size);
    return memory;
}

void* Z_TryMalloc(int size) {
    Z_CheckHeap();
    void* memory = AllocBlock(size);
    if (memory) std::memset(memory, 0, size);
    return memory;
}

void Z_Free(void* pointer) {
    if (!pointer) return;
    FreeBlock(CheckedHeader(pointer, "Z_Free: freed a pointer without ZONEID", "Z_Free: freed a freed pointer"));
}

void* Z_Realloc(void* pointer, int size) {
    if (!pointer) return Z_Malloc(size);
    zoneblock_t* block =
        CheckedHeader(pointer, "Z_Realloc: realloced a pointer without ZONEID", "Z_Realloc: realloced a freed pointer");
    // Includes the rounding slack: a request for 10 bytes made a block of 48, which has 12 usable.
    const int oldusable = block->size - BLOCK_OVERHEAD;
    // Saved first: the new block may begin before the old one, and its headers land on the old bytes.
    const int kept = std::max(0, std::min(oldusable, size));
    // The slack was poisoned at allocation and must be readable for the copy.
    Mem_Unpoison(pointer, kept);
    std::vector<uint8_t> saved(static_cast<uint8_t*>(pointer), static_cast<uint8_t*>(pointer) + kept);

    // Freed before allocating, so that the old space, joined with free neighbours, can serve the
    // new request. Failure is fatal, so nothing has to be restored.
    FreeBlock(block);
    void* memory = AllocBlock(size);
    if (!memory) Sys_Error("Z_Realloc: failed on allocation of %i bytes", size);
    std::memcpy(memory, saved.data(), kept);
    std::memset(static_cast<uint8_t*>(memory) + kept, 0, size - kept);
    return memory;
}

char* Z_Strdup(const char* text) {
    const size_t length = std::strlen(text) + 1;
    if (length > INT32_MAX) Sys_Error("Z_Malloc: failed on allocation of %i bytes", -1);
    char* copy = static_cast<char*>(Z_Malloc(static_cast<int>(length)));
    std::memcpy(copy, text, length);
    return copy;
}

void Z_CheckHeap() {
    // Each step compares a block with its successor. The last block is followed by the list head,
    // which lies elsewhere, so the walk stops there.
    for (zoneblock_t* block = mainzone->blocklist.next; block->next != &mainzone->blocklist; block = block->next) {
        if (Bytes(block) + block->size != Bytes(block->next))
            Sys_Error("Z_CheckHeap: block size does not touch the next block\n");
        if (block->next->prev != block) Sys_Error("Z_CheckHeap: next block doesn't have proper back link\n");
        if (!block->tag && !block->next->tag) Sys_Error("Z_CheckHeap: two consecutive free blocks\n");
    }
}
