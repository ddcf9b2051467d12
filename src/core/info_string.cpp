#include "core/info_string.h"

#include <cstring>

#include "core/console.h"

namespace {

constexpr size_t INFO_MAX_LENGTH = INFO_STRING_SIZE - 2;
constexpr size_t INFO_PIECE_CHARS = 1023;

// The part of `text` up to the next backslash or the end.
size_t PieceLength(const char* text) {
    return std::strcspn(text, "\\");
}

void RemoveKey(char* info, const char* key) {
    const size_t keylength = std::strlen(key);
    char* pair = info;
    while (*pair == '\\') {
        const char* pairkey = pair + 1;
        const size_t length = PieceLength(pairkey);
        const char* value = pairkey + length;
        const char* next = *value == '\\' ? value + 1 + PieceLength(value + 1) : value;
        if (length == keylength && std::memcmp(pairkey, key, keylength) == 0) {
            std::memmove(pair, next, std::strlen(next) + 1);
            return;
        }
        pair = const_cast<char*>(next);
    }
}

void CopyPiece(char* out, const char* text, size_t length) {
    if (length > INFO_PIECE_CHARS) length = INFO_PIECE_CHARS;
    std::memcpy(out, text, length);
    out[length] = 0;
}

}  // namespace

void Info_SetKey(char* info, const char* key, const char* value) {
    RemoveKey(info, key);
    if (!*value) return;
    if (!*key || std::strchr(key, '\\') || std::strchr(value, '\\')) {
        Con_Warning("Info_SetKey(%s): invalid key/value\n", key);
        return;
    }
    const size_t length = std::strlen(info);
    const size_t keylength = std::strlen(key);
    const size_t valuelength = std::strlen(value);
    if (length + 2 + keylength + valuelength > INFO_MAX_LENGTH) {
        Con_Warning("Info_SetKey(%s): length exceeds max\n", key);
        return;
    }
    char* end = info + length;
    *end++ = '\\';
    std::memcpy(end, key, keylength);
    end += keylength;
    *end++ = '\\';
    std::memcpy(end, value, valuelength + 1);
}

void Info_Enumerate(const char* info, void (*callback)(const char* key, const char* value)) {
    char key[INFO_PIECE_CHARS + 1];
    char value[INFO_PIECE_CHARS + 1];
    while (*info == '\\') {
        ++info;
        const size_t keylength = PieceLength(info);
        if (info[keylength] != '\\') return;
        CopyPiece(key, info, keylength);
        info += keylength + 1;
        const size_t valuelength = PieceLength(info);
        CopyPiece(value, info, valuelength);
        info += valuelength;
        callback(key, value);
    }
}
