/*
 * Builds TGA and PCX files in memory, each as a header followed by pixel data. The TGA path first
 * lists pixel pointers in file order, so the plain and the run-length writers share one row order.
 */
#include "kit/image_files.h"

namespace kit {
namespace {

// TGA stores blue, green, red, and alpha only at 32 bits.
void TgaPixel(ByteWriter& out, const uint8_t* rgba, int bits) {
    out.Int8(rgba[2]);
    out.Int8(rgba[1]);
    out.Int8(rgba[0]);
    if (bits == 32) out.Int8(rgba[3]);
}

// Packets of up to 128 pixels over the whole pixel stream: a run for two or more equal pixels, else raw pixels.
void TgaRunLength(ByteWriter& out, const std::vector<const uint8_t*>& pixels, int bits) {
    // Only the stored bytes are compared, so at 24 bits pixels that differ in alpha alone still
    // form a run.
    const size_t bytes = bits / 8;
    auto same = [&](size_t a, size_t b) {
        for (size_t k = 0; k < bytes; ++k)
            if (pixels[a][k] != pixels[b][k]) return false;
        return true;
    };
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            // The top bit marks a run and the low seven hold the length less one: three equal
            // pixels give 0x82.
            out.Int8(0x80 | (run - 1));
            TgaPixel(out, pixels[i], bits);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Stops before a pixel that equals its successor, leaving that pair to the next run: A B C
        // C gives a raw packet of two, then a run of two.
        while (i + raw < pixels.size() && raw < 128 && !(i + raw + 1 < pixels.size() && same(i + raw, i + raw + 1)))
            ++raw;
        out.Int8(raw - 1);
        for (size_t k = 0; k < raw; ++k) TgaPixel(out, pixels[i + k], bits);
        i += raw;
    }
}

void PcxRow(ByteWriter& out, const Picture& picture, int y, int bytes_per_line) {
    int x = 0;
    // Columns past the picture's width read as zero, which pads an odd row.
    auto value = [&](int at) { return at < picture.width ? picture.At(at, y) : uint8_t{0}; };
    while (x < bytes_per_line) {
        const uint8_t v = value(x);
        int run = 1;
        while (x + run < bytes_per_line && run < 63 && value(x + run) == v) ++run;
        // Bytes from 0xC0 up mark a count, so even a single pixel of such a value needs one: 0xC5
        // is written C1 C5. The count has six bits, hence the limit of 63.
        if (run > 1 || v >= 0xC0) out.Int8(0xC0 | run);
        out.Int8(v);
        x += run;
    }
}

}  // namespace

Bytes TgaFile(const RgbaImage& image, TgaOptions options) {
    ByteWriter out;
    out.Int8(0);  // no id field
    out.Int8(0);  // no colour map
    out.Int8(options.run_length ? 10 : 2);
    for (int i = 0; i < 5; ++i) out.Int8(0);  // colour map: first index, length, entry size
    out.Int16(0);                             // x origin
    out.Int16(0);                             // y origin
    out.Int16(image.width);
    out.Int16(image.height);
    out.Int8(options.bits);
    out.Int8((options.top_down ? 0x20 : 0) | (options.bits == 32 ? 8 : 0));

    std::vector<const uint8_t*> order;
    for (int row = 0; row < image.height; ++row) {
        // Without top_down the bottom row goes first, and the descriptor bit 0x20 above must
        // agree.
        const int y = options.top_down ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x)
            order.push_back(&image.pixels[(static_cast<size_t>(y) * image.width + x) * 4]);
    }
    if (options.run_length) {
        TgaRunLength(out, order, options.bits);
    } else {
        for (const uint8_t* pixel : order) TgaPixel(out, pixel, options.bits);
    }
    return out.bytes;
}

Bytes PcxFile(const Picture& picture, const Palette& palette) {
    // Rounded up to even: width 5 gives 6.
    const int bytes_per_line = (picture.width + 1) & ~1;
    ByteWriter out;
    out.Int8(10);  // manufacturer
    out.Int8(5);   // version
    out.Int8(1);   // run-length encoding
    out.Int8(8);   // bits per pixel
    out.Int16(0);
    out.Int16(0);
    // The header holds the last column and row, not the size: width 320 is stored as 319.
    out.Int16(picture.width - 1);
    out.Int16(picture.height - 1);
    out.Int16(72);  // resolution, dots per inch
    out.Int16(72);
    for (int i = 0; i < 48; ++i) out.Int8(0);  // 16-colour palette, unused at 8 bits
    out.Int8(0);
    out.Int8(1);  // colour planes
    out.Int16(bytes_per_line);
    out.Int16(1);  // colour palette
    while (out.bytes.size() < 128) out.Int8(0);

    for (int y = 0; y < picture.height; ++y) PcxRow(out, picture, y, bytes_per_line);
    out.Int8(0x0C);  // the palette follows
    out.Raw(PaletteBytes(palette));
    return out.bytes;
}

}  // namespace kit
