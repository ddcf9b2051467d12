// A running core for one test: memory, the command buffer, commands and cvars, and a record of every print.
#pragma once

#include <string>
#include <vector>

struct CoreFixture {
    CoreFixture();
    ~CoreFixture();
    CoreFixture(const CoreFixture&) = delete;

    // Starts the file system over `basedir` (its game data in basedir/ux1) with these further arguments.
    void StartFiles(const std::string& basedir, std::vector<std::string> arguments = {});
    // Everything printed since the last call.
    std::string Output();
    // Queues the text and runs the buffer until it is empty or waits.
    std::string Run(const char* text);

    std::vector<unsigned char> memory;
    std::vector<std::string> argv_storage;
    std::vector<const char*> argv;
};
