/*
 * Splits text into tokens, leaving each in the shared com_token and returning where to go on.
 * Callers pass that position back in until it is null, and copy com_token first if they need it
 * longer, because the next call overwrites it.
 */
#include "core/tokens.h"

char com_token[MAX_TOKEN_CHARS + 1];

namespace {

bool IsSingleCharacterToken(char c) {
    return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

// ':' is missing here, so "a:b" stays one word while ":b" splits in two.
bool EndsWord(char c) {
    return c <= ' ' || c == '{' || c == '}' || c == '(' || c == ')' || c == '\'';
}

// Skips blanks and comments; null at the end of the text.
const char* SkipToToken(const char* data) {
    for (;;) {
        while (*data <= ' ') {
            if (*data == 0) return nullptr;
            ++data;
        }
        if (data[0] == '/' && data[1] == '/') {
            while (*data && *data != '\n') ++data;
        } else if (data[0] == '/' && data[1] == '*') {
            data += 2;
            while (*data && !(data[0] == '*' && data[1] == '/')) ++data;
            if (*data) data += 2;
        } else {
            return data;
        }
    }
}

}  // namespace

const char* COM_ParseToken(const char* data) {
    com_token[0] = 0;
    if (!data) return nullptr;
    data = SkipToToken(data);
    if (!data) return nullptr;

    int length = 0;
    if (*data == '"') {
        ++data;
        for (; *data && *data != '"'; ++data)
            if (length < MAX_TOKEN_CHARS) com_token[length++] = *data;
        com_token[length] = 0;
        // An unclosed quote returns the terminator's position, so the next call reports the end.
        return *data ? data + 1 : data;
    }
    if (IsSingleCharacterToken(*data)) {
        com_token[0] = *data;
        com_token[1] = 0;
        return data + 1;
    }
    for (; !EndsWord(*data); ++data)
        if (length < MAX_TOKEN_CHARS) com_token[length++] = *data;
    com_token[length] = 0;
    return data;
}
