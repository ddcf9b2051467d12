/*
 * Loads a script program into memory, first the list and then each file it names, so the caller
 * gets all the sources or an exception.
 */
#include "kit/script_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kit {

namespace {

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode leaves line ends as they are, which is why the list reader strips '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<ScriptSource> ReadScriptSources(const std::filesystem::path& directory) {
    std::vector<ScriptSource> sources;
    std::istringstream list(ReadText(directory / "sources.txt"));
    std::string line;
    while (std::getline(list, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        sources.push_back({line, ReadText(directory / line)});
    }
    return sources;
}

}  // namespace kit
