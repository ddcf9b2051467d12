/*
 * Wraps a stream from COM_FindFile in a record that remembers where the file begins and how long
 * it is. FS_Read clips each request to that range and moves the position, so a pack entry ends at
 * its own last byte although the stream goes on.
 */
#include "core/file_handle.h"

#include <cerrno>

#include "core/filesystem.h"
#include "core/zone.h"

fshandle_t* FS_Open(const char* name) {
    FILE* file = nullptr;
    const int length = COM_FindFile(name, nullptr, &file, nullptr);
    if (length < 0 || !file) return nullptr;
    // COM_FindFile has already moved the stream to the file's first byte, so this is 0 for a loose
    // file and the entry's offset for a pack.
    const long start = std::ftell(file);
    if (start < 0 || start > INT32_MAX) {
        std::fclose(file);
        return nullptr;
    }
    auto* handle = static_cast<fshandle_t*>(Z_Malloc(sizeof(fshandle_t)));
    *handle = {file, com_filefrompak, static_cast<int32_t>(start), length, 0};
    return handle;
}

void FS_Close(fshandle_t* handle) {
    if (!handle) return;
    if (handle->file) std::fclose(handle->file);
    Z_Free(handle);
}

size_t FS_Read(void* buffer, size_t size, size_t count, fshandle_t* handle) {
    if (!handle) {
        errno = EBADF;
        return 0;
    }
    if (!buffer) {
        errno = EFAULT;
        return 0;
    }
    if (size == 0 || count == 0) {
        errno = 0;
        return 0;
    }
    size_t bytes = size * count;
    const size_t left = static_cast<size_t>(handle->length - handle->pos);
    if (bytes > left) bytes = left;
    const size_t read = std::fread(buffer, 1, bytes, handle->file);
    handle->pos += static_cast<int32_t>(read);
    // Rounds up: with size 4, count 10 and 10 bytes left, 40 is clipped to 10 and the result is 3
    // items.
    return (read + size - 1) / size;
}

long FS_Tell(fshandle_t* handle) {
    if (!handle) {
        errno = EBADF;
        return -1;
    }
    return handle->pos;
}
