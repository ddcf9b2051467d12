// The sample game's generator: runs every source and writes the game into a base directory.
//     sample_generator SOURCE_DIR BASE_DIR [--preview FOLDER]
// writes BASE_DIR/ux1/pak0.pak and the loose files (BASE_DIR/ux1/korva.rc, BASE_DIR/localization/...), and with
// --preview every picture as a TGA file into FOLDER.
#include <cstdio>
#include <exception>
#include <string_view>

#include "generator/preview.h"
#include "generator/sources.h"

int main(int argc, char** argv) {
    const bool preview = argc == 5 && std::string_view(argv[3]) == "--preview";
    if (argc != 3 && !preview) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR BASE_DIR [--preview FOLDER]\n", argv[0]);
        return 2;
    }
    try {
        const SampleBuild build = Sample_Make(argv[1]);
        Sample_Write(build, argv[2]);
        if (preview) Sample_WritePreview(build, argv[4]);
        std::printf("sample: %zu files in ux1/pak0.pak, %zu lumps in gfx.wad\n", build.pack.size(), build.wad.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sample_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
