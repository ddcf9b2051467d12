// What every fuzz target needs once: memory, the command and cvar systems, and a scratch base directory whose
// game directory is on the search path. Prints go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Returns the scratch base directory; the first call sets everything up.
const std::string& Fuzz_Start();
// Writes the bytes to a file under the base directory and returns its path.
std::string Fuzz_WriteFile(const std::string& name, const uint8_t* data, size_t size);
