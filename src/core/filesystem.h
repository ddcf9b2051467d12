// The file system: game directories and their packs on one search path, newest first. Names are relative and
// may not climb out of the game directories. Files are written to `com_gamedir`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct cacheuser_t;
struct cvar_t;
struct packfile_t;

constexpr int MAX_OSPATH = 260;  // a path of at most 259 characters; longer ones are not opened

// One element of the search path: a game directory or one of its packs. All elements of one game directory
// share its path id: 1 for the first, twice the head's id for each later one.
struct searchpath_t {
    unsigned int path_id;
    char directory[MAX_OSPATH];  // the directory, or the pack's path
    packfile_t* pack;            // null for a directory
    searchpath_t* next;          // lower priority
};

extern searchpath_t* com_searchpaths;
// The head once the base game directories were added; what lies in front of it belongs to modifications.
extern searchpath_t* com_base_searchpaths;
extern char com_basedir[MAX_OSPATH];
extern char com_gamedir[MAX_OSPATH];
// The game directories added after the base, joined with ';' in the order they were added.
extern char com_gamenames[1024];
extern int32_t com_filesize;  // of the file found last; -1 when none
extern bool com_filefrompak;
extern bool ombrmode;  // -ombr: without the program's own pack
extern cvar_t cmdline;

// Where COM_LoadFile puts the bytes.
enum loadfilememory_t {
    LOADFILE_ZONE = 0,
    LOADFILE_HUNK = 1,
    LOADFILE_TEMPHUNK = 2,
    LOADFILE_CACHE = 3,
    LOADFILE_STACK = 4,  // the caller's buffer when it fits, else as LOADFILE_TEMPHUNK
    LOADFILE_MALLOC = 5,
};

// The byte-order functions and -ombr.
void COM_Init();
// Registers `cmdline` and `path` (`game` belongs to host) and builds the search path from the command line.
void COM_InitFilesystem();
// Adds one game directory and its packs at the head of the search path; it becomes `com_gamedir`.
void COM_AddGameDir(const char* name);
// Replaces every modification directory with the ';'-separated list (the base game, empty elements and repeats
// are left out); later names have the higher priority.
void COM_SetGameDirs(const char* list);
// The names `game` shows: "ux1", then ";" and `com_gamenames` when modifications are in use.
const char* COM_GameList();
// The list that `game` was asked for by the current command's arguments: "ux1", then the names given with a
// leading '-' (without it), then the others, each after ';' (the base game left out; an empty argument stands for
// it). False, after the message, when a name is not a single directory name.
bool COM_GameListFromArgs(char* list, size_t size);
// Not empty, not ".", and without "..", '/', '\' or ':'.
bool COM_IsValidGameDirName(const char* name);
void COM_Path_f();
// The file's length, or -1 when it is missing; fills at most one of `handle` and `file`, positioned at the file's
// first byte. A name whose ".." elements climb out of the game directories is never found. With neither, a
// loose file answers 0 (it exists) and a pack entry its length.
int COM_FindFile(const char* filename, int* handle, FILE** file, unsigned int* path_id);
// The whole file with a zero byte appended; null when missing.
uint8_t* COM_LoadFile(const char* path, loadfilememory_t usehunk, unsigned int* path_id);
uint8_t* COM_LoadHunkFile(const char* path, unsigned int* path_id);
uint8_t* COM_LoadTempFile(const char* path, unsigned int* path_id);
uint8_t* COM_LoadStackFile(const char* path, void* buffer, int bufsize, unsigned int* path_id);
// Process-heap memory that the caller frees with free().
uint8_t* COM_LoadFileMalloc(const char* path, unsigned int* path_id = nullptr);
bool COM_FileExists(const char* filename, unsigned int* path_id);
// Closes a handle from COM_FindFile; the handle of an open pack stays open.
void COM_CloseFile(int handle);
