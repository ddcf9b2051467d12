/*
 * Turns pictures, palettes and shading tables into the bytes the game's files hold. ColourMap
 * scales a palette colour to a row's brightness and asks NearestIndex for the closest entry that
 * the palette really has.
 */
#include "kit/picture.h"

#include <algorithm>

namespace kit {

Bytes PictureBytes(const Picture& picture) {
    ByteWriter out;
    out.Int32(picture.width);
    out.Int32(picture.height);
    out.Raw(picture.pixels);
    return out.bytes;
}

Bytes PaletteBytes(const Palette& palette) {
    ByteWriter out;
    for (const Rgb& c : palette) {
        out.Int8(c.r);
        out.Int8(c.g);
        out.Int8(c.b);
    }
    return out.bytes;
}

uint8_t NearestIndex(const Palette& palette, Rgb colour, int count) {
    int best = 0;
    // Larger than any possible distance (3 * 255 * 255 is 195075), so the first entry tried is
    // taken.
    int best_distance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        const int dr = palette[i].r - colour.r, dg = palette[i].g - colour.g, db = palette[i].b - colour.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

Bytes ColourMap(const Palette& palette, int levels, int fullbright_first) {
    Bytes map;
    map.reserve(static_cast<size_t>(levels) * 256);
    for (int row = 0; row < levels; ++row) {
        // Integer steps keep the table the same on every machine.
        const int numerator = 2 * (levels - row);
        for (int i = 0; i < 256; ++i) {
            if (i >= fullbright_first) {
                map.push_back(static_cast<uint8_t>(i));
                continue;
            }
            // With 64 levels a component of 200 gives 255 in row 0 (400, clamped), 200 in row 32
            // and 6 in row 63.
            auto scale = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * numerator / levels)); };
            const Rgb shaded{scale(palette[i].r), scale(palette[i].g), scale(palette[i].b)};
            // The search stops below `fullbright_first`: a darkened colour must not land on an
            // entry that stays bright.
            map.push_back(NearestIndex(palette, shaded, fullbright_first));
        }
    }
    return map;
}

}  // namespace kit
