// A host as its start-up leaves it for the frame and configuration tests: 16 MiB of memory, the command buffer,
// commands, cvars and the host's own cvars and commands, with no files, console, network or window.
#pragma once

#include <vector>

// The start that every host test shares: these arguments become the host's own (they must outlive the test),
// then memory over `memory`, the command buffer, commands and cvars.
void StartHostCore(int argc, char** argv, std::vector<unsigned char>& memory);

struct LocalHost {
    LocalHost();
    LocalHost(const LocalHost&) = delete;

    std::vector<unsigned char> memory = std::vector<unsigned char>(16 << 20);
};
