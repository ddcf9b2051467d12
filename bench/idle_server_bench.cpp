// What an idle dedicated server costs: it should stay under 48 MiB resident and 2% of one core. The real program
// serves the sample game's start level to no one for a while, and is read from /proc.
#include <signal.h>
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

#include "bench_core.h"
#include "scaling.h"

namespace {

constexpr double RESIDENT_TARGET_MIB = 48;
constexpr double CPU_TARGET_PERCENT = 2;
constexpr int MEASURED_SECONDS = 10;

std::filesystem::path ProgramPath() {
    return BenchBuildDirectory() / "halvern";
}

// User and system time of the process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return -1;
}

}  // namespace

int main(int, char**) {
    const benchdirectory_t directory;
    if (directory.path.empty()) return 1;
    if (!CopySampleGame(directory.path)) {
        std::fprintf(stderr, "idle server bench: no sample game beside the program\n");
        return 1;
    }
    // A server that ended early must not end the bench at the "quit" written to it.
    signal(SIGPIPE, SIG_IGN);
    const std::string port = std::to_string(20000 + getpid() % 20000);

    int input[2];
    if (pipe(input) != 0) return 1;
    const std::string program = ProgramPath();
    const pid_t child = fork();
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        freopen("/dev/null", "w", stdout);
        if (chdir(directory.path.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), "-dedicated", "-basedir", directory.path.c_str(), "-ip", "127.0.0.1",
              "-port", port.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);

    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long before = CpuTicks(child);
    std::this_thread::sleep_for(std::chrono::seconds(MEASURED_SECONDS));
    const double cpu = 100.0 * (CpuTicks(child) - before) / sysconf(_SC_CLK_TCK) / MEASURED_SECONDS;
    const double resident = ResidentMiB(child);

    if (write(input[1], "quit\n", 5) != 5) kill(child, SIGKILL);
    close(input[1]);
    int status = 0;
    waitpid(child, &status, 0);

    bool met =
        ReportTarget("idle dedicated server, resident memory", resident, TARGET_BELOW, RESIDENT_TARGET_MIB, " MiB");
    met &= ReportTarget("idle dedicated server, share of a core", cpu, TARGET_BELOW, CPU_TARGET_PERCENT, "%");
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ended) std::printf("idle dedicated server: did not quit cleanly\n");
    return resident > 0 && met && ended ? 0 : 1;
}
