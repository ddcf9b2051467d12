// The sample game under a benchmark: a private X server with the software Vulkan driver, and the whole program
// started in this process on the sample game beside the build, its figures kept apart from the engine's prints.
// The benchmark ends with std::_Exit rather than a shutdown, which would write the sample game's configuration.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_core.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/host_state.h"
#include "host/host.h"
#include "scene/client_state.h"

constexpr double BENCH_FRAME_SECONDS = 1.0 / 60;

// Starts Xvfb on a display it chooses itself, so that no other X server is taken by mistake, and points SDL and
// the Vulkan loader at it and at the software driver. The server goes when this program does; -1 when it did
// not start.
inline pid_t StartBenchXServer() {
    int fds[2];
    if (pipe(fds)) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        // Only the abstract socket: a socket file that a server in another network namespace took and removed
        // would leave this one deaf to new programs after its next reset.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-nolisten",
               "unix", nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    unsetenv("VK_INSTANCE_LAYERS");
    return pid;
}

inline void StopBenchXServer(pid_t server) {
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

// The client in a 640 x 480 window without sound on the game in `basedir`, with `extra` arguments after those.
inline void StartSampleHost(const std::string& basedir, const std::vector<std::string>& extra = {}) {
    static hostparms_t parms;
    static std::vector<std::string> storage;
    static std::vector<char*> arguments;
    storage = {"halvern", "-basedir", basedir, "-width", "640", "-height", "480", "-window", "-nosound"};
    storage.insert(storage.end(), extra.begin(), extra.end());
    arguments.clear();
    for (std::string& argument : storage) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    host_parms = &parms;
    parms.basedir = parms.userdir = storage[2].c_str();
    parms.argc = static_cast<int>(storage.size());
    parms.argv = arguments.data();
    parms.numcpus = 1;
    parms.memsize = 384 << 20;
    parms.membase = std::malloc(static_cast<size_t>(parms.memsize));
    COM_InitCommandLine(parms.argc, parms.argv);
    if (SDL_Init(0) < 0) throw std::runtime_error(SDL_GetError());
    Host_Init();
}

inline void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Host_Frame(BENCH_FRAME_SECONDS);
}

// Queues the console commands and runs two frames, in which they run.
inline void RunCommands(const char* commands) {
    Cbuf_AddText(commands);
    RunFrames(2);
}

inline bool InGame() {
    return cls.state == CONNSTATE_CONNECTED && cls.signon == 4;
}

// Where the figures go: standard output as it was, while the engine's own prints there go nowhere.
inline FILE* bench_figures = stdout;

// Runs frames until the start map is fully signed on; false when it never is.
inline bool LoadStartMap() {
    Cbuf_AddText("map start\n");
    for (int i = 0; i < 3000; ++i) {
        Host_Frame(BENCH_FRAME_SECONDS);
        if (i > 2 && InGame()) return true;
    }
    return false;
}

// Starts the X server and the client with `extra` arguments, runs `measure` and ends the program with its status
// (1 when anything failed before it gave one), without a shutdown.
[[noreturn]] inline void MeasureOnSampleGame(const char* bench, const std::vector<std::string>& extra,
                                             int (*measure)()) {
    const pid_t xserver = StartBenchXServer();
    bench_figures = fdopen(dup(STDOUT_FILENO), "w");
    if (xserver < 0 || !bench_figures || !std::freopen("/dev/null", "w", stdout)) {
        std::fprintf(stderr, "%s: no X server, or no stream for the figures\n", bench);
        std::_Exit(1);
    }
    const benchdirectory_t game;
    int status = 1;
    try {
        if (game.path.empty() || !CopySampleGame(game.path))
            throw std::runtime_error("no sample game beside the build to copy");
        StartSampleHost(game.path, extra);
        status = measure();
    } catch (const std::exception& error) {
        std::fprintf(bench_figures, "%s: %s\n", bench, error.what());
    }
    std::fflush(bench_figures);
    StopBenchXServer(xserver);
    std::filesystem::remove_all(game.path);
    std::_Exit(status);
}
