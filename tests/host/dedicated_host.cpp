/*
 * Builds a small game on disk and starts a dedicated server on it inside the test process.
 * WriteGame comes first, then Start, then Console for commands; the destructor releases the loaded
 * program.
 */
#include "dedicated_host.h"

#include <gtest/gtest.h>

#include "builtins/registry.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "host/host.h"
#include "kit/script_compiler.h"
#include "local_host.h"
#include "models/model_table.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/kcvm.h"

kit::Map DedicatedHost::StoneRoom() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    return map;
}

void DedicatedHost::WriteGame(const kit::Map& map, std::string_view program) {
    // A bare WAD2 header: no lumps, and a directory offset of 12, the end of the file.
    scratch.Write("ux1/gfx.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
    scratch.Write("ux1/maps/keep1.bsp", kit::BuildMap(map, kit::MapVariant::v29, "keep1").bsp);
    scratch.Write("ux1/progs.dat", kit::ProgsFromScript(program));
}

void DedicatedHost::Start(const char* slots) {
    basedir = scratch.path.string();
    arguments = {"halvern", "-basedir", basedir, "-dedicated"};
    if (slots) arguments.push_back(slots);
    // These pointers lead into the strings of arguments, so that vector must not change from here
    // on.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    host_dedicated = true;
    StartHostCore(static_cast<int>(arguments.size()), argv.data(), memory);
    COM_Init();
    COM_InitFilesystem();
    Host_InitLocal();
    PR_Init();
    PR_InitBuiltins();
    Mod_Init();
    SV_Init();
    // The empty block marks the end of the start-up allocations; the level is taken just above
    // them.
    Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
    host_hunklevel = Hunk_LowMark();
    host_initialized = true;
}

// Runs before the members go, while the memory block still exists.
DedicatedHost::~DedicatedHost() {
    PR_ReleaseProgs(&sv.kcvm);
}

std::string DedicatedHost::Console(const char* commands) {
    testing::internal::CaptureStdout();
    Cbuf_AddText(commands);
    Cbuf_Execute();
    return testing::internal::GetCapturedStdout();
}
