#include "core/localization.h"

#include <unzip.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"

namespace {

constexpr const char* LOC_PACK = "KorvaUL.vpa";
constexpr size_t FORMAT_CHARS = 1023;

struct locentry_t {
    const char* key;
    const char* value;
};

struct locstate_t {
    char* text;  // the whole file, cut in place into keys and values
    std::vector<locentry_t> entries;
    std::vector<uint32_t> index;  // entry number + 1, or 0 for an empty slot
};

locstate_t loc;
const char* loc_filename = "localization/loc_english.txt";
char formatted[FORMAT_CHARS + 1];

uint32_t HashKey(const char* key) {
    uint32_t hash = 2166136261u;
    for (; *key; ++key)
        hash = (hash ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*key)))) * 16777619u;
    return hash;
}

bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsWhite(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// The whole file with a zero byte after it, or null.
char* ReadLooseFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    char* text = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            text = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
            if (text && std::fread(text, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
                std::free(text);
                text = nullptr;
            }
        }
    }
    std::fclose(file);
    return text;
}

// The entry of the zip archive, inflated and checked against its CRC-32, with a zero byte after it; or null.
char* ReadFromDataPack(const std::string& path) {
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return nullptr;
    char* text = nullptr;
    unz_file_info64 info;
    if (unzLocateFile(zip, loc_filename, 1) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size < static_cast<uint64_t>(INT_MAX) && unzOpenCurrentFile(zip) == UNZ_OK) {
        const auto size = static_cast<unsigned>(info.uncompressed_size);
        text = static_cast<char*>(std::calloc(size + 1u, 1));
        const int read = text ? unzReadCurrentFile(zip, text, size) : -1;
        if (unzCloseCurrentFile(zip) != UNZ_OK || read != static_cast<int>(size)) {
            std::free(text);
            text = nullptr;
        }
    }
    unzClose(zip);
    return text;
}

// Resolves the escapes of a value in place, up to the closing quote when `quoted`; returns the value's end.
char* Unescape(char* value, bool quoted, int line) {
    char* out = value;
    for (char* in = value; *in; ++in) {
        if (quoted && *in == '"') break;
        if (*in != '\\' || in[1] == 0) {
            *out++ = *in;
            continue;
        }
        const char c = *++in;
        switch (c) {
            case '"':
            case '\'': *out++ = c; break;
            case 'b': *out++ = '\b'; break;
            case 'f': *out++ = '\f'; break;
            case 'n': *out++ = '\n'; break;
            case 't': *out++ = '\t'; break;
            case 'v': *out++ = '\v'; break;
            default: Con_DPrintf("LOC_LoadFile: unrecognized escape sequence \\%c on line %d\n", c, line); *out++ = c;
        }
    }
    return out;
}

void ParseLine(char* cursor, int line) {
    while (IsSpaceOrTab(*cursor)) ++cursor;
    if (cursor[0] == '/') {
        if (cursor[1] != '/') Con_DPrintf("LOC_LoadFile: malformed comment on line %d\n", line);
        return;
    }
    char* equals = std::strchr(cursor, '=');
    if (!equals) return;
    char* keyend = equals;
    while (keyend > cursor && IsWhite(keyend[-1])) --keyend;
    *keyend = 0;
    char* value = equals + 1;
    while (IsWhite(*value)) ++value;
    const bool quoted = *value == '"';
    if (quoted) ++value;
    char* end = Unescape(value, quoted, line);
    if (!quoted)
        while (end > value && IsSpaceOrTab(end[-1])) --end;
    *end = 0;
    loc.entries.push_back({cursor, value});
}

void ParseText() {
    char* cursor = loc.text;
    if (std::strncmp(cursor, "\xEF\xBB\xBF", 3) == 0) cursor += 3;
    for (int line = 1; cursor; ++line) {
        char* newline = std::strchr(cursor, '\n');
        if (newline) *newline = 0;
        ParseLine(cursor, line);
        cursor = newline ? newline + 1 : nullptr;
    }
}

void BuildIndex() {
    const size_t size = 2 * loc.entries.size();
    loc.index.assign(size, 0);
    for (size_t i = 0; i < loc.entries.size(); ++i) {
        const size_t start = HashKey(loc.entries[i].key) % size;
        size_t slot = start;
        while (loc.index[slot]) {
            slot = (slot + 1) % size;
            if (slot == start) Sys_Error("LOC_LoadFile failed");
        }
        loc.index[slot] = static_cast<uint32_t>(i + 1);
    }
}

}  // namespace

void LOC_LoadFile(const char* filename) {
    loc_filename = filename;
    LOC_Shutdown();
    Con_Printf("\nLanguage initialization\n");
    loc.text = ReadLooseFile(std::string(com_basedir) + "/" + loc_filename);
    if (!loc.text) loc.text = ReadFromDataPack(std::string(com_basedir) + "/" + LOC_PACK);
    if (!loc.text) {
        Con_Printf("Couldn't load '%s'\nfrom '%s'\n", loc_filename, com_basedir);
        return;
    }
    ParseText();
    if (loc.entries.empty()) {
        Con_Printf("No localized strings in file '%s'\n", loc_filename);
        return;
    }
    BuildIndex();
    Con_Printf("Loaded %d strings from '%s'\n", static_cast<int>(loc.entries.size()), loc_filename);
}

void LOC_Shutdown() {
    std::free(loc.text);
    loc.text = nullptr;
    loc.entries.clear();
    loc.index.clear();
}

bool LOC_HasEntries() {
    return !loc.entries.empty();
}

const char* LOC_GetString(const char* text) {
    if (loc.index.empty() || !text || text[0] != '$') return text;
    const char* key = text + 1;
    const size_t size = loc.index.size();
    const size_t start = HashKey(key) % size;
    size_t slot = start;
    while (loc.index[slot]) {
        const locentry_t& entry = loc.entries[loc.index[slot] - 1];
        if (std::strcmp(entry.key, key) == 0) return entry.value;
        slot = (slot + 1) % size;
        if (slot == start) break;
    }
    return text;
}

int LOC_Format(const char* format, locargument_t argument, void* context) {
    size_t written = 0;
    const char* in = format;
    while (*in && written < FORMAT_CHARS) {
        if (*in == '{') {
            const char* digits = in + 1;
            const char* after = digits;
            long long number = 0;
            while (*after >= '0' && *after <= '9' && number <= INT_MAX) number = number * 10 + (*after++ - '0');
            if (*after == '}' && number <= INT_MAX) {
                const int n = static_cast<int>(number);
                const char* text = argument ? argument(n, context) : nullptr;
                if (!text) text = "";
                size_t length = std::strlen(text);
                if (length > FORMAT_CHARS - written) {
                    length = FORMAT_CHARS - written;
                    Con_DPrintf("LOC_Format: overflow at argument #%d\n", n);
                }
                std::memcpy(formatted + written, text, length);
                written += length;
                in = after + 1;
                continue;
            }
        }
        formatted[written++] = *in++;
    }
    if (*in) Con_DPrintf("LOC_Format: overflow\n");
    formatted[written] = 0;
    return static_cast<int>(written);
}

const char* LOC_FormattedText() {
    return formatted;
}
