/*
 * Finds files whose names differ from the disk in slashes or letter case, and does the directory
 * work around them. Lookups turn backslashes into slashes, try the path as it stands, and then
 * walk it one element at a time, reading a directory where an element does not exist as written.
 * Opening uses the same lookup, so both agree on which file a name means. Listing and creating
 * directories skip all this and take the path literally.
 */
#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Unlike IsRegularFile this accepts any kind of entry, because the elements in the middle of a
// path are directories.
bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The entry of `directory` whose name equals `name` ignoring case; empty when there is none.
std::string FindEntryNoCase(const std::string& directory, std::string_view name) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        // `name` is a view into a longer path with no terminator of its own, so the lengths are
        // compared first and the comparison is bounded. Among several matches the first that
        // readdir returns wins.
        if (name.size() == std::strlen(entry->d_name) && strncasecmp(entry->d_name, name.data(), name.size()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The elements of `path` after `root` (taken as it is) are matched exactly when they exist as written, else
// ignoring case.
std::string ResolveNoCase(const std::string& root, const std::string& path) {
    // `path` must begin with `root`, because the walk starts at index root.size() of it. If the
    // disk holds "PROGS/player.mdl", "progs/Player.mdl" first resolves to "PROGS", then to
    // "PROGS/player.mdl".
    std::string resolved = root;
    size_t start = root.size();
    if (resolved.empty() && !path.empty() && path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view element(path.data() + start, end - start);
        // Doubled, leading and trailing slashes give empty elements, which are skipped.
        if (!element.empty()) {
            std::string candidate = resolved;
            if (!candidate.empty() && candidate.back() != '/') candidate += '/';
            const std::string exact = candidate + std::string(element);
            // The choice is made for each element and not revisited: a directory that exists as
            // written is entered even if another spelling holds the file.
            if (Exists(exact)) {
                resolved = exact;
            } else {
                const std::string entry = FindEntryNoCase(resolved, element);
                if (entry.empty()) return {};
                resolved = candidate + entry;
            }
        }
        start = end + 1;
    }
    return resolved;
}

std::string WithSlashes(const char* path) {
    std::string normalized(path);
    for (char& c : normalized)
        if (c == '\\') c = '/';
    return normalized;
}

std::string FindFrom(const std::string& root, const std::string& path) {
    if (IsRegularFile(path)) return path;
    std::string resolved = ResolveNoCase(root, path);
    if (!resolved.empty() && IsRegularFile(resolved)) return resolved;
    return {};
}

}  // namespace

std::string Sys_FindFile(const char* path) {
    return FindFrom({}, WithSlashes(path));
}

// With "id1" and "maps\E1M1.bsp" the path is "id1/maps/E1M1.bsp", and the walk begins at index 3,
// so "id1" itself is not matched in other cases.
std::string Sys_FindFileIn(const char* directory, const char* name) {
    const std::string root = WithSlashes(directory);
    return FindFrom(root, root + "/" + WithSlashes(name));
}

FILE* Sys_FileOpenRead(const char* path) {
    const std::string found = Sys_FindFile(path);
    if (found.empty()) return nullptr;
    return std::fopen(found.c_str(), "rb");
}

long Sys_FileLength(FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    // Without this seek the caller's next read would start at the end of the file.
    if (std::fseek(file, position, SEEK_SET) != 0) return -1;
    return length;
}

bool Sys_ListDirectory(const char* path, void (*visit)(const char* name, bool directory, void* context),
                       void* context) {
    DIR* dir = opendir(path);
    if (!dir) return false;
    const std::string prefix = std::string(path) + "/";
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        // stat follows symbolic links, so a link to a directory counts as one; an entry that
        // cannot be examined is passed on as not a directory.
        const bool directory = stat((prefix + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        // The name belongs to the directory stream and may be overwritten by the next readdir, so
        // a visitor that keeps it must copy it.
        visit(entry->d_name, directory, context);
    }
    closedir(dir);
    return true;
}

bool Sys_CreateDirectory(const char* path) {
    if (mkdir(path, 0777) == 0) return true;
    struct stat info;
    // errno is tested before stat can change it. An existing file of that name gives false.
    return errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// For "a/b/c.sav" this creates "a" and then "a/b", each parent before its child.
bool Sys_CreatePathTo(const char* path) {
    const std::string text(path);
    // The empty prefix of an absolute path is the root, which always exists.
    for (size_t slash = text.find('/', 1); slash != std::string::npos; slash = text.find('/', slash + 1)) {
        if (slash == 0 || text[slash - 1] == '/') continue;
        if (!Sys_CreateDirectory(text.substr(0, slash).c_str())) return false;
    }
    return true;
}
