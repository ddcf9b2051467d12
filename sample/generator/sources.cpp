#include "generator/sources.h"

#include "art/art.h"
#include "maps/maps.h"
#include "scripts/programs.h"
#include "sounds/sounds.h"

namespace {

// Files kept as text in the repository: base/ holds the loose files of the base directory, pack/ files that go
// into the pack under the same names.
void AddTextFiles(SampleBuild& build) {
    for (const std::string& name : Sample_ListSources(build, "base"))
        Sample_AddLoose(build, name, kit::TextBytes(Sample_ReadSource(build, "base/" + name)));
    for (const std::string& name : Sample_ListSources(build, "pack"))
        Sample_AddFile(build, name, kit::TextBytes(Sample_ReadSource(build, "pack/" + name)));
}

constexpr SampleSource kSources[] = {
    {"text files", AddTextFiles},
    {"palette and colour map", Art_AddPalette},
    {"character set and console pictures", Art_AddConsolePictures},
    {"status bar pictures", Art_AddStatusBar},
    {"menu and screen pictures", Art_AddMenuPictures},
    {"sounds", Sounds_Add},
    {"maps", Maps_Add},
    {"programs", Programs_Add},
};

}  // namespace

std::span<const SampleSource> Sample_Sources() {
    return kSources;
}
