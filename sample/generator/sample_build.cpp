/*
 * Collects the generated files in three lists and writes them to disk. The add functions refuse
 * bad names and names already in the same list, so a clash stops the run instead of hiding a file.
 * Sample_Finish packs the collected lumps into the pack as gfx.wad, so it must run after the last
 * lump is added and before Sample_Write.
 */
#include "generator/sample_build.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr size_t kMaxPackEntries = 2048;
constexpr size_t kMaxPackName = 55;

// Works for both pack entries and lumps, since it needs only a `name` member.
template <typename Entry>
bool Taken(const std::vector<Entry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

void CheckName(const std::string& name) {
    const bool lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (name.empty() || !lower || name.find('\\') != std::string::npos)
        throw std::runtime_error("bad file name \"" + name + "\": names are lower case with '/' separators");
}

void WriteFile(const std::filesystem::path& path, const kit::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The inner block closes the stream before the rename, which some systems refuse for an
        // open file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace

void Sample_AddFile(SampleBuild& build, std::string name, kit::Bytes data) {
    CheckName(name);
    if (name.size() > kMaxPackName) throw std::runtime_error("pack name longer than 55 characters: " + name);
    if (Taken(build.pack, name)) throw std::runtime_error("two sources make " + name);
    // The name is moved away here, so the checks and their messages have to come first.
    build.pack.push_back({std::move(name), std::move(data)});
}

void Sample_AddLump(SampleBuild& build, kit::WadLump lump) {
    CheckName(lump.name);
    if (lump.name.size() > 16) throw std::runtime_error("lump name longer than 16 characters: " + lump.name);
    if (Taken(build.wad, lump.name)) throw std::runtime_error("two sources make the lump " + lump.name);
    build.wad.push_back(std::move(lump));
}

void Sample_AddLoose(SampleBuild& build, std::string name, kit::Bytes data) {
    // Loose files have no length limit, as they do not go into the pack's directory.
    CheckName(name);
    if (Taken(build.loose, name)) throw std::runtime_error("two sources make " + name);
    build.loose.push_back({std::move(name), std::move(data)});
}

std::string Sample_ReadSource(const SampleBuild& build, const std::filesystem::path& relative) {
    // Binary mode keeps line endings as they are on every platform.
    std::ifstream file(build.source_dir / relative, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + (build.source_dir / relative).string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Sample_ListSources(const SampleBuild& build, const std::filesystem::path& folder) {
    std::vector<std::string> names;
    const std::filesystem::path root = build.source_dir / folder;
    // A missing folder counts as empty and is not an error.
    if (!std::filesystem::is_directory(root)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the output the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

void Sample_Finish(SampleBuild& build) {
    // Uses the ordinary add function, so a second call, or a source that made its own gfx.wad,
    // throws. The count below includes this file, leaving room for 2047 others.
    Sample_AddFile(build, "gfx.wad", kit::WadFile(build.wad));
    if (build.pack.size() > kMaxPackEntries)
        throw std::runtime_error("the pack has " + std::to_string(build.pack.size()) + " files, more than 2048");
}

void Sample_Write(const SampleBuild& build, const std::filesystem::path& base) {
    WriteFile(base / "ux1" / "pak0.pak", kit::PackFile(build.pack));
    for (const kit::PackEntry& file : build.loose) WriteFile(base / file.name, file.data);
}
