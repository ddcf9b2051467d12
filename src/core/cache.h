// The cache: evictable blocks between the two ends of the hunk, owned through one pointer each and evicted
// least recently used first. Models and sounds keep their data here.
#pragma once

struct cacheuser_t {
    void* data;  // null when nothing is cached
};

// Allocates `size` bytes for `owner`, evicting as needed, and returns `owner->data`.
void* Cache_Alloc(cacheuser_t* owner, int size, const char* name);
// The owner's data, marked most recently used; null when evicted.
void* Cache_Check(cacheuser_t* owner);
void Cache_Free(cacheuser_t* owner, bool freetextures);
