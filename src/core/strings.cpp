/*
 * Text helpers for terminated strings; the only state kept is the ring of temporary buffers. The
 * two number readers share one parser for sign, hexadecimal and quote, and differ in their decimal
 * loop and result type. The formatters all end in vsnprintf, and the temporary ones go through a
 * helper that advances the ring. Case folding and the blank test are plain ASCII, so the locale
 * does not affect them.
 */
#include "core/strings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int TEMP_BUFFERS = 4;
constexpr size_t TEMP_BUFFER_SIZE = 1024;

char temp_buffers[TEMP_BUFFERS][TEMP_BUFFER_SIZE];
// The buffer handed out last. It advances before use, so the first call gets buffer 1 and the
// fourth gets buffer 0.
int temp_index;

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// 9 to 13 are tab, newline, vertical tab, form feed and carriage return.
bool IsBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The sign, hexadecimal and quote rules that both number readers share. Returns false when the text is
// decimal, with `text` after the sign.
template <typename T>
bool ParseSpecialNumber(const char*& text, bool& negative, T& result) {
    while (IsBlank(*text)) ++text;
    // A '+' is not consumed, so "+5" stops the decimal loop at once and reads as 0.
    negative = *text == '-';
    if (negative) ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        result = 0;
        // "0x1F" gives 1, then 1 * 16 + 15 = 31. An unsigned T wraps at 32 bits, while a double
        // keeps growing.
        for (int digit; (digit = HexDigit(*text)) >= 0; ++text) result = result * 16 + static_cast<T>(digit);
        return true;
    }
    if (text[0] == '\'') {
        result = static_cast<T>(text[1]);
        return true;
    }
    return false;
}

const char* VTempPrintf(const char* format, va_list args) {
    temp_index = (temp_index + 1) % TEMP_BUFFERS;
    char* buffer = temp_buffers[temp_index];
    const int length = vsnprintf(buffer, TEMP_BUFFER_SIZE, format, args);
    // A failed format may leave no terminator, so the last byte is forced to 0.
    if (length < 0 || static_cast<size_t>(length) >= TEMP_BUFFER_SIZE) buffer[TEMP_BUFFER_SIZE - 1] = 0;
    return buffer;
}

}  // namespace

int COM_VFormat(char* buffer, size_t size, const char* format, va_list args) {
    const int length = vsnprintf(buffer, size, format, args);
    if (length < 0) {
        if (size != 0) buffer[size - 1] = 0;
        // Returning the size makes a failure look like a text that did not fit to callers that
        // test for length >= size.
        return static_cast<int>(size);
    }
    return length;
}

int COM_Format(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = COM_VFormat(buffer, size, format, args);
    va_end(args);
    return length;
}

int COM_ParseInt(const char* text) {
    bool negative = false;
    uint32_t value = 0;
    if (!ParseSpecialNumber(text, negative, value)) {
        for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<uint32_t>(*text - '0');
    }
    // Negating as unsigned keeps overflow defined: "-2147483648" reads 0x80000000, which negates
    // to itself and becomes the smallest int.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

float COM_ParseFloat(const char* text) {
    bool negative = false;
    double value = 0;
    if (!ParseSpecialNumber(text, negative, value)) {
        int digits = 0;
        int point = -1;
        for (;; ++text) {
            if (*text == '.') {
                // Digits are gathered as one whole number and the point just remembers how many
                // came before it. A later point replaces an earlier one.
                point = digits;
            } else if (*text >= '0' && *text <= '9') {
                value = value * 10 + (*text - '0');
                ++digits;
            } else {
                break;
            }
        }
        // "2.50" gathers 250 with 3 digits and the point at 1, so two divisions by 10 give 2.5.
        if (point >= 0)
            for (int i = point; i < digits; ++i) value /= 10;
    }
    return static_cast<float>(negative ? -value : value);
}

const char* COM_FindSubstringNoCase(const char* text, const char* pattern) {
    if (!*pattern) return text;
    const char first = UpperAscii(*pattern);
    for (; *text; ++text) {
        if (UpperAscii(*text) != first) continue;
        size_t i = 1;
        for (; pattern[i]; ++i) {
            // The text ran out inside the pattern; later starts have even less text left, so the
            // search can stop.
            if (!text[i]) return nullptr;
            if (UpperAscii(text[i]) != UpperAscii(pattern[i])) break;
        }
        if (!pattern[i]) return text;
    }
    return nullptr;
}

bool COM_WildcardMatch(const char* pattern, const char* name) {
    // The last star and where its run began: a mismatch later widens that run by one, which keeps the walk
    // linear for the single-star patterns of file listings.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            // The star's run starts empty, and the rest of the pattern is tried at the same
            // character.
            star = ++pattern;
            resume = name;
            continue;
        }
        if (*pattern && (*pattern == '?' || LowerAscii(*pattern) == LowerAscii(*name))) {
            ++pattern;
            ++name;
            continue;
        }
        // Widening the run would swallow the character at resume, which may not be a separator.
        // "*.bsp" fails on "maps/a.bsp" once resume reaches the '/'.
        if (!star || *resume == '/' || *resume == '\\') return false;
        pattern = star;
        name = ++resume;
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

const char* COM_TempPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = VTempPrintf(format, args);
    va_end(args);
    return text;
}

// Shares its ring with COM_TempPrintf, so calls to either one use up the four buffers.
const char* va(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = VTempPrintf(format, args);
    va_end(args);
    return text;
}

const char* COM_FileExtension(const char* path) {
    const size_t length = std::strlen(path);
    if (length < 2) return "";
    // The walk begins at the next to last character, since a final dot has no text after it.
    for (size_t i = length - 1; i-- > 0;) {
        if (path[i] != '.') continue;
        const char* extension = path + i + 1;
        // A separator after the dot means that the dot belongs to a directory: "dir.v1/readme" has
        // no extension.
        if (std::strpbrk(extension, "/\\")) return "";
        return extension;
    }
    return "";
}

void COM_FileBaseName(const char* path, char* out, size_t outsize) {
    if (outsize == 0) return;
    const char* slash = std::strrchr(path, '/');
    const char* start = slash ? slash + 1 : path;
    const char* dot = std::strrchr(path, '.');
    const char* end = dot ? dot : path + std::strlen(path);
    if (end - start < 2) {
        std::snprintf(out, outsize, "%s", "?model?");
        return;
    }
    size_t length = static_cast<size_t>(end - start);
    if (length > outsize - 1) length = outsize - 1;
    std::memcpy(out, start, length);
    out[length] = 0;
}

void COM_TerminalSafe(const char* text, char* out, size_t outsize) {
    if (outsize == 0) return;
    size_t n = 0;
    for (; *text && n + 1 < outsize; ++text) {
        // As unsigned, bytes of 0x80 and up pass the control test below; as negative chars they
        // would be dropped.
        const auto c = static_cast<unsigned char>(*text);
        if (c < 32 && c != '\n' && c != '\t') continue;
        if (c == 127) continue;
        out[n++] = static_cast<char>(c);
    }
    out[n] = 0;
}
