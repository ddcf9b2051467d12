// Runs the real `halvern` program of this build as a child process, with its own working directory, piped
// standard input and captured output, for tests that need the whole program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct processresult_t {
    int exitcode;  // -1 when the program was killed or did not end in time
    std::string out;
    std::string err;
};

// Ends the program after `timeout_seconds`. Runs without a display, so a fatal error shows no message box.
processresult_t RunHalvern(const std::filesystem::path& directory, const std::vector<std::string>& arguments,
                           const std::string& input, int timeout_seconds = 15);
