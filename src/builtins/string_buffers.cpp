// The string-buffer table and its builtins.
#include "builtins/string_buffers.h"

#include <cstdlib>
#include <cstring>

#include "builtins/args.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/zone.h"
#include "vm/vm_strings.h"

namespace {

constexpr uint32_t MAX_BUFFERS = 64;
// Spare entries added to each new array, so a buffer filled by appending reallocates at positions
// 0, 256, 512 and so on, not at each string.
constexpr uint32_t GROWTH = 256;
// Array sizes in bytes must fit the zone's int sizes.
constexpr uint64_t MAX_POSITIONS = (uint64_t{1} << 31) / sizeof(char*) - GROWTH - 1;

struct strbuf_t {
    // A null owner marks the slot as free for PF_buf_create to take.
    const kcvm_t* owner;
    char** strings;
    // One past the highest stored position, null holes included; freeing an entry does not lower
    // it.
    uint32_t count;
    uint32_t allocated;
};

strbuf_t buffers[MAX_BUFFERS];
// qsort hands its comparator no context, so Sort leaves the comparison length here just before the
// call.
int sort_prefix;

strbuf_t* BufferOf(int i) {
    // Handle 0 gives -1, which turns into a huge unsigned slot, so the one upper bound below
    // rejects handles at both ends.
    const uint32_t slot = static_cast<uint32_t>(FloatToInt<int32_t>(PF_Float(i) - 1));
    return slot < MAX_BUFFERS && buffers[slot].owner ? &buffers[slot] : nullptr;
}

uint32_t IndexOf(int i) {
    // A negative index becomes a value above INT32_MAX, which fails the count test of the readers
    // and the explicit limit in PF_bufstr_set.
    return static_cast<uint32_t>(PF_FloatToInt(i));
}

// The owner stays set, so PF_buf_copy and PF_buf_cvarlist can empty a buffer and refill it under
// the same handle.
void FreeContents(strbuf_t& b) {
    for (uint32_t i = 0; i < b.count; ++i)
        if (b.strings[i]) Z_Free(b.strings[i]);
    if (b.strings) Z_Free(b.strings);
    b.strings = nullptr;
    b.count = b.allocated = 0;
}

// Makes room for `position`; false (buffer unchanged) when the array cannot be that large.
bool Reserve(strbuf_t& b, uint32_t position) {
    if (position < b.allocated) return true;
    const uint32_t allocated = position + GROWTH;
    // With 8-byte pointers the largest accepted position, 268435199, asks for 268435455 entries or
    // 2147483640 bytes, which still fits an int.
    char** strings = position <= MAX_POSITIONS
                         ? static_cast<char**>(Z_TryMalloc(static_cast<int>(allocated * sizeof(char*))))
                         : nullptr;
    if (!strings) {
        Con_DWarning("string buffer: no room for index %u\n", position);
        return false;
    }
    if (b.strings) {
        // Entries beyond the copied part must read as null, because Store frees any non-null
        // pointer it finds at its position.
        std::memcpy(strings, b.strings, b.allocated * sizeof(char*));
        Z_Free(b.strings);
    }
    b.strings = strings;
    b.allocated = allocated;
    return true;
}

// Reserve must have succeeded for this position first. Storing at 5 in an empty buffer makes the
// count 6 and leaves holes at 0 to 4.
void Store(strbuf_t& b, uint32_t position, const char* text) {
    char* copy = Z_Strdup(text);
    if (b.strings[position]) Z_Free(b.strings[position]);
    b.strings[position] = copy;
    if (position >= b.count) b.count = position + 1;
}

// qsort passes pointers to the array's elements, hence the extra dereference. strncmp cannot take
// a null string, which is why Sort closes the holes first.
int PR_BufSortAscending(const void* a, const void* b) {
    return std::strncmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b), static_cast<size_t>(sort_prefix));
}

int PR_BufSortDescending(const void* a, const void* b) {
    return PR_BufSortAscending(b, a);
}

// Keeps the order but changes positions: a, null, b becomes a, b with count 2, so an index a
// script remembered may now name another string.
void RemoveHoles(strbuf_t& b) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < b.count; ++i)
        if (b.strings[i]) b.strings[kept++] = b.strings[i];
    // The tail still holds pointers that were moved down. If they stayed, a later Store at such a
    // position would free a string that is still in use.
    for (uint32_t i = kept; i < b.count; ++i) b.strings[i] = nullptr;
    b.count = kept;
}

void Sort(strbuf_t& b, int prefix, bool backward) {
    RemoveHoles(b);
    // A prefix of zero or less compares whole strings.
    sort_prefix = prefix > 0 ? prefix : INT32_MAX;
    if (b.count) std::qsort(b.strings, b.count, sizeof(char*), backward ? PR_BufSortDescending : PR_BufSortAscending);
}

bool PatternMatches(const char* pattern, const char* name) {
    if (std::strpbrk(pattern, "*?")) return COM_WildcardMatch(pattern, name);
    // Without a wildcard the pattern is a prefix: "sv_" matches "sv_gravity".
    return std::strncmp(name, pattern, std::strlen(pattern)) == 0;
}

// Appends the joined text or reports the overflow; false once it no longer fits.
bool Append(char* out, size_t& used, const char* text) {
    const size_t length = std::strlen(text);
    // One byte is kept for the terminator. A piece that does not fit is left out whole, not cut.
    if (used + length > PR_TEMPSTRING_SIZE - 1) {
        Con_Printf("PF_buf_implode: tempstring overflow\n");
        return false;
    }
    std::memcpy(out + used, text, length);
    used += length;
    return true;
}

// Appends, or with `append` false fills the first hole; the position stored at, -1 when there was no room.
int PR_BufStrSet(strbuf_t& b, const char* text, bool append) {
    uint32_t position = b.count;
    if (!append)
        for (uint32_t i = 0; i < b.count; ++i)
            if (!b.strings[i]) {
                position = i;
                break;
            }
    if (!Reserve(b, position)) return -1;
    Store(b, position, text);
    return static_cast<int>(position);
}

bool IsStringType(const char* text) {
    const char* expected = "string";
    for (; *text && *expected; ++text, ++expected) {
        const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text + ('a' - 'A')) : *text;
        if (c != *expected) return false;
    }
    // Both texts must end together, so "str" and "strings" are refused while "STRING" passes.
    return !*text && !*expected;
}

}  // namespace

void PR_FreeStringBuffersOf(const kcvm_t* vm) {
    for (strbuf_t& b : buffers) {
        if (b.owner != vm) continue;
        FreeContents(b);
        b.owner = nullptr;
    }
}

void PF_buf_create() {
    // The type argument is optional. An unknown type and a full table both give -1.
    if (PF_ArgCount() >= 1 && !IsStringType(PF_String(0))) {
        PF_ReturnFloat(-1);
        return;
    }
    for (uint32_t slot = 0; slot < MAX_BUFFERS; ++slot) {
        if (buffers[slot].owner) continue;
        buffers[slot] = {pr_current_vm, nullptr, 0, 0};
        PF_ReturnFloat(static_cast<float>(slot + 1));
        return;
    }
    PF_ReturnFloat(-1);
}

void PF_buf_del() {
    strbuf_t* b = BufferOf(0);
    if (!b) return;
    FreeContents(*b);
    b->owner = nullptr;
}

void PF_buf_getsize() {
    const strbuf_t* b = BufferOf(0);
    PF_ReturnFloat(b ? static_cast<float>(b->count) : 0);
}

void PF_buf_copy() {
    const strbuf_t* from = BufferOf(0);
    strbuf_t* to = BufferOf(1);
    // Copying a buffer onto itself would free the source before it is read.
    if (!from || !to || from == to) return;
    FreeContents(*to);
    if (!from->count) return;
    // The array has exactly the source's size with no spare entries, so the next append goes
    // through a reallocation in Reserve.
    to->strings = static_cast<char**>(Z_Malloc(static_cast<int>(from->count * sizeof(char*))));
    to->count = to->allocated = from->count;
    for (uint32_t i = 0; i < from->count; ++i) to->strings[i] = from->strings[i] ? Z_Strdup(from->strings[i]) : nullptr;
}

void PF_buf_sort() {
    strbuf_t* b = BufferOf(0);
    if (b) Sort(*b, PF_FloatToInt(1), PF_FloatToInt(2) != 0);
}

void PF_buf_implode() {
    const strbuf_t* b = BufferOf(0);
    if (!b) {
        PF_ReturnStringIndex(0);
        return;
    }
    const char* glue = PF_String(1);
    char* out = PR_GetTempString();
    size_t used = 0;
    for (uint32_t i = 0; i < b->count; ++i) {
        if (!b->strings[i]) continue;
        // Glue depends on text already written, not on the entry number. With "," the entries a,
        // "", b give "a,,b", while a leading empty entry adds no glue.
        if (used && !Append(out, used, glue)) break;
        if (!Append(out, used, b->strings[i])) break;
    }
    out[used] = 0;
    PF_ReturnText(out);
}

void PF_bufstr_get() {
    const strbuf_t* b = BufferOf(0);
    const uint32_t index = IndexOf(1);
    // The script gets a temp copy, so it does not hold a pointer that a later set or free would
    // release.
    if (b && index < b->count && b->strings[index])
        PF_ReturnTempCopy(b->strings[index]);
    else
        PF_ReturnStringIndex(0);
}

void PF_bufstr_set() {
    strbuf_t* b = BufferOf(0);
    const uint32_t index = IndexOf(1);
    if (!b || index > INT32_MAX || !Reserve(*b, index)) return;
    Store(*b, index, PF_String(2));
}

void PF_bufstr_add() {
    strbuf_t* b = BufferOf(0);
    if (!b) {
        PF_ReturnFloat(-1);
        return;
    }
    const bool append = PF_FloatToInt(2) != 0;  // NaN and values out of range count as non-zero
    PF_ReturnFloat(static_cast<float>(PR_BufStrSet(*b, PF_String(1), append)));
}

void PF_bufstr_free() {
    strbuf_t* b = BufferOf(0);
    const uint32_t index = IndexOf(1);
    if (!b || index >= b->count || !b->strings[index]) return;
    Z_Free(b->strings[index]);
    // Leaves a hole without moving later entries; PF_bufstr_add with a zero third argument can
    // fill it again.
    b->strings[index] = nullptr;
}

void PF_buf_cvarlist() {
    strbuf_t* b = BufferOf(0);
    if (!b) return;
    const char* pattern = PF_String(1);
    const char* antipattern = PF_String(2);
    FreeContents(*b);
    for (cvar_t* var = Cvar_FindVarAfter(nullptr); var; var = Cvar_FindVarAfter(var->name)) {
        // An empty pattern accepts every name, and an empty antipattern excludes none.
        if (*pattern && !PatternMatches(pattern, var->name)) continue;
        if (*antipattern && PatternMatches(antipattern, var->name)) continue;
        PR_BufStrSet(*b, var->name, true);
    }
    Sort(*b, 0, false);
}
