// Reading a script program from disk: a directory whose sources.txt lists its files, one a line, in the order
// the compiler reads them. Blank lines and lines starting with '#' are skipped.
#pragma once

#include <filesystem>
#include <vector>

#include "kit/script_compiler.h"

namespace kit {

// Each source is named by its path relative to the directory. Throws std::runtime_error naming the file that
// is missing or unreadable.
std::vector<ScriptSource> ReadScriptSources(const std::filesystem::path& directory);

}  // namespace kit
