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
#include "models/model_table.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "vm/kcvm.h"

void DedicatedHost::Start(const char* slots) {
    basedir = scratch.path.string();
    arguments = {"halvern", "-basedir", basedir, "-dedicated"};
    if (slots) arguments.push_back(slots);
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    static hostparms_t parms = {};
    parms.argc = static_cast<int>(arguments.size());
    parms.argv = argv.data();
    host_parms = &parms;
    host_dedicated = true;
    COM_InitCommandLine(parms.argc, argv.data());
    Memory_Init(memory.data(), static_cast<int>(memory.size()));
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
    COM_Init();
    COM_InitFilesystem();
    Host_InitLocal();
    PR_Init();
    PR_InitBuiltins();
    Mod_Init();
    SV_Init();
    Hunk_Alloc(0, "-HOST_HUNKLEVEL-");
    host_hunklevel = Hunk_LowMark();
    host_initialized = true;
}

DedicatedHost::~DedicatedHost() {
    PR_ReleaseProgs(&sv.kcvm);
}

std::string DedicatedHost::Console(const char* commands) {
    testing::internal::CaptureStdout();
    Cbuf_AddText(commands);
    Cbuf_Execute();
    return testing::internal::GetCapturedStdout();
}
