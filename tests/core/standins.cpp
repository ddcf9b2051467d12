// Stand-ins for the file and text helpers until their own code is in the core library.
#include <cstdio>
#include <cstring>

#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/strings.h"

// Holds the latest token and is overwritten by the next COM_ParseToken call, so a caller that
// needs it longer must copy it.
char com_token[1024];
int com_argc = 0;
char** com_argv = nullptr;
char com_basedir[260] = ".";
char com_gamedir[260] = ".";
int32_t com_filesize = 0;
bool com_filefrompak = false;

// Returns the position after the token, or null at the end of the text. Test the pointer, not
// com_token, since "" in quotes is a valid empty token.
const char* COM_ParseToken(const char* data) {
    com_token[0] = 0;
    if (!data) return nullptr;
    int len = 0;
    for (;;) {
        // As signed values, bytes from 0x80 up are negative and are skipped like blanks. The
        // terminator enters the loop too, hence the check inside.
        while (static_cast<signed char>(*data) <= ' ') {
            if (*data == 0) return nullptr;
            data++;
        }
        if (data[0] == '/' && data[1] == '/') {
            while (*data && *data != '\n') data++;
            continue;
        }
        if (data[0] == '/' && data[1] == '*') {
            data += 2;
            while (*data && !(data[0] == '*' && data[1] == '/')) data++;
            if (*data) data += 2;
            continue;
        }
        break;
    }
    if (*data == '"') {
        data++;
        while (*data && *data != '"') {
            // Characters past 1023 are consumed but dropped, which leaves room for the terminator.
            if (len < 1023) com_token[len++] = *data;
            data++;
        }
        com_token[len] = 0;
        return *data ? data + 1 : data;
    }
    // A colon stands alone only at the start of a token; the loop below does not stop at one. So
    // ":b" gives two tokens and "a:b" gives one.
    if (std::strchr("{}()':", *data)) {
        com_token[0] = *data;
        com_token[1] = 0;
        return data + 1;
    }
    while (static_cast<signed char>(*data) > ' ' && !std::strchr("{}()'", *data)) {
        if (len < 1023) com_token[len++] = *data;
        data++;
    }
    com_token[len] = 0;
    return data;
}

int COM_ParseInt(const char* text) {
    int sign = 1, value = 0;
    while (*text == ' ' || (*text >= 9 && *text <= 13)) text++;
    if (*text == '-') sign = -1, text++;
    while (*text >= '0' && *text <= '9') value = value * 10 + (*text++ - '0');
    return value * sign;
}

float COM_ParseFloat(const char* text) {
    double sign = 1, value = 0;
    int decimal = -1, total = 0;
    while (*text == ' ' || (*text >= 9 && *text <= 13)) text++;
    if (*text == '-') sign = -1, text++;
    for (;; text++) {
        if (*text == '.') {
            // Remembers how many digits came before the point, and a later point replaces it.
            // "1.25" collects 125 with decimal 1 and total 3, so two divisions by ten give 1.25.
            decimal = total;
            continue;
        }
        if (*text < '0' || *text > '9') break;
        value = value * 10 + (*text - '0');
        total++;
    }
    if (decimal >= 0)
        for (; decimal < total; decimal++) value /= 10;
    return static_cast<float>(value * sign);
}

const char* COM_FindSubstringNoCase(const char* text, const char* pattern) {
    const size_t length = std::strlen(pattern);
    for (; *text; text++)
        if (strncasecmp(text, pattern, length) == 0) return text;
    // Reached with an empty pattern only if text is empty too, and then the match is its end.
    return length ? nullptr : text;
}

int COM_CheckParm(const char* parm) {
    for (int i = 1; i < com_argc; i++)
        if (com_argv[i] && std::strcmp(com_argv[i], parm) == 0) return i;
    // Index 0 is never searched, so 0 can mean not found.
    return 0;
}

uint8_t* COM_LoadFile(const char* path, loadfilememory_t, unsigned int*) {
    char full[600];
    std::snprintf(full, sizeof(full), "%s/%s", com_gamedir, path);
    std::FILE* file = std::fopen(full, "rb");
    if (!file) return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // The block belongs to the hunk, so the caller does not free it.
    auto* data = static_cast<uint8_t*>(Hunk_Alloc(static_cast<int>(size) + 1, path));
    if (std::fread(data, 1, size, file) != static_cast<size_t>(size)) data = nullptr;
    std::fclose(file);
    com_filesize = static_cast<int32_t>(size);
    return data;
}
