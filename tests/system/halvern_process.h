// Runs the real `halvern` program of this build as a child process, with its own working directory, piped
// standard input and captured output, for tests that need the whole program.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct processresult_t {
    int exitcode;  // -1 when the program was killed or did not end in time
    std::string out;
    std::string err;
};

// A run that names no port (`-port`, `-udpport`, `-ipxport`) and no `-nolan` is given `-port` with a free port, so
// runs in parallel never share the default UDP port; a test of the network chooses its own with `FreeUdpPort`.
//
// Ends the program after `timeout_seconds`, printing the stacks of all its threads to standard error first. Runs
// without a display, so a fatal error shows no message box.
processresult_t RunHalvern(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                           const std::string& input, int timeout_seconds = 15);

// A program left running while the test acts on it from outside (a client under its own X server). It keeps the
// test's environment, display included; standard error joins standard output.
struct runninghalvern_t {
    pid_t pid = -1;
    int input = -1;  // the program's standard input, open until `WaitForExit`
    int output = -1;
    std::string text;           // everything read so far
    bool stacks_shown = false;  // a wait that ran out has printed where the program stood
};

// `environment` holds "NAME=value" settings for the program alone.
runninghalvern_t StartHalvern(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {});
// Writes to the program's standard input; false when it could not.
bool SendInput(runninghalvern_t& run, const std::string& text);
// Reads on until the output holds `wanted`; false when it does not within `timeout_seconds` or the program ended.
// The first wait of a run that runs out while the program still runs prints the stacks of all its threads to
// standard error, so that a program that stalled says where.
bool WaitForOutput(runninghalvern_t& run, const std::string& wanted, int timeout_seconds = 30);
// The same, for output that arrives after the first `from` characters; the position just past `wanted`, or
// std::string::npos.
size_t WaitForOutputAfter(runninghalvern_t& run, size_t from, const std::string& wanted, int timeout_seconds = 30);
// The exit code once the program ends by itself within `timeout_seconds`, else -1 after killing it.
int WaitForExit(runninghalvern_t& run, int timeout_seconds = 30);

// A UDP port that nothing on this machine holds at the moment of asking.
int FreeUdpPort();
