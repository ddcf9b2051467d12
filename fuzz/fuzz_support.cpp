/*
 * Sets up the engine core once per process over a static block of memory and a temporary base
 * directory, which is deleted at exit. The file writers go through the same start, so they can be
 * called first, and a failure to create a file or compile a script aborts the process.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "core/zone.h"
#include "kit/progs.h"
#include "kit/script_compiler.h"
#include "platform/files.h"

namespace {

void Discard(const char*) {}

std::string scratch_directory;

void RemoveScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_directory, ignored);
}

std::string StartOnce() {
    // Static because the hunk keeps using this memory for the life of the process. The 8 MB zone
    // is carved from these 32 MB, so the hunk must come first.
    static std::vector<unsigned char> memory(32 << 20);
    Hunk_Init(memory.data(), static_cast<int>(memory.size()));
    Cache_Init();
    Z_ClearZone(Hunk_Alloc(8 << 20, "zone"), 8 << 20);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
    Con_BeginRedirect(Discard);
    // mkdtemp replaces the X characters in place, which needs a writable array.
    char directory[] = "/tmp/hvfuzzXXXXXX";
    if (!mkdtemp(directory)) std::abort();
    scratch_directory = directory;
    std::atexit(RemoveScratchDirectory);
    COM_Format(com_basedir, sizeof com_basedir, "%s", directory);
    Sys_CreateDirectory((std::string(directory) + "/ux1").c_str());
    COM_AddGameDir("ux1");
    return directory;
}

}  // namespace

const std::string& Fuzz_Start() {
    // The static initialiser runs StartOnce on the first call only.
    static const std::string basedir = StartOnce();
    return basedir;
}

std::string Fuzz_WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Fuzz_Start() + "/" + name;
    Sys_CreatePathTo(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

void Fuzz_WriteProgram(const std::string& name, std::string_view source) {
    const kit::ScriptSource sources[] = {{"fuzz.hvs", std::string(source)}};
    const kit::CompileResult compiled = kit::CompileScripts(sources);
    if (!compiled.ok) {
        // Written to stderr directly, as console prints are discarded.
        std::fprintf(stderr, "%s\n", compiled.error.c_str());
        std::abort();
    }
    const kit::Bytes bytes = kit::WriteProgs(compiled.image);
    Fuzz_WriteFile(name, bytes.data(), bytes.size());
}
