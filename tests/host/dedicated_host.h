// A dedicated server started in this process over a scratch game directory: the core, the program machine,
// models and the server, as the host starts them, and a way to run console lines.
#pragma once

#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct DedicatedHost {
    // Starts with `-basedir <scratch> -dedicated [slots]`; the game files must be written before.
    void Start(const char* slots = nullptr);
    ~DedicatedHost();
    // Runs the console lines and returns what they printed.
    std::string Console(const char* commands);

    std::vector<unsigned char> memory = std::vector<unsigned char>(32 << 20);
    ScratchDir scratch;
    std::string basedir;
    std::vector<std::string> arguments;
    std::vector<char*> argv;
};
