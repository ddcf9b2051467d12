// The file system: game directories and their packs on one search path, newest first. Names are relative and
// may not climb out of the game directories. Files are written to `com_gamedir`.
#pragma once

#include <cstdint>
#include <cstdio>

struct cacheuser_t;

extern char com_basedir[260];
extern char com_gamedir[260];
extern int32_t com_filesize;
extern bool com_filefrompak;

// Where COM_LoadFile puts the bytes.
enum loadfilememory_t {
    LOADFILE_ZONE = 0,
    LOADFILE_HUNK = 1,
    LOADFILE_TEMPHUNK = 2,
    LOADFILE_CACHE = 3,
    LOADFILE_STACK = 4,  // the caller's buffer when it fits, else as LOADFILE_TEMPHUNK
    LOADFILE_MALLOC = 5,
};

// The byte-order functions and the start-up flags.
void COM_Init();
void COM_InitFilesystem();
// The file's length, or -1 when it is missing; fills at most one of `handle` and `file`.
int COM_FindFile(const char* filename, int* handle, FILE** file, unsigned int* path_id);
// The whole file with a zero byte appended; null when missing.
uint8_t* COM_LoadFile(const char* path, loadfilememory_t usehunk, unsigned int* path_id);
uint8_t* COM_LoadHunkFile(const char* path, unsigned int* path_id);
uint8_t* COM_LoadTempFile(const char* path, unsigned int* path_id);
uint8_t* COM_LoadStackFile(const char* path, void* buffer, int bufsize, unsigned int* path_id);
void COM_LoadCacheFile(const char* path, cacheuser_t* cu, unsigned int* path_id);
// Process-heap memory that the caller frees with free().
uint8_t* COM_LoadFileMalloc(const char* path, unsigned int* path_id = nullptr);
bool COM_FileExists(const char* filename, unsigned int* path_id);
void COM_CloseFile(int handle);
