// A dedicated server started in this process over a scratch game directory: the core, the program machine,
// models and the server, as the host starts them, and a way to run console lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/map_builder.h"
#include "support/scratch_dir.h"

struct DedicatedHost {
    // The room most tests play in: 256 units square and 128 high, walls of one stone texture.
    static kit::Map StoneRoom();
    // Writes a game of one map, keep1, its empty graphics file and the program compiled from `program`.
    void WriteGame(const kit::Map& map, std::string_view program);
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
