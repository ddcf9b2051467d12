#include "core/hunk.h"

#include <cstring>

#include "core/cache.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/poison.h"

int host_hunklevel = 0;

namespace {

constexpr int HUNK_SENTINEL = 0x1df001ed;
constexpr int NAME_LENGTH = 24;

struct hunkblock_t {
    int sentinel;
    int size;  // the whole block, header included; a multiple of 16
    char name[NAME_LENGTH];
};
static_assert(sizeof(hunkblock_t) == 32);

struct hunkstate_t {
    uint8_t* base;
    int size;
    int low_used;
    int high_used;
    bool tempactive;
    int tempmark;
};

hunkstate_t hunk;

// -1 when the request cannot be a block at all.
int RoundedSize(int request) {
    if (request < 0) return -1;
    const int64_t size = ((static_cast<int64_t>(request) + 15) & ~int64_t{15}) + sizeof(hunkblock_t);
    return size > INT32_MAX ? -1 : static_cast<int>(size);
}

int FreeSpace() {
    return hunk.size - hunk.low_used - hunk.high_used;
}

void* FormatBlock(uint8_t* start, int rounded, int request, const char* name) {
    Mem_Unpoison(start, rounded);
    std::memset(start, 0, rounded);
    hunkblock_t* block = reinterpret_cast<hunkblock_t*>(start);
    block->sentinel = HUNK_SENTINEL;
    block->size = rounded;
    std::strncpy(block->name, name, NAME_LENGTH - 1);
    Mem_Poison(start + sizeof(hunkblock_t) + request, rounded - sizeof(hunkblock_t) - request);
    return start + sizeof(hunkblock_t);
}

void ReleaseTemporary() {
    if (!hunk.tempactive) return;
    hunk.tempactive = false;
    Hunk_FreeToHighMark(hunk.tempmark);
}

// Walks every block with the checks of hunk_print; `report` prints the listing as well.
void WalkBlocks(bool report) {
    uint8_t* const lowend = hunk.base + hunk.low_used;
    uint8_t* const highstart = hunk.base + hunk.size - hunk.high_used;
    uint8_t* const end = hunk.base + hunk.size;
    if (report) {
        Con_Printf("          :%8i total hunk size\n", hunk.size);
        Con_Printf("-------------------------\n");
    }
    int count = 0;
    int sum = 0;
    for (uint8_t* at = hunk.base;;) {
        if (at == lowend) {
            if (report) {
                Con_Printf("-------------------------\n");
                Con_Printf("          :%8i REMAINING\n", FreeSpace());
                Con_Printf("-------------------------\n");
            }
            at = highstart;
        }
        if (at == end) {
            if (report) {
                Con_Printf("-------------------------\n");
                Con_Printf("%8i total blocks\n", count);
            }
            return;
        }
        const hunkblock_t* block = reinterpret_cast<const hunkblock_t*>(at);
        if (block->sentinel != HUNK_SENTINEL) Sys_Error("Hunk_Check: trahsed sentinal");
        if (block->size < static_cast<int>(sizeof(hunkblock_t)) || block->size > end - at)
            Sys_Error("Hunk_Check: bad size");
        uint8_t* next = at + block->size;
        ++count;
        sum += block->size;
        const bool last_of_name =
            next == lowend || next == end ||
            std::strncmp(block->name, reinterpret_cast<const hunkblock_t*>(next)->name, NAME_LENGTH - 1) != 0;
        if (report && last_of_name) {
            char name[NAME_LENGTH];
            std::memcpy(name, block->name, NAME_LENGTH - 1);
            name[NAME_LENGTH - 1] = '\0';
            Con_Printf("          :%8i %8s (TOTAL)\n", sum, name);
        }
        if (last_of_name) sum = 0;
        at = next;
    }
}

}  // namespace

void Hunk_Init(void* buf, int size) {
    hunk = {static_cast<uint8_t*>(buf), size, 0, 0, false, 0};
    // Only the shadow is written: the block itself stays untouched until it is handed out.
    Mem_Poison(buf, size);
}

void* Hunk_Alloc(int size, const char* name) {
    const int rounded = RoundedSize(size);
    if (rounded < 0) Sys_Error("Hunk_Alloc: bad size: %i", size);
    if (FreeSpace() < rounded) Sys_Error("Hunk_Alloc: failed on %i bytes", rounded);
    uint8_t* start = hunk.base + hunk.low_used;
    hunk.low_used += rounded;
    Cache_FreeLow(hunk.base + hunk.low_used);
    return FormatBlock(start, rounded, size, name);
}

int Hunk_LowMark() {
    return hunk.low_used;
}

void Hunk_FreeToLowMark(int mark) {
    if (mark < 0 || mark > hunk.low_used) Sys_Error("Hunk_FreeToLowMark: bad mark %i", mark);
    uint8_t* start = hunk.base + mark;
    const int length = hunk.low_used - mark;
    Mem_Unpoison(start, length);
    std::memset(start, 0, length);
    Mem_Poison(start, length);
    hunk.low_used = mark;
}

int Hunk_HighMark() {
    ReleaseTemporary();
    return hunk.high_used;
}

void Hunk_FreeToHighMark(int mark) {
    ReleaseTemporary();
    if (mark < 0 || mark > hunk.high_used) Sys_Error("Hunk_FreeToHighMark: bad mark %i", mark);
    uint8_t* start = hunk.base + hunk.size - hunk.high_used;
    const int length = hunk.high_used - mark;
    Mem_Unpoison(start, length);
    std::memset(start, 0, length);
    Mem_Poison(start, length);
    hunk.high_used = mark;
}

void* Hunk_HighAllocName(int size) {
    const int rounded = RoundedSize(size);
    if (rounded < 0) Sys_Error("Hunk_HighAllocName: bad size: %i", size);
    ReleaseTemporary();
    if (FreeSpace() < rounded) {
        Con_Printf("Hunk_HighAlloc: failed on %i bytes\n", rounded);
        return nullptr;
    }
    hunk.high_used += rounded;
    uint8_t* start = hunk.base + hunk.size - hunk.high_used;
    Cache_FreeHigh(start);
    return FormatBlock(start, rounded, size, "temp");
}

void* Hunk_TempAlloc(int size) {
    ReleaseTemporary();
    const int mark = Hunk_HighMark();
    void* memory = Hunk_HighAllocName(size);
    if (memory) {
        hunk.tempmark = mark;
        hunk.tempactive = true;
    }
    return memory;
}

void Hunk_Check() {
    WalkBlocks(false);
}

void Hunk_Print_f() {
    WalkBlocks(true);
}

uint8_t* Hunk_LowEnd() {
    return hunk.base + hunk.low_used;
}

uint8_t* Hunk_HighEnd() {
    return hunk.base + hunk.size - hunk.high_used;
}
