// Small text operations shared by every layer: bounded formatting, the number readers of console arguments and
// cvar values, case-insensitive search, wildcard matching of names, the rotating temporary format buffers and the
// file-name helpers.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "core/tokens.h"  // the tokenizer is part of the same toolbox

// Bounded printf: the output is always terminated when `size` is not 0. Returns the length the whole text would
// have had, or `size` when formatting failed.
int COM_VFormat(char* buffer, size_t size, const char* format, va_list args);
[[gnu::format(printf, 3, 4)]] int COM_Format(char* buffer, size_t size, const char* format, ...);

// An optional '-', then "0x" and hexadecimal digits, a quote and one character, or decimal digits; the result
// wraps in 32 bits and no digits give 0.
int COM_ParseInt(const char* text);
// As COM_ParseInt, or decimal digits with a point; there is no exponent.
float COM_ParseFloat(const char* text);

// The first occurrence of `pattern` in `text`, ASCII letters compared without case; null when there is none.
const char* COM_FindSubstringNoCase(const char* text, const char* pattern);
// '*' matches any run without '/' or '\', '?' any one character; the whole name must match.
bool COM_WildcardMatch(const char* pattern, const char* name);

// Formats into the next of four rotating 1024-byte buffers, cut at 1023 characters. The text stays valid until
// four more calls have been made.
[[gnu::format(printf, 1, 2)]] const char* COM_TempPrintf(const char* format, ...);
[[gnu::format(printf, 1, 2)]] const char* va(const char* format, ...);

// The text after the extension dot of the last path element, or an empty text.
const char* COM_FileExtension(const char* path);
// The name without directory and extension, cut to `outsize` - 1; "?model?" when shorter than 2 characters.
void COM_FileBaseName(const char* path, char* out, size_t outsize);

// The text with every control byte but newline and tab dropped, for outside text (player names, chat) that is
// printed to a terminal.
void COM_TerminalSafe(const char* text, char* out, size_t outsize);
