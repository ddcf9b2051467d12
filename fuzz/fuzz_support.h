// What every fuzz target needs once: memory, the command and cvar systems, and a scratch base directory whose
// game directory is on the search path. Prints go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Returns the scratch base directory; the first call sets everything up.
const std::string& Fuzz_Start();
// Writes the bytes to a file under the base directory and returns its path.
std::string Fuzz_WriteFile(const std::string& name, const uint8_t* data, size_t size);
// Compiles the script source and writes the program under the base directory; a source that does not compile
// stops the target before it runs.
void Fuzz_WriteProgram(const std::string& name, std::string_view source);
