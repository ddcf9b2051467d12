// Stand-ins for the core services the VM uses that are not in this tree yet: printing, the tokenizer and
// loading files, the latter from memory. Printed text is kept for the tests to read.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/console.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/strings.h"
#include "vm_fixture.h"

// Set only by a successful COM_LoadFileMalloc; a failed load leaves the previous size.
int32_t com_filesize = 0;
char com_token[1024];

namespace {

// The map is built on first use, so it exists whenever a test adds a file, whatever the order of
// static initialisation.
std::map<std::string, kit::Bytes>& Files() {
    static std::map<std::string, kit::Bytes> files;
    return files;
}

void Append(const char* format, va_list args) {
    char text[4096];
    // Text past 4095 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    PrintedText() += text;
}

}  // namespace

std::string& PrintedText() {
    static std::string text;
    return text;
}

void AddTestFile(const std::string& name, const kit::Bytes& bytes) {
    Files()[name] = bytes;
}

#define PRINTER(name)                    \
    void name(const char* format, ...) { \
        va_list args;                    \
        va_start(args, format);          \
        Append(format, args);            \
        va_end(args);                    \
    }
PRINTER(Con_Printf)
PRINTER(Con_SafePrintf)
PRINTER(Con_DPrintf)
PRINTER(Con_DPrintf2)
PRINTER(Con_Warning)
PRINTER(Con_DWarning)

uint8_t* COM_LoadFileMalloc(const char* path, unsigned int*) {
    auto found = Files().find(path);
    if (found == Files().end()) return nullptr;
    const kit::Bytes& bytes = found->second;
    // The extra byte holds a terminating zero, so the block can be read as text and even an empty
    // file gets a real block. The caller owns it and releases it with free.
    auto* block = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    com_filesize = static_cast<int32_t>(bytes.size());
    return block;
}

uint8_t* COM_LoadFile(const char*, loadfilememory_t, unsigned int*) {
    return nullptr;
}

float COM_ParseFloat(const char* text) {
    return static_cast<float>(std::atof(text));
}

const char* COM_FindSubstringNoCase(const char*, const char*) {
    return nullptr;
}

// Copies the next token to com_token and returns the position after it. Null means the text ended,
// whereas an empty quoted token returns a position with com_token empty.
const char* COM_ParseToken(const char* data) {
    size_t length = 0;
    com_token[0] = 0;
    if (!data) return nullptr;
    for (;;) {
        // Bytes from 128 up are negative as signed char, so they are skipped like blanks here and
        // end a word below.
        while (static_cast<signed char>(*data) <= 32) {
            if (*data == 0) return nullptr;
            ++data;
        }
        if (data[0] == '/' && data[1] == '/') {
            while (*data && *data != '\n') ++data;
            continue;
        }
        if (data[0] == '/' && data[1] == '*') {
            data += 2;
            while (*data && !(data[0] == '*' && data[1] == '/')) ++data;
            if (*data) data += 2;
            continue;
        }
        break;
    }
    // Characters past 1023 are dropped but still consumed, so the next token starts in the right
    // place.
    auto store = [&](char c) {
        if (length < sizeof com_token - 1) com_token[length++] = c;
    };
    if (*data == '"') {
        ++data;
        while (*data && *data != '"') store(*data++);
        if (*data == '"') ++data;
        com_token[length] = 0;
        return data;
    }
    // A colon is a token of its own only at the start: the word loop below does not stop at one,
    // so "a:b" stays whole.
    if (std::strchr("{}()':", *data)) {
        store(*data++);
        com_token[length] = 0;
        return data;
    }
    while (static_cast<signed char>(*data) > 32 && !std::strchr("{}()'", *data)) store(*data++);
    com_token[length] = 0;
    return data;
}

void Cvar_RegisterVariable(cvar_t*) {}
