/*
 * Builds a linked list of game directories and packs and resolves relative names through it, from
 * the head down. COM_InitFilesystem adds the base game, remembers that head and then puts
 * modifications in front; COM_SetGameDirs peels the list back to the remembered head and adds a
 * new set. The COM_Load functions share LoadFile, which gets a handle from COM_FindFile,
 * allocates, reads and closes. com_filesize and com_filefrompak describe the latest lookup, so
 * read them before the next one.
 */
#include "core/filesystem.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/cache.h"
#include "core/cmd.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/entity_state.h"
#include "core/errors.h"
#include "core/file_table.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/pack.h"
#include "core/strings.h"
#include "core/zone.h"
#include "platform/files.h"

char com_basedir[MAX_OSPATH];
char com_gamedir[MAX_OSPATH];
char com_gamenames[1024];
int32_t com_filesize = -1;
bool com_filefrompak;
bool ombrmode;
searchpath_t* com_searchpaths;
searchpath_t* com_base_searchpaths;
cvar_t cmdline = {"cmdline", "", CVAR_READONLY};

namespace {

constexpr const char* BASE_GAME = "ux1";
constexpr size_t MAX_PATH_CHARS = MAX_OSPATH - 1;

// The game directory written to while no modification is in use: the last base game directory.
char base_gamedir[MAX_OSPATH];

// A name whose ".." elements climb above where it starts; '\' separates elements as '/' does.
bool ClimbsOut(const char* name) {
    // Depth below the starting directory, updated at the end of each element: "a/../b" goes 1, 0,
    // 1 and is accepted, while "a/../../b" reaches -1 and is refused.
    int depth = 0;
    const char* element = name;
    for (const char* c = name;; ++c) {
        // The terminating zero closes an element just as a separator does, so a trailing ".." is
        // counted too.
        if (*c != '/' && *c != '\\' && *c != 0) continue;
        const size_t length = static_cast<size_t>(c - element);
        if (length == 2 && element[0] == '.' && element[1] == '.') {
            if (--depth < 0) return true;
        } else if (length != 0 && !(length == 1 && element[0] == '.')) {
            // Empty elements and "." leave the depth alone; otherwise "a/./../.." would pass as
            // staying inside.
            ++depth;
        }
        if (*c == 0) return false;
        element = c + 1;
    }
}

// Directory and name joined with '/'; false when the path would pass 259 characters.
bool JoinPath(std::string& out, const char* directory, const char* name) {
    out = directory;
    out += '/';
    out += name;
    return out.size() <= MAX_PATH_CHARS;
}

// Decides only which debug print reports a miss; the comparison is case-sensitive.
bool IsCompanionFile(const char* name) {
    const char* extension = COM_FileExtension(name);
    for (const char* companion : {"pcx", "tga", "lit", "vis", "ent"})
        if (std::strcmp(extension, companion) == 0) return true;
    return false;
}

// Resets the outputs of a failed lookup, so a caller may test the return value, the handle or the
// stream. The path id is left as it was.
int NotFound(const char* name, int* handle, FILE** file) {
    if (IsCompanionFile(name))
        Con_DPrintf2("FindFile: can't find %s\n", name);
    else
        Con_DPrintf("FindFile: can't find %s\n", name);
    if (handle) *handle = -1;
    if (file) *file = nullptr;
    com_filesize = -1;
    return -1;
}

// With `handle`, the caller gets the pack's own shared stream moved to the entry, so it must
// finish reading before another lookup by handle moves the same stream. With `file`, the pack is
// opened again and the new stream has a position of its own. With neither, only the length is
// reported.
int FindInPack(const searchpath_t* search, const packentry_t& entry, int* handle, FILE** file, unsigned int* path_id) {
    com_filefrompak = true;
    com_filesize = entry.filelen;
    if (path_id) *path_id = search->path_id;
    if (handle) {
        *handle = search->pack->handle;
        std::fseek(COM_HandleStream(*handle), entry.filepos, SEEK_SET);
    } else if (file) {
        *file = Sys_FileOpenRead(search->pack->filename);
        if (*file && std::fseek(*file, entry.filepos, SEEK_SET) != 0) {
            std::fclose(*file);
            *file = nullptr;
        }
        if (!*file) {
            // The length was stored before the stream was opened, so it is withdrawn when opening
            // or seeking fails.
            com_filesize = -1;
            return -1;
        }
    }
    return com_filesize;
}

// Lengths are kept in 32 bits, so a longer file counts as a failure instead of being truncated.
int32_t StreamLength(FILE* file) {
    const long length = Sys_FileLength(file);
    return length < 0 || length > INT32_MAX ? -1 : static_cast<int32_t>(length);
}

int FindInDirectory(const std::string& path, int* handle, FILE** file) {
    if (handle) {
        // The slot is sought before the file is opened: COM_FreeHandle throws when the table is
        // full, and an open stream would then be lost.
        const int slot = COM_FreeHandle();
        FILE* stream = Sys_FileOpenRead(path.c_str());
        const int32_t length = stream ? StreamLength(stream) : -1;
        if (length < 0) {
            if (stream) std::fclose(stream);
            *handle = -1;
            return -1;
        }
        COM_SetHandleStream(slot, stream);
        *handle = slot;
        com_filesize = length;
        return length;
    }
    if (file) {
        *file = Sys_FileOpenRead(path.c_str());
        com_filesize = *file ? StreamLength(*file) : -1;
        return com_filesize;
    }
    return 0;
}

bool IsBaseGame(const char* name) {
    return strcasecmp(name, BASE_GAME) == 0;
}

// Each element goes to the head, so what is pushed last is searched first.
void PushSearchPath(unsigned int path_id, const char* directory, packfile_t* pack) {
    auto* search = new searchpath_t{};
    search->path_id = path_id;
    COM_Format(search->directory, sizeof search->directory, "%s", directory);
    search->pack = pack;
    search->next = com_searchpaths;
    com_searchpaths = search;
}

packfile_t* OpenPackIn(const char* directory, const char* name) {
    std::string path;
    if (!JoinPath(path, directory, name)) return nullptr;
    return COM_OpenPackFile(path.c_str());
}

void SetBaseDirectory() {
    const int i = COM_CheckParm("-basedir");
    // The argument after -basedir wins, then the host's base directory, then the current one. An
    // option without a value falls through to the host's.
    const char* basedir = i && i < com_argc - 1 ? com_argv[i + 1] : host_parms ? host_parms->basedir : ".";
    COM_Format(com_basedir, sizeof com_basedir, "%s", basedir ? basedir : "");
    size_t length = std::strlen(com_basedir);
    if (length == 0) Sys_Error("Bad argument to -basedir");
    // Names are appended with '/', so one trailing separator is dropped: "/games/" becomes
    // "/games", and "/" becomes an empty string that still joins as "/ux1".
    if (com_basedir[length - 1] == '\\' || com_basedir[length - 1] == '/') com_basedir[--length] = 0;
}

// For names from the program's command line, where a bad one is fatal; COM_GameListFromArgs only
// prints and refuses.
void AddValidatedGameDir(const char* name) {
    if (!COM_IsValidGameDirName(name)) Sys_Error("gamedir should be a single directory name, not a path\n");
    COM_AddGameDir(name);
}

void AddBaseGameDirs() {
    const int basedir = COM_CheckParm("-basedir");
    // When -basedir has a value, only the -basegame options after it count.
    const int first = basedir && basedir < com_argc - 1 ? basedir + 1 : 1;
    bool any = false;
    for (int i = first; i < com_argc; ++i) {
        if (std::strcmp(com_argv[i], "-basegame") != 0) continue;
        any = true;
        if (i == com_argc - 1) break;
        // Stepping over the name keeps it from being examined as an option itself.
        AddValidatedGameDir(com_argv[++i]);
    }
    if (!any) COM_AddGameDir(BASE_GAME);
}

// New elements are always put in front, so everything before the remembered base head belongs to
// modifications. Each element is unlinked before its pack is closed, which keeps closed packs off
// the search path.
void FreeModificationPaths() {
    while (com_searchpaths && com_searchpaths != com_base_searchpaths) {
        searchpath_t* search = com_searchpaths;
        com_searchpaths = search->next;
        COM_ClosePackFile(search->pack);
        delete search;
    }
}

// Common body of the loaders. `usehunk` selects the allocator; `cu` matters only for
// LOADFILE_CACHE, `buffer` and `bufsize` only for LOADFILE_STACK.
uint8_t* LoadFile(const char* path, int usehunk, unsigned int* path_id, cacheuser_t* cu, void* buffer, int bufsize) {
    int handle = -1;
    const int length = COM_FindFile(path, &handle, nullptr, path_id);
    if (handle == -1) return nullptr;

    char base[32];
    COM_FileBaseName(path, base, sizeof base);
    // One byte more than the file, for the terminating zero.
    const int size = length + 1;
    uint8_t* data = nullptr;
    switch (usehunk) {
        case LOADFILE_ZONE: data = static_cast<uint8_t*>(Z_Malloc(size)); break;
        case LOADFILE_HUNK: data = static_cast<uint8_t*>(Hunk_Alloc(size, base)); break;
        // Rounded up to a multiple of 16: a file of 100 bytes needs 101 and gets 112.
        case LOADFILE_TEMPHUNK: data = static_cast<uint8_t*>(Hunk_TempAlloc((size + 15) & ~15)); break;
        case LOADFILE_CACHE:
            if (!cu) Sys_Error("COM_LoadFile: bad usehunk");
            data = static_cast<uint8_t*>(Cache_Alloc(cu, size, base));
            break;
        case LOADFILE_STACK:
            // The caller's buffer must also hold the zero byte, so a 64-byte file does not fit in
            // 64 bytes. Callers must use the returned pointer, since the data may be elsewhere.
            data = buffer && size <= bufsize ? static_cast<uint8_t*>(buffer)
                                             : static_cast<uint8_t*>(Hunk_TempAlloc((size + 15) & ~15));
            break;
        case LOADFILE_MALLOC: data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size))); break;
        default: Sys_Error("COM_LoadFile: bad usehunk");
    }
    if (!data) Sys_Error("COM_LoadFile: not enough space for %s", path);

    data[length] = 0;
    const size_t read = std::fread(data, 1, static_cast<size_t>(length), COM_HandleStream(handle));
    // For a file from a pack this leaves the shared stream open.
    COM_CloseFile(handle);
    if (read == static_cast<size_t>(length)) return data;

    // A short read is a failed load; the hunk blocks go with their mark.
    if (usehunk == LOADFILE_ZONE) Z_Free(data);
    if (usehunk == LOADFILE_MALLOC) std::free(data);
    if (usehunk == LOADFILE_CACHE) Cache_Free(cu, false);
    Con_Printf("COM_LoadFile: couldn't read %s\n", path);
    return nullptr;
}

}  // namespace

void COM_Init() {
    // The byte order is fixed here, not detected: the Big functions swap and the Little ones pass
    // values through, which holds on a little-endian machine only.
    host_bigendian = 0;
    BigShort = COM_SwapBytes16;
    LittleShort = COM_SameBytes16;
    BigLong = COM_SwapBytes32;
    LittleLong = COM_SameBytes32;
    LittleFloat = COM_SameFloat;
    if (COM_CheckParm("-ombr")) ombrmode = true;
    ES_InitNullState();
}

bool COM_IsValidGameDirName(const char* name) {
    if (!*name || std::strcmp(name, ".") == 0) return false;
    // ".." is refused anywhere in the name, so "a..b" is invalid too.
    return !std::strstr(name, "..") && !std::strpbrk(name, "/\\:");
}

const char* COM_GameList() {
    // Shared by all calls, so the next call overwrites the text. The 8 extra bytes leave room for
    // "ux1" and the first ';'.
    static char list[sizeof com_gamenames + 8];
    COM_Format(list, sizeof list, "%s%s%s", BASE_GAME, com_gamenames[0] ? ";" : "", com_gamenames);
    return list;
}

bool COM_GameListFromArgs(char* list, size_t size) {
    std::string names = BASE_GAME;
    // Two passes over the arguments, dashed names first: "a -b c" gives "ux1;b;a;c". As later
    // names have priority, the dashed ones end up beneath the others.
    for (const bool dashed : {true, false}) {
        for (int i = 1; i < Cmd_Argc(); ++i) {
            const char* name = Cmd_Arg(i);
            if ((name[0] == '-') != dashed) continue;
            if (dashed) ++name;
            if (!*name) continue;
            if (!COM_IsValidGameDirName(name)) {
                Con_Printf("gamedir should be a single directory name, not a path\n");
                return false;
            }
            if (!IsBaseGame(name)) names += std::string(";") + name;
        }
    }
    // Written only after all names have passed, so a refusal leaves the caller's list untouched.
    COM_Format(list, size, "%s", names.c_str());
    return true;
}

// Pushes the directory first and its packs after it, so the packs are searched before the loose
// files. The name is not checked here; the callers that take it from a command do that.
void COM_AddGameDir(const char* name) {
    const size_t used = std::strlen(com_gamenames);
    COM_Format(com_gamenames + used, sizeof com_gamenames - used, "%s%s", used ? ";" : "", name);

    // These flags are only set here; COM_SetGameDirs puts them back before it adds a new list.
    if (strcasecmp(name, "valke") == 0) {
        valke_mode = true;
        standard_korva = false;
    } else if (strcasecmp(name, "sorvanic") == 0 || strcasecmp(name, "murne") == 0) {
        sorvanic_mode = true;
        standard_korva = false;
    }

    COM_Format(com_gamedir, sizeof com_gamedir, "%s/%s", com_basedir, name);
    // Taken from the head before anything is pushed, so the directory and its packs share one id:
    // 1 for the first game directory, then 2, 4, 8.
    const unsigned int path_id = com_searchpaths ? com_searchpaths->path_id << 1 : 1;
    PushSearchPath(path_id, com_gamedir, nullptr);

    for (int i = 0;; ++i) {
        // Packs are numbered without gaps: if pak1.pak does not open, pak2.pak is never tried.
        // Higher numbers are pushed later and so override lower ones.
        packfile_t* pak = OpenPackIn(com_gamedir, COM_TempPrintf("pak%i.pak", i));
        // The program's own pack is looked for once, with pak0 of the first game directory. It is
        // pushed after pak0, so it overrides pak0 but yields to pak1, and it is added even when
        // pak0 is absent.
        packfile_t* own = i == 0 && path_id == 1 && !ombrmode ? OpenPackIn(com_basedir, "halvern.pak") : nullptr;
        if (pak) PushSearchPath(path_id, pak->filename, pak);
        if (own) PushSearchPath(path_id, own->filename, own);
        if (!pak) break;
    }
}

void COM_SetGameDirs(const char* list) {
    // Copied first because `list` may point into com_gamenames, which is cleared below.
    const std::string names(list);
    FreeModificationPaths();
    com_gamenames[0] = 0;
    valke_mode = false;
    sorvanic_mode = false;
    standard_korva = true;
    // With no modification in the list, files are written to the base game directory again.
    COM_Format(com_gamedir, sizeof com_gamedir, "%s", base_gamedir);

    std::vector<std::string> added;
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        // An empty element ends the list, so "a;;b" adds only a.
        if (name.empty()) break;
        start = end + 1;
        if (IsBaseGame(name.c_str())) continue;
        bool repeated = false;
        // The first occurrence decides the place, ignoring case: "a;b;A" adds a and then b.
        for (const std::string& earlier : added) repeated = repeated || strcasecmp(earlier.c_str(), name.c_str()) == 0;
        added.push_back(name);
        if (!repeated) COM_AddGameDir(name.c_str());
    }
}

void COM_InitFilesystem() {
    cmdline.string = com_cmdline;
    Cvar_RegisterVariable(&cmdline);
    Cmd_AddCommand("path", COM_Path_f, CMDSRC_LOCAL);

    SetBaseDirectory();
    AddBaseGameDirs();
    // The base directory and head must be stored before COM_SetGameDirs runs, because it returns
    // to both. The call with an empty list also clears the base names from com_gamenames and any
    // mode flags they set.
    COM_Format(base_gamedir, sizeof base_gamedir, "%s", com_gamedir);
    com_base_searchpaths = com_searchpaths;
    COM_SetGameDirs("");

    // Later additions have priority, so directories given with -game override these three, and the
    // last -game overrides the earlier ones.
    if (COM_CheckParm("-valke")) COM_AddGameDir("valke");
    if (COM_CheckParm("-sorvanic")) COM_AddGameDir("sorvanic");
    if (COM_CheckParm("-murne")) COM_AddGameDir("murne");
    for (int i = 1; i < com_argc - 1; ++i)
        if (std::strcmp(com_argv[i], "-game") == 0) AddValidatedGameDir(com_argv[i + 1]);
}

int COM_FindFile(const char* filename, int* handle, FILE** file, unsigned int* path_id) {
    // Only one kind of output is filled, so asking for both is a caller's error and fatal.
    if (handle && file) Sys_Error("COM_FindFile: both handle and file set");
    com_filefrompak = false;
    if (ClimbsOut(filename)) return NotFound(filename, handle, file);

    std::string path;
    // The first element that has the name decides the result; if its stream then fails to open,
    // lower elements are not tried.
    for (const searchpath_t* search = com_searchpaths; search; search = search->next) {
        if (search->pack) {
            if (const packentry_t* entry = COM_FindPackEntry(search->pack, filename))
                return FindInPack(search, *entry, handle, file, path_id);
            continue;
        }
        // An overlong path rules out this directory only; a shorter one further down may still
        // hold the file.
        if (!JoinPath(path, search->directory, filename)) continue;
        // The path that is opened comes from this search; the joined one serves only for the
        // length check.
        const std::string found = Sys_FindFileIn(search->directory, filename);
        if (found.empty()) continue;
        if (path_id) *path_id = search->path_id;
        return FindInDirectory(found, handle, file);
    }
    return NotFound(filename, handle, file);
}

// A file found in a pack has the pack's own handle, and closing that would cut off every other
// entry, so the handle is first compared with those of the packs on the search path.
void COM_CloseFile(int handle) {
    for (const searchpath_t* search = com_searchpaths; search; search = search->next)
        if (search->pack && search->pack->handle == handle) return;
    COM_ReleaseHandle(handle);
}

uint8_t* COM_LoadFile(const char* path, loadfilememory_t usehunk, unsigned int* path_id) {
    return LoadFile(path, usehunk, path_id, nullptr, nullptr, 0);
}

uint8_t* COM_LoadHunkFile(const char* path, unsigned int* path_id) {
    return LoadFile(path, LOADFILE_HUNK, path_id, nullptr, nullptr, 0);
}

uint8_t* COM_LoadTempFile(const char* path, unsigned int* path_id) {
    return LoadFile(path, LOADFILE_TEMPHUNK, path_id, nullptr, nullptr, 0);
}

uint8_t* COM_LoadStackFile(const char* path, void* buffer, int bufsize, unsigned int* path_id) {
    return LoadFile(path, LOADFILE_STACK, path_id, nullptr, buffer, bufsize);
}

uint8_t* COM_LoadFileMalloc(const char* path, unsigned int* path_id) {
    return LoadFile(path, LOADFILE_MALLOC, path_id, nullptr, nullptr, 0);
}

bool COM_FileExists(const char* filename, unsigned int* path_id) {
    // Compared with -1 because a loose file answers 0 here and an empty pack entry has length 0.
    return COM_FindFile(filename, nullptr, nullptr, path_id) != -1;
}

void COM_Path_f() {
    Con_Printf("Current search path:\n");
    // Printed in search order, highest priority first.
    for (const searchpath_t* search = com_searchpaths; search; search = search->next) {
        if (search->pack)
            Con_Printf("%s (%i files)\n", search->pack->filename, search->pack->numfiles);
        else
            Con_Printf("%s\n", search->directory);
    }
}
