// Pictures of the built game as TGA files, to look at the art without starting the engine.
#pragma once

#include <filesystem>

#include "generator/sample_build.h"

// Writes every gfx/*.lmp picture and every picture lump of gfx.wad (and the character set) into `folder`, in
// the colours of the built palette; transparent indices get alpha 0.
void Sample_WritePreview(const SampleBuild& build, const std::filesystem::path& folder);
