// The core that a benchmark runs on: its memory, the cache, the zone, the command buffer, commands and cvars.
#pragma once

#include <cstddef>
#include <vector>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "core/zone.h"

// `megabytes` of memory for the hunk, 8 of which go to the zone. Called once, first in main.
inline void StartBenchCore(std::size_t megabytes) {
    static std::vector<unsigned char> memory(megabytes << 20);
    Hunk_Init(memory.data(), static_cast<int>(memory.size()));
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(8 << 20, "zone"), 8 << 20);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
}
