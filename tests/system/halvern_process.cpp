#include "halvern_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

std::filesystem::path ProgramPath() {
    // The test program sits in <build>/tests, the engine in <build>.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "halvern";
}

double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

}  // namespace

processresult_t RunHalvern(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                           const std::string& input, int timeout_seconds) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    const std::string program = ProgramPath();
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (chdir(directory.c_str()) != 0) _exit(126);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        // The program may have ended before reading; its output tells.
    }
    close(in[1]);

    processresult_t result = {-1, "", ""};
    const double deadline = Now() + timeout_seconds;
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_streams = 2;
    while (open_streams > 0 && Now() < deadline) {
        if (poll(streams, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t count = read(streams[i].fd, buffer, sizeof(buffer));
            if (count > 0) {
                texts[i]->append(buffer, count);
            } else {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    if (open_streams > 0) kill(child, SIGKILL);
    for (pollfd& stream : streams) {
        if (stream.fd >= 0) close(stream.fd);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (open_streams == 0 && WIFEXITED(status)) result.exitcode = WEXITSTATUS(status);
    return result;
}
