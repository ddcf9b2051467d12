// Who is the limit when the sample game is drawn on the software Vulkan driver: in a `timedemo` at 640 x 480 the
// engine's own thread should use at most a tenth of the processor time of the whole program, the rest going to
// the driver's threads.
//
// The program records a demo of the start map (the player turning round in the hall), then plays it back as a
// timedemo and reads the processor time of the main thread and of the whole process from /proc between the start
// and the end of the playback. It runs its own X server, so it needs Xvfb and xdotool.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sample_game.h"
#include "scaling.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

struct child_t {
    pid_t pid = -1;
    int output = -1;
    std::string text;
};

child_t StartGame(const fs::path& game, std::vector<std::string> arguments) {
    int out[2];
    if (pipe(out)) return {};
    const std::string program = (BenchBuildDirectory() / "halvern").string();
    arguments.insert(arguments.begin(),
                     {program, "-basedir", game.string(), "-width", "640", "-height", "480", "-window", "-nosound"});
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        if (chdir(game.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    return {pid, out[0], {}};
}

// Reads what the program printed until `wanted` appears; false on a timeout or when the program ended.
bool WaitFor(child_t& child, const std::string& wanted, int seconds) {
    const auto deadline = clock_type::now() + std::chrono::seconds(seconds);
    while (child.text.find(wanted) == std::string::npos) {
        if (clock_type::now() > deadline) return false;
        pollfd p = {child.output, POLLIN, 0};
        if (poll(&p, 1, 100) < 0) return false;
        char buffer[4096];
        const ssize_t n = read(child.output, buffer, sizeof buffer);
        if (n > 0) child.text.append(buffer, static_cast<size_t>(n));
        if (n == 0) return child.text.find(wanted) != std::string::npos;
    }
    return true;
}

void Stop(child_t& child, bool force) {
    if (child.pid <= 0) return;
    if (force) kill(child.pid, SIGKILL);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (i == 199) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
    }
    close(child.output);
    child.pid = -1;
}

// User and system time in clock ticks from a stat line of /proc (fields 14 and 15, after the name in brackets).
long long StatTicks(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

struct cputimes_t {
    long long main, process;
};

cputimes_t Sample(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    return {StatTicks(proc / "task" / std::to_string(pid) / "stat"), StatTicks(proc / "stat")};
}

bool PressKey(const char* key) {
    const std::string command = std::string("xdotool mousemove 320 240 key ") + key + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool RecordDemo(const fs::path& game) {
    std::ofstream(game / "ux1" / "autoexec.cfg") << "+right\ncl_yawspeed 60\n";
    child_t run = StartGame(game, {"+bind", "F11", "\"stop; toggleconsole; quit\"", "+record", "benchdemo", "start"});
    const bool entered = WaitFor(run, "entered the game\n", 120);
    if (entered) std::this_thread::sleep_for(std::chrono::seconds(12));  // two turns at 60 degrees a second
    const bool stopped = entered && PressKey("F11") && WaitFor(run, "Completed demo\n", 60);
    Stop(run, !stopped);
    fs::remove(game / "ux1" / "autoexec.cfg");
    if (!stopped) std::fprintf(stderr, "recording the demo failed:\n%s\n", run.text.c_str());
    return stopped;
}

}  // namespace

int main() {
    const benchdirectory_t directory;
    const fs::path game = directory.path;
    if (directory.path.empty() || !CopySampleGame(game)) {
        std::fprintf(stderr, "timedemo bench: no sample game beside the build\n");
        return 1;
    }

    const pid_t xserver = StartBenchXServer();
    if (xserver < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }

    bool met = false;
    if (RecordDemo(game)) {
        child_t run = StartGame(game, {"+timedemo", "benchdemo"});
        cputimes_t start = {}, end = {};
        bool played = WaitFor(run, "Playing demo from", 120);
        if (played) start = Sample(run.pid);
        // The last frames of the demo are running when the result line comes, so sample as soon as it does.
        played = played && WaitFor(run, " fps\n", 300);
        if (played) end = Sample(run.pid);
        Stop(run, true);
        if (played) {
            const size_t line = run.text.rfind('\n', run.text.find(" fps\n"));
            std::printf("%-44s %s\n", "timedemo",
                        run.text.substr(line + 1, run.text.find(" fps\n") - line + 3).c_str());
            const double main_ticks = static_cast<double>(end.main - start.main);
            const double process_ticks = static_cast<double>(end.process - start.process);
            std::printf("%-44s %8.0f %8.0f ticks\n", "processor time, main thread and process", main_ticks,
                        process_ticks);
            met = process_ticks > 0 && ReportRatio("main thread against the process", process_ticks, main_ticks, 0.1);
        } else {
            std::fprintf(stderr, "the timedemo did not finish:\n%s\n", run.text.c_str());
        }
    }
    StopBenchXServer(xserver);
    return met ? 0 : 1;
}
