// Image files written into the game directory: screenshots as TGA and PNG, and the output function of the JPEG
// encoder. A failed write is reported as a failure, never as success.
#pragma once

#include <cstdint>

// Swaps red and blue in place. False when the file cannot be written completely.
bool Image_WriteTGA(const char* name, uint8_t* pixels, int width, int height);
bool Image_WritePNG(const char* name, const uint8_t* pixels, int width, int height);
// JPEG at `quality` (1-100) through stb_image_write's encoder, whose output goes to SCR_JpegWriteCallback. False
// when the file cannot be created or written completely.
bool Image_WriteJPEG(const char* name, const uint8_t* pixels, int width, int height, int quality);
// The JPEG encoder's output: appends to the open stream `context` (a FILE*).
void SCR_JpegWriteCallback(void* context, void* data, int size);
