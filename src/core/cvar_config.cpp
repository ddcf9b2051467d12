#include <cstdio>
#include <cstring>

#include "core/cvar.h"
#include "core/file_handle.h"

namespace {

constexpr int MAX_LINE = 1023;
constexpr int MAX_SETS = 10;

// The next line of the file (at most 1023 characters; a longer one continues as the next line), without its line
// end. False at the end of the file with nothing read.
bool ReadLine(fshandle_t* handle, char (&line)[MAX_LINE + 1]) {
    int length = 0;
    char c;
    bool any = false;
    while (length < MAX_LINE && FS_Read(&c, 1, 1, handle) == 1) {
        any = true;
        if (c == '\n') break;
        line[length++] = c;
    }
    line[length] = '\0';
    return any;
}

// Tabs become spaces; the line ends at its first CR or LF, and trailing spaces go.
void Tidy(char* line) {
    for (char* c = line; *c; c++) {
        if (*c == '\t') *c = ' ';
        if (*c == '\r' || *c == '\n') {
            *c = '\0';
            break;
        }
    }
    size_t length = std::strlen(line);
    while (length > 0 && line[length - 1] == ' ') line[--length] = '\0';
}

const char* MatchingName(const char* line, const char* const* names) {
    for (int i = 0; names[i]; i++) {
        const size_t length = std::strlen(names[i]);
        if (std::strncmp(line, names[i], length) == 0 && line[length] == ' ') return names[i];
    }
    return nullptr;
}

}  // namespace

void Cvar_ReadFromConfig(fshandle_t* handle, const char* const* names) {
    if (!handle || !handle->file) return;
    char line[MAX_LINE + 1];
    int sets = 0;
    while (sets < MAX_SETS && ReadLine(handle, line)) {
        Tidy(line);
        const size_t length = std::strlen(line);
        if (length == 0 || line[length - 1] != '"') continue;
        line[length - 1] = '\0';
        const char* name = MatchingName(line, names);
        if (!name) continue;
        // A line whose only quote was its last character has no value.
        const char* quote = std::strchr(line, '"');
        if (!quote) continue;
        Cvar_Set(name, quote + 1);
        sets++;
    }
    handle->pos = 0;
    std::fseek(handle->file, handle->start, SEEK_SET);
    std::clearerr(handle->file);
}
