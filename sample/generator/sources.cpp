/*
 * Lists the sources of the game and runs them in table order on one shared SampleBuild.
 * Sample_Make then finishes the pack and returns the build, ready to be written. Any standard
 * exception on the way is rethrown with the name of the step that failed.
 */
#include "generator/sources.h"

#include <stdexcept>
#include <string>

#include "art/art.h"
#include "maps/maps.h"
#include "models/models.h"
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

// The order here is the order of the entries in the pack and the wad, so moving a row changes the
// output. When two sources make the same name, the later row is the one reported.
constexpr SampleSource kSources[] = {
    {"text files", AddTextFiles},
    {"palette and colour map", Art_AddPalette},
    {"character set and console pictures", Art_AddConsolePictures},
    {"status bar pictures", Art_AddStatusBar},
    {"menu and screen pictures", Art_AddMenuPictures},
    {"effect images", Art_AddEffectImages},
    {"models", Models_Add},
    {"sprites", Models_AddSprites},
    {"sounds", Sounds_Add},
    {"maps", Maps_Add},
    {"programs", Programs_Add},
};

}  // namespace

std::span<const SampleSource> Sample_Sources() {
    return kSources;
}

SampleBuild Sample_Make(const std::filesystem::path& source_dir) {
    // Checked here because listing a missing folder gives no error: AddTextFiles would simply add
    // nothing.
    if (!std::filesystem::is_directory(source_dir))
        throw std::runtime_error("no sample sources at " + source_dir.string());
    SampleBuild build;
    build.source_dir = source_dir;
    // Declared outside the try block so that the handler can still read it.
    const char* current = "";
    try {
        for (const SampleSource& source : kSources) {
            current = source.name;
            source.add(build);
        }
        current = "the pack";
        Sample_Finish(build);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(current) + ": " + error.what());
    }
    return build;
}
