/*
 * Starts the engine as a child process with its standard streams on pipes, and collects what it
 * prints. `RunHalvern` does a whole run in one call: feed the input, read both streams, reap the
 * child. `StartHalvern` returns at once with a `runninghalvern_t`, whose descriptors and text the
 * wait functions then share. Output is read only inside those waits, through `ReadSome`, and
 * `WaitForExit` must come last because it closes the input and reaps the child. When a wait runs
 * out of time, gdb prints where the program's threads stand.
 */
#include "halvern_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::filesystem::path ProgramPath() {
    // The test program sits in <build>/tests, the engine in <build>.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "halvern";
}

// The free port is chosen before the fork, so the text it is kept in outlives the call.
std::vector<std::string> ProgramArguments(const std::vector<std::string>& arguments) {
    // One network argument from the caller is enough to leave the whole list as it was given.
    const bool names_network = std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument == "-port" || argument == "-udpport" || argument == "-ipxport" || argument == "-nolan";
    });
    std::vector<std::string> result;
    // First, so that it never ends the text of a "+" command.
    if (!names_network) result = {"-port", std::to_string(FreeUdpPort())};
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

// The pointers borrow the text of `program` and `arguments`, so both must stay alive until the
// exec call. The closing null is how exec finds the end of the list.
std::vector<char*> ArgumentPointers(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Seconds on the monotonic clock, so a change of the system's time neither shortens nor stretches
// a deadline. Only differences between two calls mean anything.
double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The debugger's backtrace of every thread of `pid`, on standard error. A machine without gdb, or one that refuses
// to attach, says so in the debugger's own words and the test goes on.
void PrintStacks(pid_t pid) {
    const std::string attach = std::to_string(pid);
    const std::vector<std::string> arguments = {"-nx", "-batch", "-p", attach, "-ex", "thread apply all bt"};
    const std::string debugger = "gdb";
    std::vector<char*> argv = ArgumentPointers(debugger, arguments);
    std::fprintf(stderr, "\n--- halvern %d did not answer in time; its threads stand at:\n", pid);
    // Flushed before the fork, so the heading comes out ahead of the debugger's text and no
    // buffered copy passes to the child.
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        // The debugger gets an empty standard input, so it can't wait for an answer or take input
        // meant for the test. Its standard output joins standard error, next to the heading.
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(debugger.c_str(), argv.data());
        _exit(127);
    }
    if (child < 0) return;
    // A debugger that hangs in turn must not hold the test up.
    const double deadline = Now() + 60;
    int status = 0;
    // With WNOHANG, 0 means that the child is still running. Any other result ends the loop,
    // including an error.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(50000);
    }
    // 127 is the code the child above exits with when exec fails, the same one a shell uses for a
    // command it can't find.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) std::fprintf(stderr, "(gdb could not be run)\n");
    std::fprintf(stderr, "--- end of the stacks of halvern %d\n", pid);
    std::fflush(stderr);
}

}  // namespace

processresult_t RunHalvern(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                           const std::string& input, int timeout_seconds) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    // The path and arguments are made before the fork. `ProgramArguments` can throw when no port
    // is free, and that must happen in the test, not in the child.
    const std::string program = ProgramPath();
    const std::vector<std::string> full_arguments = ProgramArguments(arguments);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // After `dup2` the originals are surplus. If the child kept the write end of its own input
        // pipe, it would never see that input end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (chdir(directory.c_str()) != 0) _exit(126);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv = ArgumentPointers(program, full_arguments);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent gives up the child's ends. While it held a write end itself, reading the output
    // would never reach the end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Writing to a child that has already ended then fails with an error instead of killing the
    // test process. The setting stays in force for the whole process.
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        // The program may have ended before reading; its output tells.
    }
    // Closing the pipe is what tells the program that its input is complete.
    close(in[1]);

    processresult_t result = {-1, "", ""};
    const double deadline = Now() + timeout_seconds;
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_streams = 2;
    while (open_streams > 0 && Now() < deadline) {
        // Waits at most 100 ms at a time, so a silent program can't keep the loop from checking
        // the deadline.
        if (poll(streams, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up may come while text is still in the pipe, so it leads to a read as well.
            // The stream is closed only when a read returns nothing more.
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t count = read(streams[i].fd, buffer, sizeof(buffer));
            if (count > 0) {
                texts[i]->append(buffer, count);
            } else {
                close(streams[i].fd);
                // `poll` skips negative descriptors, so the finished stream stays in the array
                // while the other is still read.
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    // A stream still open here means that the deadline passed. The stacks are taken before the
    // kill, since afterwards there would be no threads to show.
    if (open_streams > 0) {
        PrintStacks(child);
        kill(child, SIGKILL);
    }
    for (pollfd& stream : streams) {
        if (stream.fd >= 0) close(stream.fd);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The code stays -1 after a timeout, and also when a signal ended the program.
    if (open_streams == 0 && WIFEXITED(status)) result.exitcode = WEXITSTATUS(status);
    return result;
}

namespace {

// Reads what is there within 100 ms; false once the output has ended or the deadline has passed.
bool ReadSome(runninghalvern_t& run, double deadline) {
    if (run.output < 0 || Now() >= deadline) return false;
    pollfd stream = {run.output, POLLIN, 0};
    // Silence also returns true: it means "keep waiting", not "something was read". Callers loop
    // until their text turns up or the result is false.
    if (poll(&stream, 1, 100) <= 0) return true;
    char buffer[4096];
    const ssize_t count = read(run.output, buffer, sizeof(buffer));
    if (count <= 0) {
        close(run.output);
        // -1 records that the output has ended. Later waits then fail at once, and
        // `ShowStacksOnce` knows there is no stalled program to look at.
        run.output = -1;
        return false;
    }
    run.text.append(buffer, count);
    return true;
}

// A wait ran out: while the program still runs, where it stands is worth more than the rest of the test.
void ShowStacksOnce(runninghalvern_t& run) {
    if (run.output < 0 || run.pid <= 0 || run.stacks_shown) return;
    run.stacks_shown = true;
    PrintStacks(run.pid);
}

}  // namespace

runninghalvern_t StartHalvern(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment) {
    int in[2], out[2];
    if (pipe(in) || pipe(out)) throw std::runtime_error("pipe failed");
    const std::string program = ProgramPath();
    const std::vector<std::string> full_arguments = ProgramArguments(arguments);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        // Both streams share one pipe, so `text` holds errors and normal output in the order they
        // were written.
        dup2(out[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        // `putenv` keeps the pointer instead of copying. The strings belong to `environment`,
        // which lives until exec replaces the process.
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        if (chdir(directory.c_str()) != 0) _exit(126);
        std::vector<char*> argv = ArgumentPointers(program, full_arguments);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);
    runninghalvern_t run;
    run.pid = child;
    run.input = in[1];
    run.output = out[0];
    return run;
}

bool SendInput(runninghalvern_t& run, const std::string& text) {
    if (run.input < 0) return false;
    // A partial write counts as a failure, though part of the text has then been sent.
    return write(run.input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool WaitForOutput(runninghalvern_t& run, const std::string& wanted, int timeout_seconds) {
    const double deadline = Now() + timeout_seconds;
    // Searches everything read since the start, so text printed before the call satisfies it at
    // once. Use `WaitForOutputAfter` for an answer to something just done.
    while (run.text.find(wanted) == std::string::npos) {
        if (!ReadSome(run, deadline)) {
            ShowStacksOnce(run);
            return false;
        }
    }
    return true;
}

size_t WaitForOutputAfter(runninghalvern_t& run, size_t from, const std::string& wanted, int timeout_seconds) {
    const double deadline = Now() + timeout_seconds;
    size_t at;
    // The search covers the joined text, so a match split over two reads is still found. `from` is
    // capped at the current length.
    while ((at = run.text.find(wanted, std::min(from, run.text.size()))) == std::string::npos) {
        if (!ReadSome(run, deadline)) {
            ShowStacksOnce(run);
            return std::string::npos;
        }
    }
    // For a match of 3 characters at position 10 this gives 13, which can serve directly as `from`
    // in the next wait.
    return at + wanted.size();
}

int WaitForExit(runninghalvern_t& run, int timeout_seconds) {
    if (run.input >= 0) {
        close(run.input);
        run.input = -1;
    }
    // The output is read to its end, so that the program never blocks on a full pipe.
    const double end_of_output = Now() + timeout_seconds;
    while (ReadSome(run, end_of_output)) {
    }
    // The program gets two more seconds after its output ends or the timeout passes, as closing
    // its output comes slightly before the process can be reaped.
    const double deadline = Now() + 2;
    int status = 0;
    while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (Now() >= deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            run.pid = -1;
            return -1;
        }
        usleep(10000);
    }
    // Clearing the pid after reaping matters because the system may give the number to another
    // process.
    run.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreeUdpPort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) throw std::runtime_error("socket failed");
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    // The address has port 0, which asks the system to choose. `getsockname` then fills in the
    // port it chose.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(probe);
        throw std::runtime_error("no free UDP port");
    }
    // The probe must be closed before returning, or the program couldn't bind the port itself.
    close(probe);
    return ntohs(address.sin_port);
}
