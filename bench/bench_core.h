// The core that a benchmark runs on: its memory, the cache, the zone, the command buffer, commands and cvars.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "core/zone.h"

// A directory of the benchmark's own under /tmp, removed with all that it holds when the record goes; the path is
// empty when none could be made.
struct benchdirectory_t {
    std::string path;

    benchdirectory_t() {
        char name[] = "/tmp/hvbenchXXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~benchdirectory_t() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    benchdirectory_t(const benchdirectory_t&) = delete;
    benchdirectory_t& operator=(const benchdirectory_t&) = delete;
};

// `megabytes` of memory for the hunk, `zone_megabytes` of which go to the zone. Called once, first in main.
inline void StartBenchCore(std::size_t megabytes, int zone_megabytes = 8) {
    static std::vector<unsigned char> memory(megabytes << 20);
    Hunk_Init(memory.data(), static_cast<int>(memory.size()));
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(zone_megabytes << 20, "zone"), zone_megabytes << 20);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
}
