/*
 * Brings the engine's core up in memory that the fixture owns and catches its console output in a
 * string. The constructor sets up the hunk first, because the zone is allocated from it. Run
 * executes text and hands back what was printed, through Output, which also empties the record.
 */
#include "support/core_fixture.h"

#include "core/cache.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/zone.h"

namespace {

// Shared with Collect, a plain function that has no fixture to refer to, so only one fixture may
// exist at a time.
std::string* printed = nullptr;

void Collect(const char* text) {
    printed->append(text);
}

}  // namespace

CoreFixture::CoreFixture() : memory(16 << 20) {
    Hunk_Init(memory.data(), static_cast<int>(memory.size()));
    Cache_Init();
    constexpr int zone_size = 1 << 20;
    Z_ClearZone(Hunk_Alloc(zone_size, "zone"), zone_size);
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
    printed = new std::string;
    Con_BeginRedirect(Collect);
}

CoreFixture::~CoreFixture() {
    Con_EndRedirect();
    delete printed;
    printed = nullptr;
}

std::string CoreFixture::Output() {
    Con_EndRedirect();
    std::string text = *printed;
    printed->clear();
    Con_BeginRedirect(Collect);
    return text;
}

std::string CoreFixture::Run(const char* text) {
    Cbuf_AddText(text);
    Cbuf_Execute();
    return Output();
}

void CoreFixture::StartFiles(const std::string& basedir, std::vector<std::string> arguments) {
    argv_storage = {"halvern", "-basedir", basedir};
    argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
    argv.clear();
    // The pointers refer into argv_storage, so it must be complete before they are taken and stay
    // unchanged afterwards.
    for (const std::string& argument : argv_storage) argv.push_back(argument.c_str());
    COM_InitCommandLine(static_cast<int>(argv.size()), argv.data());
    COM_InitFilesystem();
    Output();
}
