#include "local_host.h"

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "host/host.h"

LocalHost::LocalHost() {
    static char program[] = "halvern";
    static char* argv[] = {program, nullptr};
    static hostparms_t parms = {};
    parms.argc = 1;
    parms.argv = argv;
    host_parms = &parms;
    COM_InitCommandLine(1, argv);
    Memory_Init(memory.data(), static_cast<int>(memory.size()));
    Cbuf_Init();
    Cmd_Init();
    Cvar_Init();
    Host_InitLocal();
}
