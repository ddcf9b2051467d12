// The sample game's generator: runs every source and writes the game into a base directory.
//     sample_generator SOURCE_DIR BASE_DIR [--preview FOLDER]
// writes BASE_DIR/ux1/pak0.pak and the loose files (BASE_DIR/ux1/korva.rc, BASE_DIR/localization/...), and with
// --preview every picture as a TGA file into FOLDER.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "generator/preview.h"
#include "generator/sources.h"

namespace {

// Written beside the target and renamed over it, so that an interrupted run leaves no half-written file.
void WriteFile(const std::filesystem::path& path, const kit::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    const bool preview = argc == 5 && std::string_view(argv[3]) == "--preview";
    if (argc != 3 && !preview) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR BASE_DIR [--preview FOLDER]\n", argv[0]);
        return 2;
    }
    SampleBuild build;
    build.source_dir = argv[1];
    const std::filesystem::path base = argv[2];
    const char* current = "";
    try {
        for (const SampleSource& source : Sample_Sources()) {
            current = source.name;
            source.add(build);
        }
        current = "the pack";
        Sample_Finish(build);
        WriteFile(base / "ux1" / "pak0.pak", kit::PackFile(build.pack));
        for (const kit::PackEntry& file : build.loose) WriteFile(base / file.name, file.data);
        current = "the preview";
        if (preview) Sample_WritePreview(build, argv[4]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sample_generator: %s: %s\n", current, error.what());
        return 1;
    }
    std::printf("sample: %zu files in ux1/pak0.pak, %zu lumps in gfx.wad\n", build.pack.size(), build.wad.size());
    return 0;
}
