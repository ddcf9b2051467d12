/*
 * Sets up the program's memory in one call: the caller's block becomes the hunk, the cache is
 * initialised, and the zone is carved out of the hunk. The hunk has to come first because the
 * zone's space is allocated from it.
 */
#include <cstdint>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "core/zone.h"

namespace {

constexpr int DEFAULT_ZONE_SIZE = 4 * 1024 * 1024;

int ZoneSize() {
    const int at = COM_CheckParm("-zone");
    if (!at) return DEFAULT_ZONE_SIZE;
    if (at + 1 >= com_argc) Sys_Error("Memory_Init: you must specify a size in KB after -zone");
    // The product is taken in 64 bits so that 4194304 KB becomes 4294967296 and is refused below
    // instead of wrapping to 0.
    const int64_t size = static_cast<int64_t>(COM_ParseInt(com_argv[at + 1])) * 1024;
    // A zone of nothing has no room even for its own head.
    if (size <= 0) Sys_Error("Memory_Init: you must specify a size in KB after -zone");
    if (size > INT32_MAX) Sys_Error("Hunk_Alloc: bad size: %lld", static_cast<long long>(size));
    return static_cast<int>(size);
}

}  // namespace

void Memory_Init(void* buf, int size) {
    Hunk_Init(buf, size);
    Cache_Init();
    const int zonesize = ZoneSize();
    Z_ClearZone(Hunk_Alloc(zonesize, "zone"), zonesize);
    Cmd_AddCommand("flush", Cache_Flush_f);
    Cmd_AddCommand("hunk_print", Hunk_Print_f);
}
