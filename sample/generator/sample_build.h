// What the sample game's generator makes: the files of the pack and the loose files beside it, added by the
// sources of sources.cpp. Every source adds its files in a fixed order, so the same sources give the same bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kit/bytes.h"
#include "kit/pack.h"
#include "kit/wad.h"

struct SampleBuild {
    std::filesystem::path source_dir;   // the sample/ folder of the repository
    std::vector<kit::PackEntry> pack;   // ux1/pak0.pak
    std::vector<kit::WadLump> wad;      // gfx.wad, packed after every source has run
    std::vector<kit::PackEntry> loose;  // names relative to the base directory
};

// Each throws std::runtime_error for a name already taken.
void Sample_AddFile(SampleBuild& build, std::string name, kit::Bytes data);
void Sample_AddLump(SampleBuild& build, kit::WadLump lump);
void Sample_AddLoose(SampleBuild& build, std::string name, kit::Bytes data);

// The text of a file below source_dir; throws std::runtime_error when it cannot be read.
std::string Sample_ReadSource(const SampleBuild& build, const std::filesystem::path& relative);

// The files below source_dir/folder, as paths relative to that folder with '/' separators, sorted by name.
std::vector<std::string> Sample_ListSources(const SampleBuild& build, const std::filesystem::path& folder);

// Writes ux1/pak0.pak and the loose files below the base directory, each beside its place first and then
// renamed over it, so that an interrupted run leaves no half-written file.
void Sample_Write(const SampleBuild& build, const std::filesystem::path& base);

// Puts gfx.wad into the pack and checks what the engine requires of a pack; throws std::runtime_error if broken.
void Sample_Finish(SampleBuild& build);
