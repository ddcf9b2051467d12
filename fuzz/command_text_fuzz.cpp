// Command text, as scripts, the console and the early read of config.cfg take it: the bytes run through the command
// buffer (aliases, exec of themselves as fuzz.cfg and config.cfg, waits, cvars of every kind), then config.cfg's cvar
// lines are applied from the same bytes. Nothing may hang or grow without end: execution stops at the buffer's own
// limits or when the text runs out, and a few more passes, with the aliases and the file gone, empty the buffer.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/file_handle.h"
#include "fuzz_support.h"

namespace {

constexpr int PASSES = 4;

cvar_t fuzz_archived = {"fuzz_archived", "1", CVAR_ARCHIVE};
cvar_t fuzz_readonly = {"fuzz_readonly", "ro", CVAR_READONLY};
cvar_t fuzz_locked = {"fuzz_locked", "0", CVAR_LOCKED};
cvar_t fuzz_notify = {"fuzz_notify", "x", CVAR_NOTIFY | CVAR_SERVERINFO};
cvar_t fuzz_watched = {"fuzz_watched", "0.5", CVAR_NONE};

// A change callback that sets another cvar, as several of the engine's do.
void Watch(cvar_t* var) {
    Cvar_SetValueQuick(&fuzz_archived, var->value);
}

void StartOnce() {
    Fuzz_Start();
    for (cvar_t* var : {&fuzz_archived, &fuzz_readonly, &fuzz_locked, &fuzz_notify, &fuzz_watched})
        Cvar_RegisterVariable(var);
    Cvar_SetCallback(&fuzz_watched, Watch);
}

// Runs the buffer until it is empty, or for a fixed number of passes when waits keep it going.
void Drain() {
    for (int pass = 0; pass < PASSES && Cbuf_PendingSize() > 0; ++pass) {
        cmd_wait = false;
        try {
            Cbuf_Execute();
        } catch (const HostError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartOnce(), true);
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string script = Fuzz_WriteFile("ux1/fuzz.cfg", data, size);
    const std::string config = Fuzz_WriteFile("ux1/config.cfg", data, size);
    Cbuf_AddText(text.c_str());
    Cbuf_AddText("\n");
    Drain();
    // What loops through waits stops once nothing of it is left to run.
    Cmd_ExecuteString("unaliasall", CMDSRC_LOCAL);
    std::remove(script.c_str());
    std::remove(config.c_str());
    Drain();
    if (Cbuf_PendingSize() > 0) __builtin_trap();

    Fuzz_WriteFile("ux1/config.cfg", data, size);
    static const char* const early[] = {"fuzz_archived", "fuzz_readonly", "fuzz_watched", "fuzz_new", nullptr};
    if (fshandle_t* handle = FS_Open("config.cfg")) {
        Cvar_ReadFromConfig(handle, early);
        FS_Close(handle);
    }
    return 0;
}
