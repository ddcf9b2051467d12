// Image files inside packs: each file ends at its own entry's length, whatever follows it in the pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "kit/image_files.h"
#include "kit/pack.h"
#include "render/image_read.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

using kit::Bytes;

// A 5 x 3 picture whose equal neighbours run across the ends of rows, so run-length packets cross them too.
constexpr int kWidth = 5;
constexpr int kHeight = 3;
const uint8_t kIndices[kHeight][kWidth] = {
    {1, 1, 2, 2, 2},
    {2, 2, 3, 4, 4},
    {4, 200, 200, 200, 200},
};
// The same picture in colour, row by row from the top.
const Bytes kExpected = {
    200, 10,  20,  255, 200, 10,  20,  255, 30, 40,  250, 255, 30,  40,  250, 255, 30,  40,  250, 255,
    30,  40,  250, 255, 30,  40,  250, 255, 0,  0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 90,  160, 70,  255, 90, 160, 70,  255, 90,  160, 70,  255, 90,  160, 70,  255,
};

kit::Palette PictureColours() {
    kit::Palette palette{};
    palette[1] = {200, 10, 20};
    palette[2] = {30, 40, 250};
    palette[3] = {0, 0, 0};
    palette[4] = {255, 255, 255};
    palette[200] = {90, 160, 70};
    return palette;
}

kit::Picture IndexedPicture() {
    kit::Picture picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) picture.At(x, y) = kIndices[y][x];
    return picture;
}

kit::RgbaImage ColourPicture() {
    return {kWidth, kHeight, kExpected};
}

// Bytes that must never be read as part of the entry in front of them.
Bytes Filler(size_t size) {
    return Bytes(size, 0x11);
}

struct PackFixture {
    explicit PackFixture(const std::vector<kit::PackEntry>& entries) {
        scratch.Write("ux1/pak0.pak", kit::PackFile(entries));
        core.StartFiles(scratch.path.string());
    }
    Bytes Load(const char* name, int* width, int* height) {
        const uint8_t* pixels = Image_LoadImage(name, width, height);
        if (!pixels) return {};
        return Bytes(pixels, pixels + static_cast<size_t>(*width) * *height * 4);
    }
    // The fatal message of loading `name`, or "loaded".
    std::string Failure(const char* name) {
        int width = 0, height = 0;
        try {
            Image_LoadImage(name, &width, &height);
        } catch (const SysError& error) {
            return error.what();
        }
        return "loaded";
    }
    ScratchDir scratch;
    CoreFixture core;
};

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace

TEST(ImageFiles, OnePictureDecodesAlikeFromEveryStorageInAPack) {
    PackFixture f({
        {"gfx/bottom_up.tga", kit::TgaFile(ColourPicture(), {.bits = 24, .top_down = false})},
        {"gfx/top_down.tga", kit::TgaFile(ColourPicture(), {.bits = 32, .top_down = true})},
        {"gfx/run_length.tga", kit::TgaFile(ColourPicture(), {.bits = 24, .run_length = true, .top_down = true})},
        {"gfx/run_length_up.tga", kit::TgaFile(ColourPicture(), {.bits = 32, .run_length = true, .top_down = false})},
        {"gfx/padded.pcx", kit::PcxFile(IndexedPicture(), PictureColours())},
        {"gfx/after.lmp", Filler(2000)},
    });
    for (const char* name : {"gfx/bottom_up", "gfx/top_down", "gfx/run_length", "gfx/run_length_up", "gfx/padded"}) {
        int width = 0, height = 0;
        EXPECT_EQ(f.Load(name, &width, &height), kExpected) << name;
        EXPECT_EQ(width, kWidth) << name;
        EXPECT_EQ(height, kHeight) << name;
    }
}

TEST(ImageFiles, AFileInAPackEndsAtItsOwnLength) {
    kit::Palette own{};
    own[1] = {10, 20, 30};
    kit::Picture dot(1, 1, 1);
    // A 2 x 1 targa holding one pixel, and a 2 x 2 run-length one without any packet.
    const Bytes short_tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20, 3, 2, 1};
    const Bytes no_packets = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x20};
    PackFixture f({
        {"short.tga", short_tga},
        {"gap.lmp", Filler(64)},
        {"empty_runs.tga", no_packets},
        {"gap2.lmp", Filler(64)},
        {"dot.pcx", kit::PcxFile(dot, own)},
        {"tail.lmp", Filler(1024)},
    });
    const struct {
        const char* name;
        Bytes pixels;
    } cases[] = {
        {"short", {1, 2, 3, 255, 255, 255, 255, 255}},
        {"empty_runs", Bytes(16, 255)},
        {"dot", {10, 20, 30, 255}},  // the palette is the last 768 bytes of the entry, not of the pack
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        EXPECT_EQ(f.Load(c.name, &width, &height), c.pixels) << c.name;
    }
}

TEST(ImageFiles, SizesThatCannotBeHeldAreFatalAndCloseTheFile) {
    Bytes wide_pcx = kit::PcxFile(kit::Picture(2, 2), kit::Palette{});
    // xmin, ymin -32768 and xmax, ymax 32767: 65536 x 65536 pixels.
    for (int offset : {4, 6}) wide_pcx[offset] = 0x00, wide_pcx[offset + 1] = 0x80;
    for (int offset : {8, 10}) wide_pcx[offset] = 0xFF, wide_pcx[offset + 1] = 0x7F;
    Bytes cut_pcx = kit::PcxFile(kit::Picture(2, 2), kit::Palette{});
    cut_pcx.resize(100);
    // 16384 x 16384 pixels need a gigabyte: more than the hunk holds, though the size itself is fine.
    const Bytes large_tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40, 32, 0};
    PackFixture f({
        {"huge.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0}},
        {"wide.pcx", wide_pcx},
        {"cut.pcx", cut_pcx},
        {"large.tga", large_tga},
        {"after.lmp", Filler(4096)},
    });
    const int descriptors = OpenDescriptors();
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"huge", "Image_LoadTGA: huge.tga has a bad size"},
        {"wide", "'wide.pcx' is not a valid PCX file"},
        {"cut", "'cut.pcx' is not a valid PCX file"},
        {"large", "Hunk_Alloc: failed on 1073741856 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.Failure(c.name), c.message) << c.name;
        EXPECT_EQ(OpenDescriptors(), descriptors) << c.name;
    }
}
