/*
 * Reads token by token through the shared com_token, copying key and value into local arrays
 * before the callback sees them. The callback gets pointers to those arrays, so it must copy what
 * it wants to keep.
 */
#include "world/worldspawn_keys.h"

#include <algorithm>
#include <cstring>

#include "core/tokens.h"

namespace {

// Keeps the first size - 1 characters.
template <size_t N>
void CopyCut(char (&out)[N], const char* text) {
    const size_t n = std::min(std::strlen(text), N - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

void R_ForEachWorldspawnKey(const char* entitytext,
                            const std::function<void(const char* key, const char* value)>& visit) {
    const char* data = COM_ParseToken(entitytext);
    if (!data || std::strcmp(com_token, "{") != 0) return;
    char key[128];
    char value[4096];
    while (true) {
        // Text that ends before the closing brace ends the walk quietly; pairs already visited
        // stay visited.
        data = COM_ParseToken(data);
        if (!data || std::strcmp(com_token, "}") == 0) return;
        // The key must be copied out now, since the next parse overwrites com_token.
        CopyCut(key, com_token[0] == '_' ? com_token + 1 : com_token);
        for (size_t n = std::strlen(key); n > 0 && key[n - 1] == ' '; --n) key[n - 1] = 0;
        data = COM_ParseToken(data);
        if (!data) return;
        CopyCut(value, com_token);
        visit(key, value);
    }
}
