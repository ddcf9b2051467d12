/*
 * Maps integer handles to stdio streams through one static array, where a null entry marks a free
 * slot. COM_FreeHandle reserves nothing: the slot it returns stays free until a stream is stored
 * in it.
 */
#include "core/file_table.h"

#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace {

FILE* file_handles[MAX_FILE_HANDLES];

}  // namespace

int COM_FreeHandle() {
    for (int i = 1; i < MAX_FILE_HANDLES; ++i)
        if (!file_handles[i]) return i;
    Sys_Error("out of handles");
}

void COM_SetHandleStream(int handle, FILE* file) {
    file_handles[handle] = file;
}

FILE* COM_HandleStream(int handle) {
    if (handle <= 0 || handle >= MAX_FILE_HANDLES) return nullptr;
    return file_handles[handle];
}

void COM_ReleaseHandle(int handle) {
    // The lookup also checks the range, so a bad or already released handle is ignored.
    FILE* file = COM_HandleStream(handle);
    if (!file) return;
    std::fclose(file);
    file_handles[handle] = nullptr;
}

int COM_OpenWriteHandle(const char* path) {
    const int handle = COM_FreeHandle();
    FILE* file = std::fopen(path, "wb");
    if (!file) Sys_Error("Error opening %s: %s", path, std::strerror(errno));
    file_handles[handle] = file;
    return handle;
}
