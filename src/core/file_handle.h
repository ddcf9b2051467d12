// A file confined to its byte range within a stream: a loose file, or one entry of a pack. Music decoders read
// through it (FS_Read and FS_Tell have the shapes of fread and ftell), and so does the early read of config.cfg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct fshandle_t {
    FILE* file;  // a stream of its own, never a pack's shared one
    bool pak;
    int32_t start;  // the file's first byte within the stream
    int32_t length;
    int32_t pos;  // relative to start; 0 <= pos <= length
};

// Opens a file of the search path as a new handle; null when it is missing or cannot be opened.
fshandle_t* FS_Open(const char* name);
// Closes the stream and frees the record; null is ignored.
void FS_Close(fshandle_t* handle);

// Items read, a partial last item counting as one; never reads past the file's end. Sets errno to EBADF for no
// handle, EFAULT for no buffer, 0 for a size or count of 0.
size_t FS_Read(void* buffer, size_t size, size_t count, fshandle_t* handle);
// The position within the file, or -1 (errno EBADF) for no handle.
long FS_Tell(fshandle_t* handle);
