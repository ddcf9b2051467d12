/*
 * Brings up the engine core for the host tests in a fixed order, from the arguments and memory to
 * the command buffer, commands and cvars; LocalHost then adds the host's own on top.
 */
#include "local_host.h"

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "host/host.h"

void StartHostCore(int argc, char** argv, std::vector<unsigned char>& memory) {
    // Static, because host_parms still points here after the function returns.
    static hostparms_t parms = {};
    parms.argc = argc;
    parms.argv = argv;
    host_parms = &parms;
    COM_InitCommandLine(argc, argv);
    Memory_Init(memory.data(), static_cast<int>(memory.size()));
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
}

LocalHost::LocalHost() {
    static char program[] = "halvern";
    static char* argv[] = {program, nullptr};
    StartHostCore(1, argv, memory);
    Host_InitLocal();
}
