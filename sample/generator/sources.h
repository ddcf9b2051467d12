// The sources of the sample game, run in order by the generator. A new kind of content (maps, programs) is a
// function that adds its files to the build, and one line in the table of sources.cpp.
#pragma once

#include <filesystem>
#include <span>

#include "generator/sample_build.h"

struct SampleSource {
    const char* name;
    void (*add)(SampleBuild& build);
};

std::span<const SampleSource> Sample_Sources();

// The whole game: every source run over the sources in `source_dir`, and the pack finished. Throws
// std::runtime_error naming the source that failed.
SampleBuild Sample_Make(const std::filesystem::path& source_dir);
