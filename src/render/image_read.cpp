/*
 * Decodes TGA and PCX images into 8-bit RGBA pixels, top row first, in memory from `Hunk_Alloc`.
 * The loader looks for a `.tga` file first and a `.pcx` file second, and passes the open file to
 * the matching decoder, whose stream takes it over and closes it. Both decoders check the header
 * before allocating and treat a bad one as fatal. Pixel data that ends early is not an error,
 * because the stream then supplies bytes of 255 and decoding runs to its end.
 */
#include "render/image_read.h"

#include <array>
#include <cstdio>

#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hunk.h"

// Holds the name last tried by `Image_LoadImage`; the decoders receive only a file handle and take
// the name for their error messages from here.
char loadfilename[260];

namespace {

// The largest positive `int`, because the byte count is passed to `Hunk_Alloc` as one.
constexpr int64_t MAX_IMAGE_BYTES = 0x7FFFFFFF;

// Reads `file` in 1024-byte blocks within [start, start + length); past the end every byte is 255. The stream owns
// the file and closes it on every way out, a fatal error included.
struct imagestream_t {
    FILE* file;
    long start;
    int length;
    int pos = 0;  // bytes consumed from the file
    std::array<uint8_t, 1024> buffer{};
    int filled = 0;
    int next = 0;

    // The start is wherever the handle already stands, so the image may lie inside a larger file
    // and all offsets count from there.
    imagestream_t(FILE* f, int len) : file(f), start(std::ftell(f)), length(len < 0 ? 0 : len) {}
    imagestream_t(const imagestream_t&) = delete;
    ~imagestream_t() { std::fclose(file); }

    uint8_t Byte() {
        if (next == filled) {
            const int remaining = length - pos;
            if (remaining <= 0) return 255;
            const int want = remaining < static_cast<int>(buffer.size()) ? remaining : static_cast<int>(buffer.size());
            filled = static_cast<int>(std::fread(buffer.data(), 1, want, file));
            next = 0;
            // A short file is treated as used up: moving `pos` to the end makes later calls return
            // 255 without reading again.
            if (filled <= 0) {
                filled = 0;
                pos = length;
                return 255;
            }
            pos += filled;
        }
        return buffer[next++];
    }
    uint16_t U16() {
        // The low byte is read in its own statement because the operands of `|` have no fixed
        // evaluation order. Bytes 0x34, 0x12 give 0x1234.
        const uint8_t lo = Byte();
        return static_cast<uint16_t>(lo | Byte() << 8);
    }
    // Reads exactly `count` bytes at `offset` from the start; false when the file is shorter.
    bool ReadAt(int offset, uint8_t* out, int count) {
        if (offset < 0 || offset + count > length) return false;
        std::fseek(file, start + offset, SEEK_SET);
        const bool ok = std::fread(out, 1, count, file) == static_cast<size_t>(count);
        // Returns the file to where the next block read continues. The buffered bytes are
        // untouched, so sequential reading goes on as if nothing had happened.
        std::fseek(file, start + pos, SEEK_SET);
        return ok;
    }
    void Skip(int count) {
        for (int i = 0; i < count; ++i) Byte();
    }
};

struct tgaheader_t {
    uint8_t id_length, colormap_type, image_type;
    uint16_t colormap_index, colormap_length;
    uint8_t colormap_size;
    uint16_t x_origin, y_origin, width, height;
    uint8_t pixel_size, attributes;
};

void ReadTGAPixel(imagestream_t& in, int pixel_size, uint8_t* out) {
    // The file stores blue, green, red; the declarators are evaluated left to right, so their
    // order here is the byte order. Pixels of 24 bits become opaque.
    const uint8_t b = in.Byte(), g = in.Byte(), r = in.Byte();
    const uint8_t a = pixel_size == 32 ? in.Byte() : 255;
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

}  // namespace

uint8_t* Image_LoadTGA(FILE* file, int length, int* width, int* height) {
    imagestream_t in(file, length);
    tgaheader_t h;
    // Fields are read one by one because the struct has alignment padding that the file lacks.
    // Even the fields not used later must be read to keep the stream in step.
    h.id_length = in.Byte();
    h.colormap_type = in.Byte();
    h.image_type = in.Byte();
    h.colormap_index = in.U16();
    h.colormap_length = in.U16();
    h.colormap_size = in.Byte();
    h.x_origin = in.U16();
    h.y_origin = in.U16();
    h.width = in.U16();
    h.height = in.U16();
    h.pixel_size = in.Byte();
    h.attributes = in.Byte();
    if (h.image_type != 2 && h.image_type != 10) {
        Sys_Error("Image_LoadTGA: %s is not a type 2 or type 10 targa\n", loadfilename);
    }
    if (h.colormap_type != 0 || (h.pixel_size != 32 && h.pixel_size != 24)) {
        Sys_Error("Image_LoadTGA: %s is not a 24bit or 32bit targa\n", loadfilename);
    }
    const int w = h.width, ht = h.height;
    // Computed in 64 bits: two 16-bit dimensions of 65535 would give about 17 billion bytes, far
    // beyond an `int`.
    const int64_t bytes = static_cast<int64_t>(w) * ht * 4;
    if (w < 1 || ht < 1 || bytes > MAX_IMAGE_BYTES) {
        Sys_Error("Image_LoadTGA: %s has a bad size", loadfilename);
    }
    uint8_t* pixels = static_cast<uint8_t*>(Hunk_Alloc(static_cast<int>(bytes), "image"));
    in.Skip(h.id_length);

    const bool top_down = h.attributes & 0x20;
    // Maps a row in file order to its place in the output. Without bit 0x20 the file runs bottom
    // up, so in an image 4 rows high, file row 0 lands in output row 3.
    auto row_start = [&](int row) { return pixels + static_cast<int64_t>(top_down ? row : ht - 1 - row) * w * 4; };
    if (h.image_type == 2) {
        for (int row = 0; row < ht; ++row) {
            uint8_t* out = row_start(row);
            for (int x = 0; x < w; ++x, out += 4) ReadTGAPixel(in, h.pixel_size, out);
        }
    } else {
        int row = 0, x = 0;
        uint8_t* out = row_start(0);
        // Packets may run across a row end, so each pixel step checks for it and jumps to the next
        // row's start. No pointer is formed once the last row is done.
        auto advance = [&] {
            out += 4;
            if (++x == w) {
                x = 0;
                if (++row < ht) out = row_start(row);
            }
        };
        while (row < ht) {
            const uint8_t packet = in.Byte();
            // The low seven bits hold the count minus one, so 0x83 repeats one colour 4 times and
            // 0x03 is followed by 4 separate pixels. Every packet yields at least one pixel, so
            // the loop ends even on truncated data.
            const int count = (packet & 0x7F) + 1;
            if (packet & 0x80) {
                uint8_t color[4];
                ReadTGAPixel(in, h.pixel_size, color);
                for (int i = 0; i < count && row < ht; ++i, advance())
                    for (int c = 0; c < 4; ++c) out[c] = color[c];
            } else {
                for (int i = 0; i < count && row < ht; ++i, advance()) ReadTGAPixel(in, h.pixel_size, out);
            }
        }
    }
    *width = w;
    *height = ht;
    return pixels;
}

uint8_t* Image_LoadPCX(FILE* file, int length, int* width, int* height) {
    imagestream_t in(file, length);
    std::array<uint8_t, 128> header;
    if (!in.ReadAt(0, header.data(), 128)) {
        Sys_Error("'%s' is not a valid PCX file", loadfilename);
    }
    // `ReadAt` does not advance the stream, so the header must still be skipped to reach the pixel
    // data.
    in.Skip(128);
    auto i16 = [&](int offset) { return static_cast<int16_t>(header[offset] | header[offset + 1] << 8); };
    const char* fault = nullptr;
    if (header[0] != 10)
        fault = "'%s' is not a valid PCX file";
    else if (header[1] != 5) {
        Sys_Error("'%s' is version %i, should be 5", loadfilename, header[1]);
    } else if (header[2] != 1 || header[3] != 8 || header[65] != 1)
        fault = "'%s' has wrong encoding or bit depth";
    if (fault) Sys_Error(fault, loadfilename);
    // The bounds are inclusive: a left edge of 0 and a right edge of 319 give a width of 320.
    const int w = i16(8) - i16(4) + 1;
    const int h = i16(10) - i16(6) + 1;
    const int bytes_per_line = i16(66);
    if (w < 1 || h < 1 || static_cast<int64_t>(w) * h * 4 + 4 > MAX_IMAGE_BYTES) {
        Sys_Error("'%s' is not a valid PCX file", loadfilename);
    }
    auto* pixels = static_cast<uint8_t*>(Hunk_Alloc(w * h * 4 + 4, "image"));

    std::array<uint8_t, 768> palette;
    // The palette is the last 768 bytes of the file. A file too short for it gives a negative
    // offset, which `ReadAt` refuses.
    if (!in.ReadAt(length - 768, palette.data(), 768)) {
        Sys_Error("'%s' is not a valid PCX file", loadfilename);
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* out = pixels + static_cast<int64_t>(y) * w * 4;
        for (int x = 0; x < bytes_per_line;) {
            uint8_t value = in.Byte();
            int run = 1;
            // Values from 192 up carry a run length in the low six bits and the colour index in
            // the next byte: 0xC5 means 5 pixels. An index of 192 or more therefore needs a run
            // even for a single pixel.
            if (value >= 192) {
                run = value & 63;
                value = in.Byte();
            }
            // Runs are cut at the end of the line and do not carry over. With width 5 and 6 bytes
            // per line, a run of 3 at x 4 stores one pixel, then moves x to 7 and ends the row.
            while (run > 0 && x < bytes_per_line) {
                if (x >= w) {
                    x += run;  // the padding up to bytes per line is not stored
                    break;
                }
                uint8_t* texel = out + x * 4;
                texel[0] = palette[value * 3];
                texel[1] = palette[value * 3 + 1];
                texel[2] = palette[value * 3 + 2];
                texel[3] = 255;
                ++x;
                --run;
            }
        }
    }
    *width = w;
    *height = h;
    return pixels;
}

uint8_t* Image_LoadImage(const char* name, int* width, int* height) {
    FILE* file = nullptr;
    // The name is written before each search so that a fatal error in the decoder reports the file
    // actually opened. When neither file is found, `width` and `height` stay untouched.
    std::snprintf(loadfilename, sizeof(loadfilename), "%s.tga", name);
    int length = COM_FindFile(loadfilename, nullptr, &file, nullptr);
    if (file) return Image_LoadTGA(file, length, width, height);
    std::snprintf(loadfilename, sizeof(loadfilename), "%s.pcx", name);
    length = COM_FindFile(loadfilename, nullptr, &file, nullptr);
    if (file) return Image_LoadPCX(file, length, width, height);
    return nullptr;
}
