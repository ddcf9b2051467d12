// Info strings: "\key\value" pairs in one text, as servers and clients describe themselves. Keys and values hold
// no backslash; the text is at most 8190 characters in a buffer of INFO_STRING_SIZE.
#pragma once

#include <cstddef>

constexpr size_t INFO_STRING_SIZE = 8192;

// Removes the key's pair; a non-empty value is then appended at the end. Bad keys or values and a text that would
// grow too long are refused with a warning.
void Info_SetKey(char* info, const char* key, const char* value);
// Calls `callback` with each key and value in order (each cut to 1023 characters).
void Info_Enumerate(const char* info, void (*callback)(const char* key, const char* value));
