/*
 * Checks the image readers and writers with small files built byte by byte. The fixture puts files
 * under the game directory of a scratch folder, and Image_LoadImage finds them by a name without
 * extension and returns RGBA rows from the top. One 3 x 2 picture is stored in several ways and
 * must decode to the same bytes each time. Broken files must raise SysError with an exact message,
 * and written files are read back and compared.
 */
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "render/image_read.h"
#include "render/image_write.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 3 x 2 picture: top row red, green, blue; bottom row white, black, grey (RGBA).
const Bytes expected_rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                             255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255};

// The 18-byte header that starts a targa file, with 16-bit sizes stored low byte first. Type 2 is
// raw colour and type 10 run-length colour; attribute bit 0x20 says that the top row comes first,
// and without it the rows run from the bottom up.
Bytes TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t attributes) {
    return {0,
            0,
            type,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(width),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(height >> 8),
            bits,
            attributes};
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Blue, green, red.
const Bytes top_row = {0, 0, 255, 0, 255, 0, 255, 0, 0};
const Bytes bottom_row = {255, 255, 255, 0, 0, 0, 128, 128, 128};

// The limits are inclusive and the minimum stays zero, so xmax 2 and ymax 1 describe 3 x 2 pixels.
// The body must already be run-length encoded. Only the low byte of bytes_per_line is stored, so
// it has to stay below 256.
Bytes Pcx(uint8_t version, int16_t xmax, int16_t ymax, int16_t bytes_per_line, const Bytes& body) {
    Bytes header(128, 0);
    header[0] = 10;
    header[1] = version;
    header[2] = 1;
    header[3] = 8;
    header[8] = static_cast<uint8_t>(xmax);
    header[9] = static_cast<uint8_t>(static_cast<uint16_t>(xmax) >> 8);
    header[10] = static_cast<uint8_t>(ymax);
    header[11] = static_cast<uint8_t>(static_cast<uint16_t>(ymax) >> 8);
    header[65] = 1;
    header[66] = static_cast<uint8_t>(bytes_per_line);
    // The palette fills the last 768 bytes of the file, where the reader looks for it. Indices 0
    // to 5 are the picture's six colours in reading order, and the rest are black.
    Bytes palette(768, 0);
    const uint8_t colors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {128, 128, 128}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = colors[i][c];
    return Join({header, body, palette});
}

// The scratch directory is declared before the core, so it is destroyed after it and outlives the
// core's use of the files.
struct ImageFixture {
    ImageFixture() { core.StartFiles(scratch.path.string()); }
    void Write(const std::string& name, const Bytes& bytes) {
        scratch.Write("ux1/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Copies the pixels out, so a result stays valid whatever later loads do with the loader's
    // memory. Null becomes an empty vector, and the sizes are not read in that case.
    Bytes Load(const char* name, int* w, int* h) {
        const uint8_t* pixels = Image_LoadImage(name, w, h);
        if (!pixels) return {};
        return Bytes(pixels, pixels + *w * *h * 4);
    }
    ScratchDir scratch;
    CoreFixture core;
};

}  // namespace

TEST(Images, EveryStorageOfOnePictureDecodesAlike) {
    ImageFixture f;
    f.Write("bottom_up.tga", Join({TgaHeader(2, 3, 2, 24, 0), bottom_row, top_row}));
    f.Write("top_down.tga", Join({TgaHeader(2, 3, 2, 24, 0x20), top_row, bottom_row}));
    // Packets of raw pixels that cross the end of the first row.
    f.Write("rle.tga", Join({TgaHeader(10, 3, 2, 24, 0x20),
                             {0x01},
                             {0, 0, 255, 0, 255, 0},
                             {0x03},
                             {255, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128}}));
    // 0x83 is a run of (0x83 & 0x7F) + 1 = 4 pixels, so a single packet fills both rows. The
    // stored order is blue, green, red, alpha, which turns 1, 2, 3, 4 into 3, 2, 1, 4.
    f.Write("rle_runs.tga", Join({TgaHeader(10, 2, 2, 32, 0x20), {0x83}, {1, 2, 3, 4}}));
    // Indices 0-2 and 3-5 with bytes per line 4: the fourth byte of a row is padding.
    f.Write("padded.pcx", Pcx(5, 2, 1, 4, {0, 1, 2, 9, 3, 4, 0xC1, 5, 0xC1, 7}));

    // In the PCX, 0xC1 is a run of one: the pair 0xC1, 5 gives index 5, and the closing 0xC1, 7 is
    // the second row's padding. Padding that leaked into the picture would shift the second row.
    for (const char* name : {"bottom_up", "top_down", "rle", "padded"}) {
        int w = 0, h = 0;
        EXPECT_EQ(f.Load(name, &w, &h), expected_rgba) << name;
        EXPECT_EQ(w, 3) << name;
        EXPECT_EQ(h, 2) << name;
    }
    int w = 0, h = 0;
    EXPECT_EQ(f.Load("rle_runs", &w, &h), (Bytes{3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}));
    EXPECT_EQ(f.Load("missing", &w, &h), Bytes{});
}

TEST(Images, TargaIsPreferredAndShortFilesReadAsByte255) {
    ImageFixture f;
    f.Write("both.tga", Join({TgaHeader(2, 1, 1, 32, 0x20), {10, 20, 30, 40}}));
    f.Write("both.pcx", Pcx(5, 0, 0, 1, {0}));
    f.Write("short.tga", Join({TgaHeader(2, 2, 1, 24, 0x20), {10, 20, 30}}));
    int w = 0, h = 0;
    // The PCX of the same name holds one red pixel, so this result can only come from the targa.
    EXPECT_EQ(f.Load("both", &w, &h), (Bytes{30, 20, 10, 40}));
    // The second pixel's three bytes are absent. Reading past the end yields 255 for each, which
    // makes the pixel opaque white instead of an error.
    EXPECT_EQ(f.Load("short", &w, &h), (Bytes{30, 20, 10, 255, 255, 255, 255, 255}));
}

TEST(Images, MalformedFilesAreFatal) {
    ImageFixture f;
    // 65535 x 65535 pixels of four bytes come to about 17 billion bytes, far beyond 32 bits, so
    // the size must be refused before any memory is asked for.
    f.Write("huge.tga", TgaHeader(2, 65535, 65535, 32, 0));
    f.Write("empty.tga", TgaHeader(2, 0, 4, 32, 0));
    f.Write("paletted.tga", TgaHeader(1, 4, 4, 8, 0));
    f.Write("old.pcx", Pcx(3, 2, 1, 4, {}));
    // An xmax of -3 against an xmin of 0 makes the width -2.
    f.Write("negative.pcx", Pcx(5, -3, 1, 4, {}));
    // 60 bytes do not even hold the 128-byte header.
    f.Write("cut.pcx", Bytes(60, 10));
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"huge", "Image_LoadTGA: huge.tga has a bad size"},
        {"empty", "Image_LoadTGA: empty.tga has a bad size"},
        {"paletted", "Image_LoadTGA: paletted.tga is not a type 2 or type 10 targa\n"},
        {"old", "'old.pcx' is version 3, should be 5"},
        {"negative", "'negative.pcx' is not a valid PCX file"},
        {"cut", "'cut.pcx' is not a valid PCX file"},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        try {
            Image_LoadImage(c.name, &w, &h);
            // Reached only if the load returns, since a fatal error leaves the block by exception.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const SysError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Images, WritersProduceTheFormatsAndReportFailures) {
    ImageFixture f;
    Bytes pixels = {255, 0, 0, 255, 0, 0, 255, 128};  // red, half-transparent blue
    ASSERT_TRUE(Image_WriteTGA("shot.tga", pixels.data(), 2, 1));
    const std::string tga = f.scratch.Read("ux1/shot.tga");
    // The writer stores 32-bit pixels top row first, so the expected bytes are the input with red
    // and blue exchanged and alpha kept.
    const Bytes expected_tga = Join({TgaHeader(2, 2, 1, 32, 0x20), {0, 0, 255, 255, 255, 0, 0, 128}});
    EXPECT_EQ(Bytes(tga.begin(), tga.end()), expected_tga);

    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(Image_WritePNG("shot.png", rgba.data(), 2, 1));
    const std::string png = f.scratch.Read("ux1/shot.png");
    unsigned char* decoded = nullptr;
    unsigned w = 0, h = 0;
    // The file is decoded rather than compared byte for byte, because compressed data may differ
    // while the pixels agree.
    ASSERT_EQ(lodepng_decode32(&decoded, &w, &h, reinterpret_cast<const unsigned char*>(png.data()), png.size()), 0u);
    EXPECT_EQ(Bytes(decoded, decoded + 8), rgba);
    // lodepng allocates its output with malloc by default, so it is released with free.
    std::free(decoded);

    // A full disk is a failure, not a written file.
    std::snprintf(com_gamedir, sizeof(com_gamedir), "/dev");
    // The name resolves to /dev/full, which opens normally and refuses the data with "no space
    // left". Output this small can sit in a buffer until the file is flushed or closed, so a
    // writer that checked only the opening would report success.
    EXPECT_FALSE(Image_WriteTGA("full", pixels.data(), 2, 1));
    EXPECT_FALSE(Image_WritePNG("full", rgba.data(), 2, 1));
}
