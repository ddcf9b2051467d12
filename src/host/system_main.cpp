/*
 * Carries the process from its arguments to its exit code. Sys_Main checks SDL, prepares the
 * platform, allocates the block that Host_Init hands to the hunk, and loops over frames. Quitting
 * and errors arrive as exceptions: SysQuit leads to QuitProcess, while SysError, HostError and
 * HostEndGame lead to FailProcess. Both endings run Host_Shutdown before they exit. The start-up
 * values gather in parms, which other code reaches through host_parms.
 */
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <tuple>

#include "client/window_modes.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/strings.h"
#include "host/build_info.h"
#include "host/host.h"
#include "host/system.h"
#include "platform/clock.h"
#include "platform/heap.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "vm/kcvm.h"

namespace {

constexpr int64_t DEFAULT_MEMSIZE = 384 * 1024 * 1024;

// Static, because host_parms points here until the process ends; basedir and userdir point into
// the buffer below in the same way.
hostparms_t parms;
char current_directory[1024];

void Sys_AtExit() {
    SDL_Quit();
}

void KeepArguments(int argc, char** argv) {
    host_parms = &parms;
    parms.basedir = ".";
    parms.argc = argc;
    parms.argv = argv;
    parms.errstate = 0;
    COM_InitCommandLine(argc, argv);
    host_dedicated = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-dedicated") == 0) host_dedicated = true;
    }
}

void CheckSDL() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    Sys_Printf("Found SDL version %i.%i.%i\n", linked.major, linked.minor, linked.patch);
    switch (Sys_CheckSDLVersion(linked.major, linked.minor, linked.patch)) {
        case SDLVERSION_USABLE: break;
        // Sys_Error throws, so this case cannot fall into the next.
        case SDLVERSION_TOO_OLD: Sys_Error("You need at least v%d.%d.%d of SDL to run this game.", 2, 0, 6);
        case SDLVERSION_INCOMPATIBLE:
            Sys_Error(
                "Your version of SDL library is incompatible with me.\nYou need a library version in the line of "
                "%d.%d.%d\n",
                2, 0, 6);
    }
    // With no flags SDL starts no optional subsystem; each has to be started where it is needed.
    if (SDL_Init(0) < 0) Sys_Error("Couldn't init SDL: %s", SDL_GetError());
    std::atexit(Sys_AtExit);
}

// The block is never written here: its pages stay untouched until the hunk hands them out.
void AllocateMainBlock() {
    int64_t size = DEFAULT_MEMSIZE;
    const int at = COM_CheckParm("-heapsize");
    // The value is in kilobytes: 65536 gives 67108864 bytes. The product is taken in 64 bits so
    // that the range test can catch it: 2097152 gives 2147483648, one above INT32_MAX. A switch
    // with nothing after it keeps the default.
    if (at && at + 1 < com_argc) size = static_cast<int64_t>(COM_ParseInt(com_argv[at + 1])) * 1024;
    if (size < 0 || size > INT32_MAX) Sys_Error("Not enough memory free; check disk space\n");
    parms.memsize = static_cast<int>(size);
    // malloc(0) may return null, which would look like a failure, so one byte is asked for.
    // InitMemory later turns down a size of zero as below its minimum.
    parms.membase = std::malloc(size > 0 ? size : 1);
    if (!parms.membase) Sys_Error("Not enough memory free; check disk space\n");
}

void PrintCredits() {
    Sys_Printf("Compiled with %s\n", build_compiler);
    Sys_Printf("%s\n", build_program);
    Sys_Printf("Host_Init\n");
}

// A client in the background gives the processor back; its frame rate is the frame's own business. Until the
// window opens there is nothing to be in the background of.
void PaceClient() {
    if (!main_window) return;
    // The client's paused flag joins this test with the client's per-map state.
    const int sleep = Sys_ClientSleep(SDL_GetWindowFlags(main_window), false);
    if (sleep > 0) Sys_Sleep(sleep);
}

[[noreturn]] void RunMainLoop() {
    double oldtime = Sys_DoubleTime();
    for (;;) {
        if (!host_dedicated) PaceClient();
        double newtime = Sys_DoubleTime();
        if (host_dedicated) {
            // A dedicated server waits in steps of one millisecond until a full tick has passed.
            // The variable is read again on each pass, so a new value takes effect at the next
            // frame.
            while (sys_ticrate.value > newtime - oldtime) {
                Sys_Sleep(1);
                newtime = Sys_DoubleTime();
            }
        }
        Host_Frame(newtime - oldtime);
        // The next interval starts where this frame began, so the time spent in Host_Frame counts
        // towards it.
        oldtime = newtime;
    }
}

// Declared ahead because FailProcess, ShutDownHost and FailFromCurrentException call one another
// in a circle.
[[noreturn]] void FailProcess(const std::string& message);

// A Host_Error or Host_EndGame with no frame to return to becomes a fatal error with its text.
std::string EscalatedText(const char* format, const char* message) {
    try {
        // Called only for its formatted text: the exception it throws is caught right here.
        Sys_Error(format, message);
    } catch (const SysError& error) {
        return error.what();
    }
}

[[noreturn]] void FailFromCurrentException() {
    try {
        // Throws the current exception again to sort it by type, so this may only be called from
        // inside a handler. The specific types stand before std::exception, since the first match
        // wins.
        throw;
    } catch (const SysError& error) {
        FailProcess(error.what());
    } catch (const HostError& error) {
        FailProcess(EscalatedText("Host_Error: %s\n", error.what()));
    } catch (const HostEndGame& error) {
        FailProcess(EscalatedText("Host_EndGame: %s\n", error.what()));
    } catch (const std::exception& error) {
        FailProcess(EscalatedText("%s", error.what()));
    }
}

// A fatal error inside the shutdown runs its own ending; the shutdown's guard makes its second shutdown return.
void ShutDownHost() {
    try {
        Host_Shutdown();
    } catch (const SysQuit&) {
    } catch (...) {
        FailFromCurrentException();
    }
}

[[noreturn]] void FailProcess(const std::string& message) {
    static constexpr char begin[] = "\nERROR-OUT BEGIN\n\n";
    PR_SwitchKCVM(nullptr);
    if (host_dedicated) Sys_TerminalWrite(begin);
    fputs(begin, stderr);
    ShutDownHost();
    // Printed after the shutdown, so the reason is not buried under what the shutdown prints.
    fprintf(stderr, "\nKORVA ERROR: %s\n\n", message.c_str());
    fflush(stderr);
    if (host_dedicated) {
        Sys_TerminalWrite("\nKORVA ERROR: ");
        Sys_TerminalWrite(message);
        Sys_TerminalWrite("\r\n");
        // Time to read the message before a console window closes; a pipe or a log file has no window.
        if (Sys_TerminalIsInteractive()) Sys_Sleep(3000);
    } else {
        Sys_ErrorMessageBox(message.c_str());
    }
    std::exit(1);
}

[[noreturn]] void QuitProcess() {
    ShutDownHost();
    // The terminal closes last, as the shutdown may still print to it.
    if (host_dedicated) Sys_CloseTerminal();
    std::exit(0);
}

}  // namespace

sdlversion_t Sys_CheckSDLVersion(int major, int minor, int patch) {
    // Tuples compare from left to right: 2.0.5 is too old, while 2.0.22 and 2.1.0 pass.
    if (std::tie(major, minor, patch) < std::make_tuple(2, 0, 6)) return SDLVERSION_TOO_OLD;
    if (major >= 3) return SDLVERSION_INCOMPATIBLE;
    return SDLVERSION_USABLE;
}

int Sys_ClientSleep(uint32_t windowflags, bool paused) {
    int sleep = 0;
    // Either kind of focus is enough. A pause and a lost focus share the same 16, so the result is
    // 0, 16, 32 or 48.
    if (!(windowflags & (SDL_WINDOW_INPUT_FOCUS | SDL_WINDOW_MOUSE_FOCUS)) || paused) sleep += 16;
    if (!(windowflags & SDL_WINDOW_SHOWN)) sleep += 32;
    return sleep;
}

void Sys_Init() {
    Sys_InitHeap();
    if (!Sys_GetWorkingDirectory(current_directory)) Sys_Error("Couldn't determine current directory");
    parms.basedir = current_directory;
    parms.userdir = current_directory;
    parms.numcpus = Sys_ProcessorCount();
    Sys_Printf("Detected %d CPUs.\n", parms.numcpus);
    if (host_dedicated && !Sys_OpenTerminal()) {
        // Cleared before the error, so that FailProcess shows a message box instead of writing to
        // a terminal that never opened.
        host_dedicated = false;
        Sys_Error("Couldn't create dedicated server console");
    }
    Sys_DoubleTime();
}

void Sys_Main(int argc, char** argv) {
    try {
        KeepArguments(argc, argv);
        CheckSDL();
        Sys_Init();
        AllocateMainBlock();
        PrintCredits();
        Host_Init();
        RunMainLoop();
    } catch (const SysQuit&) {
        QuitProcess();
    } catch (...) {
        FailFromCurrentException();
    }
}
