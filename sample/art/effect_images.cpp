// The images of the scripted particle effects: full-colour TGA files with soft alpha.
#include <algorithm>
#include <cmath>

#include "art/art.h"
#include "kit/image_files.h"

namespace {

// A white dot whose alpha falls off smoothly to the edge; the effects tint it.
kit::RgbaImage Spark() {
    constexpr int kSize = 32;
    kit::RgbaImage image{kSize, kSize, {}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5 - kSize / 2.0) / (kSize / 2.0), dy = (y + 0.5 - kSize / 2.0) / (kSize / 2.0);
            const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            const double a = (1 - d) * (1 - d);
            image.pixels.insert(image.pixels.end(), {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))});
        }
    return image;
}

}  // namespace

void Art_AddEffectImages(SampleBuild& build) {
    Sample_AddFile(build, "particles/spark.tga", kit::TgaFile(Spark(), {.bits = 32, .run_length = true}));
}
