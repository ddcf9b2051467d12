// Written images: PNG keeps the RGBA layout and filters every row with Sub; JPEG holds the picture's colour; a file
// that cannot be created or filled is a failure, never a written image.
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/filesystem.h"
#include "core/strings.h"
#include "render/image_write.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb_image.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct WriteFixture {
    WriteFixture() { core.StartFiles(scratch.path.string()); }
    Bytes Read(const std::string& name) const {
        const std::string text = scratch.Read("ux1/" + name);
        return Bytes(text.begin(), text.end());
    }
    ScratchDir scratch;
    CoreFixture core;
};

// The image data of a PNG: its IDAT chunks joined and inflated.
Bytes InflatedImageData(const Bytes& png) {
    Bytes joined;
    const unsigned char* end = png.data() + png.size();
    for (const unsigned char* chunk = png.data() + 8; chunk < end; chunk = lodepng_chunk_next_const(chunk, end)) {
        if (!lodepng_chunk_type_equals(chunk, "IDAT")) continue;
        const unsigned char* data = lodepng_chunk_data_const(chunk);
        joined.insert(joined.end(), data, data + lodepng_chunk_length(chunk));
    }
    unsigned char* out = nullptr;
    size_t size = 0;
    if (lodepng_zlib_decompress(&out, &size, joined.data(), joined.size(), &lodepng_default_decompress_settings))
        return {};
    Bytes inflated(out, out + size);
    std::free(out);
    return inflated;
}

}  // namespace

TEST(ImageWrite, PngKeepsRgbaAndFiltersEveryRowWithSub) {
    WriteFixture f;
    // Opaque grey: an encoder free to convert would store it as one grey channel.
    const Bytes pixels = {
        90, 90, 90, 255, 91, 91, 91, 255, 92, 92, 92, 255, 10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255,
    };
    ASSERT_TRUE(Image_WritePNG("grey.png", pixels.data(), 3, 2));
    const Bytes png = f.Read("grey.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 6);  // colour type: red, green, blue, alpha
    const Bytes data = InflatedImageData(png);
    ASSERT_EQ(data.size(), 2u * (1 + 3 * 4));
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[13], 1);
    // Sub stores each byte less the one a pixel to its left.
    EXPECT_EQ(Bytes(data.begin() + 1, data.begin() + 13), (Bytes{90, 90, 90, 255, 1, 1, 1, 0, 1, 1, 1, 0}));
}

TEST(ImageWrite, JpegHoldsTheColourAndFailuresAreReported) {
    WriteFixture f;
    Bytes red(16 * 16 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    ASSERT_TRUE(Image_WriteJPEG("red.jpg", red.data(), 16, 16, 90));
    const Bytes jpeg = f.Read("red.jpg");
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height, &channels, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    for (int i = 0; i < 16 * 16; ++i) {
        EXPECT_NEAR(decoded[i * 3], 255, 3) << i;
        EXPECT_NEAR(decoded[i * 3 + 1], 0, 3) << i;
        EXPECT_NEAR(decoded[i * 3 + 2], 0, 3) << i;
    }
    stbi_image_free(decoded);

    EXPECT_FALSE(Image_WriteJPEG("no/such/directory.jpg", red.data(), 16, 16, 90));
    COM_Format(com_gamedir, sizeof com_gamedir, "/dev");
    EXPECT_FALSE(Image_WriteJPEG("full", red.data(), 16, 16, 90));  // every write fails: the disk is full
}
