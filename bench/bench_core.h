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

// build/<preset>/: the program, the sample game and the benchmarks' own folder are in it.
inline std::filesystem::path BenchBuildDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The sample game beside the build, copied into `base` without the configuration that a player's run of it may
// have left there, so that every benchmark starts from the game's own settings and writes nothing into the build.
inline bool CopySampleGame(const std::filesystem::path& base) {
    const std::filesystem::path sample = BenchBuildDirectory() / "sample";
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(sample, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        const std::filesystem::path target = base / std::filesystem::relative(entry->path(), sample);
        if (entry->is_directory())
            std::filesystem::create_directories(target, error);
        else if (entry->path().filename() != "config.cfg")
            std::filesystem::copy_file(entry->path(), target, std::filesystem::copy_options::overwrite_existing, error);
    }
    return !error && std::filesystem::exists(base / "ux1");
}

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
