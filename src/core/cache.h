// The cache: evictable blocks in the free space between the two ends of the hunk, each owned through one pointer
// and evicted least recently used first. Models and sounds keep their data here. An owner's data may move or
// vanish at any hunk or cache allocation, so owners reach it only through Cache_Check.
#pragma once

#include <cstdint>

struct cacheuser_t {
    void* data;  // null when nothing is cached
};

// Both lists empty; the hunk must exist.
void Cache_Init();
// Allocates `size` bytes for `owner`, evicting as needed, and returns `owner->data`.
void* Cache_Alloc(cacheuser_t* owner, int size, const char* name);
// The owner's data, marked most recently used; null when evicted.
void* Cache_Check(cacheuser_t* owner);
// Sets `owner->data` to null and tells core_hooks.CacheEvicted, which frees the owner's textures on request.
void Cache_Free(cacheuser_t* owner, bool freetextures);
// Every block is freed with its textures; the handler of `flush`.
void Cache_Flush_f();

// The hunk is about to grow to these ends: blocks in the way move elsewhere, or go.
void Cache_FreeLow(uint8_t* newlowend);
void Cache_FreeHigh(uint8_t* newhighend);
