// Files and directories as the game expects them: names from game data may use '\' and any letter case, so a
// file is opened by its exact name first and then by a walk that ignores case. Only regular files open.
#pragma once

#include <cstdio>
#include <string>

// Null when there is no such regular file.
FILE* Sys_FileOpenRead(const char* path);
// The path of the regular file that Sys_FileOpenRead would open; empty when there is none.
std::string Sys_FindFile(const char* path);
// As Sys_FindFile for `directory`/`name`, with the directory taken as written and only the name matched in any case.
std::string Sys_FindFileIn(const char* directory, const char* name);
// The length of an open stream, or -1; the position is kept.
long Sys_FileLength(FILE* file);

// Calls `visit` for each entry of the directory but "." and ".."; false when it cannot be read.
bool Sys_ListDirectory(const char* path, void (*visit)(const char* name, bool directory, void* context), void* context);

// True when the directory exists afterwards.
bool Sys_CreateDirectory(const char* path);
// Creates every directory on the way to the file `path` (not the file's own name); false on the first failure.
bool Sys_CreatePathTo(const char* path);
