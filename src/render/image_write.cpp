/*
 * Writes RGBA pixels to files under com_gamedir, creating that directory first. TGA goes through
 * the engine's handle table, PNG is encoded whole in memory by lodepng and then written, and JPEG
 * is streamed in pieces from stb_image_write through a callback. In all three the result depends
 * on fclose as well, because buffered bytes can still fail to reach the disk at that point.
 */
#include "render/image_write.h"

#include <lodepng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/file_table.h"
#include "core/filesystem.h"
#include "platform/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

void EnsureGameDirectory() {
    if (!Sys_CreateDirectory(com_gamedir)) Sys_Error("Unable to create directory %s", com_gamedir);
}

}  // namespace

bool Image_WriteTGA(const char* name, uint8_t* pixels, int width, int height) {
    EnsureGameDirectory();
    const std::string path = std::string(com_gamedir) + "/" + name;
    const int handle = COM_OpenWriteHandle(path.c_str());
    FILE* file = COM_HandleStream(handle);

    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // The file stores blue first, so the caller's buffer is changed to BGRA and stays that way
    // after the return.
    for (size_t i = 0; i < bytes; i += 4) std::swap(pixels[i], pixels[i + 2]);
    uint8_t header[18] = {};
    header[2] = 2;
    // Little-endian 16-bit sizes: width 640 is 0x280, stored as 0x80 and then 0x02. Higher bits
    // are cut off, so 65535 is the largest side.
    header[12] = static_cast<uint8_t>(width);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = 32;
    // Bit 5 puts the first row at the top of the image; without it readers would show the picture
    // upside down.
    header[17] = 0x20;
    bool ok = std::fwrite(header, 1, sizeof(header), file) == sizeof(header);
    ok = ok && std::fwrite(pixels, 1, bytes, file) == bytes;
    // A full disk shows only when the buffered bytes go out, at the latest when the file closes.
    ok = std::fflush(file) == 0 && ok && !std::ferror(file);
    // The handle table must let go of the stream before fclose frees it.
    COM_SetHandleStream(handle, nullptr);
    return std::fclose(file) == 0 && ok;
}

bool Image_WritePNG(const char* name, const uint8_t* pixels, int width, int height) {
    EnsureGameDirectory();
    const std::string path = std::string(com_gamedir) + "/" + name;

    std::vector<unsigned char> filters(static_cast<size_t>(height), 1);  // Sub on every row
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = LCT_RGBA;
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = LCT_RGBA;
    state.info_png.color.bitdepth = 8;
    // Without this lodepng may pick a smaller colour type than the RGBA set above.
    state.encoder.auto_convert = 0;
    state.encoder.filter_strategy = LFS_PREDEFINED;
    state.encoder.predefined_filters = filters.data();
    state.encoder.zlibsettings.btype = 2;
    state.encoder.zlibsettings.use_lz77 = 1;
    state.encoder.zlibsettings.windowsize = 2048;
    state.encoder.zlibsettings.minmatch = 3;
    state.encoder.zlibsettings.nicematch = 128;
    state.encoder.zlibsettings.lazymatching = 1;
    unsigned char* png = nullptr;
    size_t png_size = 0;
    const unsigned error =
        lodepng_encode(&png, &png_size, pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), &state);
    lodepng_state_cleanup(&state);
    if (error || !png) {
        std::free(png);
        return false;
    }
    // Opened only after encoding succeeded, so an encoder error leaves an existing file untouched.
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(png, 1, png_size, file) == png_size;
    if (file) ok = std::fclose(file) == 0 && ok;
    std::free(png);
    return ok;
}

bool Image_WriteJPEG(const char* name, const uint8_t* pixels, int width, int height, int quality) {
    EnsureGameDirectory();
    const std::string path = std::string(com_gamedir) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const int encoded = stbi_write_jpg_to_func(SCR_JpegWriteCallback, file, width, height, 4, pixels, quality);
    // The callback returns nothing, so a short write inside it shows only through the stream's
    // error flag.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && flushed && encoded != 0;
}

void SCR_JpegWriteCallback(void* context, void* data, int size) {
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE*>(context));
}
