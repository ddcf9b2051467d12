// The string builtins. Built text goes to the temp-string ring and is cut at 1023 bytes.
#include "builtins/string_builtins.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "builtins/args.h"
#include "builtins/var_string.h"
#include "core/console.h"
#include "core/strings.h"
#include "core/zone.h"
#include "vm/vm_strings.h"

namespace {

// The most text bytes a temp string can hold, with the last byte kept for the terminator.
constexpr int TEMP_LIMIT = PR_TEMPSTRING_SIZE - 1;

// Changes ASCII letters alone, whatever the locale; bytes from 128 up pass through.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Copies what fits before the buffer's last byte and returns the length the text would have had.
size_t BoundedAppend(char* buffer, size_t used, const char* text) {
    const size_t length = std::strlen(text);
    if (used < TEMP_LIMIT) {
        const size_t room = TEMP_LIMIT - used;
        const size_t copied = length < room ? length : room;
        std::memcpy(buffer + used, text, copied);
        buffer[used + copied] = 0;
    }
    // The full length lets the caller notice a cut. With 1020 bytes used and 10 more offered, 3
    // are copied and 1030 comes back; later calls then copy nothing.
    return used + length;
}

// The letter function is a template argument, so upper and lower case share this loop. Input past
// the limit is dropped without a warning.
template <char (*Change)(char)>
void ChangeLetters() {
    const char* in = PF_String(0);
    char* out = PR_GetTempString();
    int i = 0;
    for (; in[i] && i < TEMP_LIMIT; ++i) out[i] = Change(in[i]);
    out[i] = 0;
    PF_ReturnText(out);
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// One of the four digit classes (plain, high, special, high special) as 1-4, 0 for none; `digit` gets the value.
int DigitClass(uint8_t b, int* digit) {
    // The second and fourth starts are the first and third with the top bit set. Byte 179 falls in
    // the second range, so the class is 2 and the digit 3.
    static constexpr uint8_t starts[4] = {48, 176, 18, 146};
    for (int i = 0; i < 4; ++i) {
        if (b >= starts[i] && b < starts[i] + 10) {
            *digit = b - starts[i];
            return i + 1;
        }
    }
    return 0;
}

bool IsLetter(uint8_t b) {
    // Dropping the top bit makes the high copies of the letters count as letters too.
    const uint8_t low = b & 0x7F;
    return (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z');
}

// Digits are tested first because two of their ranges lie outside the ordinary digits and would
// otherwise be treated as other symbols by the last lines.
uint8_t ConvertByte(uint8_t b, int i, int ccase, int redalpha, int redchars) {
    int digit;
    if (DigitClass(b, &digit)) {
        static constexpr uint8_t starts[4] = {48, 176, 18, 146};
        // Keeps the digit's value and swaps its class: '3' with redchars 2 becomes 176 + 3 = 179.
        // Values outside 1 to 4 leave the byte as it was.
        return redchars >= 1 && redchars <= 4 ? static_cast<uint8_t>(starts[redchars - 1] + digit) : b;
    }
    if (IsLetter(b)) {
        uint8_t high = b & 0x80;
        uint8_t letter = b & 0x7F;
        // Case is changed on the low seven bits, with the top bit held apart, so a high letter
        // stays high unless redalpha says otherwise.
        if (ccase == 1 && letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
        if (ccase == 2 && letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
        if (redalpha == 1) high = 0;
        if (redalpha == 2) high = 0x80;
        // Modes 5 and 6 alternate by position in the whole text, so spaces and digits between
        // letters count too.
        if (redalpha == 5) high = i % 2 == 0 ? 0x80 : 0;
        if (redalpha == 6) high = i % 2 == 1 ? 0x80 : 0;
        return letter | high;
    }
    // Bytes 0 to 15 and 128 to 143 are never recoloured. This also means that clearing the top bit
    // below cannot produce a zero byte and end the text early.
    if ((b & 0x7F) < 16) return b;
    if (redalpha == 1) return b & 0x7F;
    if (redalpha == 2) return b | 0x80;
    return b;
}

// Compares two texts for at most `limit` bytes (negative: no limit), folded or exact, as strncmp's result rule.
int CompareFrom(const char* a, const char* b, int64_t limit, bool fold) {
    for (int64_t i = 0; limit < 0 || i < limit; ++i) {
        const char x = fold ? FoldAscii(a[i]) : a[i];
        const char y = fold ? FoldAscii(b[i]) : b[i];
        if (x != y) return fold ? static_cast<int8_t>(x) - static_cast<int8_t>(y) : -1;
        // Equal bytes that are both zero end the comparison, which is what stops the loop when
        // there is no limit.
        if (!x) return 0;
    }
    return 0;
}

void CompareStrings(bool fold) {
    const char* s1 = PF_String(0);
    const char* s2 = PF_String(1);
    if (fold && s1 == s2) {
        PF_ReturnFloat(0);
        return;
    }
    if (PF_ArgCount() < 3) {
        PF_ReturnFloat(static_cast<float>(CompareFrom(s1, s2, -1, fold)));
        return;
    }
    const int32_t length = PF_FloatToInt(2);
    const int64_t size = static_cast<int64_t>(std::strlen(s1));
    // The offset moves the start in the first string alone; the second is compared from its
    // beginning.
    int64_t offset = PF_ArgCount() >= 4 ? PF_FloatToInt(3) : 0;
    // An offset outside the first string, negative ones included, lands on its terminator, so the
    // comparison sees an empty text.
    if (offset < 0 || offset > size) offset = size;
    PF_ReturnFloat(length == 0 ? 0 : static_cast<float>(CompareFrom(s1 + offset, s2, length, fold)));
}

bool MatchesAt(const char* text, const char* search, size_t length, bool fold) {
    for (size_t i = 0; i < length; ++i) {
        // Stops at the text's end, so a search string longer than what remains is a plain mismatch
        // and nothing past the terminator is read.
        if (!text[i]) return false;
        if (fold ? FoldAscii(text[i]) != FoldAscii(search[i]) : text[i] != search[i]) return false;
    }
    return true;
}

void Replace(bool fold) {
    const char* search = PF_String(0);
    const char* replace = PF_String(1);
    const char* subject = PF_String(2);
    const size_t search_length = std::strlen(search);
    // An empty search would match at every position without advancing. The subject's own index is
    // returned, so this path neither copies nor cuts it.
    if (!search_length) {
        PF_ReturnStringIndex(PF_Int(2));
        return;
    }
    const size_t replace_length = std::strlen(replace);
    // A step starts only below this mark, so a whole replacement and the terminator fit. A 10-byte
    // replacement gives 1012: the last step starts at 1011 at most and ends by 1021. The value is
    // signed because a very long replacement makes it negative, and the loop then does not run.
    const int64_t stop = int64_t{TEMP_LIMIT - 1} - static_cast<int64_t>(replace_length);
    char* out = PR_GetTempString();
    int64_t used = 0;
    while (*subject && used < stop) {
        if (MatchesAt(subject, search, search_length, fold)) {
            std::memcpy(out + used, replace, replace_length);
            used += static_cast<int64_t>(replace_length);
            // Scanning resumes after the match and never looks at the inserted text, so replacing
            // "a" with "aa" comes to an end.
            subject += search_length;
        } else {
            out[used++] = *subject++;
        }
    }
    out[used] = 0;
    PF_ReturnText(out);
}

}  // namespace

void PF_strlen() {
    PF_ReturnFloat(static_cast<float>(std::strlen(PF_String(0))));
}

void PF_strcat() {
    char* out = PR_GetTempString();
    // Makes a call without arguments return an empty text.
    out[0] = 0;
    size_t used = 0;
    const int count = PF_ArgCount() < 8 ? PF_ArgCount() : 8;
    for (int i = 0; i < count; ++i) {
        used = BoundedAppend(out, used, PF_String(i));
        // BoundedAppend reports the uncut length, so reaching the buffer size means that at least
        // one byte was lost.
        if (used >= PR_TEMPSTRING_SIZE) {
            Con_Warning("PF_strcat: overflow (string truncated)\n");
            break;
        }
    }
    PF_ReturnText(out);
}

void PF_substring() {
    const char* s = PF_String(0);
    const int64_t size = static_cast<int64_t>(std::strlen(s));
    int64_t start = PF_FloatToInt(1);
    int64_t length = PF_FloatToInt(2);
    // A negative start counts back from the end: for the six bytes "abcdef", -3 becomes 3.
    if (start < 0) start += size;
    // A negative length is measured from the end of the text. With start 3 in "abcdef", -1 becomes
    // 3 and gives "def", and -2 becomes 2 and gives "de".
    if (length < 0) length += size - start + 1;
    // A start still before the text is moved to 0, but the length is not shortened to match.
    const int64_t begin = start > 0 ? start : 0;
    if (begin >= size || length <= 0) {
        PF_ReturnStringIndex(0);
        return;
    }
    int64_t copied = size - begin < length ? size - begin : length;
    if (copied > TEMP_LIMIT) {
        Con_Warning("PF_substring: truncation\n");
        copied = TEMP_LIMIT;
    }
    char* out = PR_GetTempString();
    std::memcpy(out, s + begin, static_cast<size_t>(copied));
    out[copied] = 0;
    PF_ReturnText(out);
}

void PF_stov() {
    const char* text = PF_String(0);
    vec3_t v = vec3_origin;
    // Parsing stops when the tokens run out, and the remaining components keep their value from
    // vec3_origin.
    for (int c = 0; c < 3 && text; ++c) {
        text = COM_ParseToken(text);
        if (text) v[c] = static_cast<float>(std::atof(com_token));
    }
    PF_ReturnVector(v);
}

void PF_strzone() {
    // Measures all arguments before allocating, so the joined text is not bound by the temp-string
    // limit.
    size_t total = 0;
    for (int i = 0; i < PF_ArgCount(); ++i) total += std::strlen(PF_String(i));
    char* joined = static_cast<char*>(Z_Malloc(static_cast<int>(total + 1)));
    size_t used = 0;
    for (int i = 0; i < PF_ArgCount(); ++i) {
        const char* text = PF_String(i);
        const size_t length = std::strlen(text);
        std::memcpy(joined + used, text, length);
        used += length;
    }
    joined[used] = 0;
    const int index = PR_NewOwnedString(joined);
    Z_Free(joined);
    PF_ReturnStringIndex(index);
}

void PF_strunzone() {
    const int32_t index = PF_Int(0);
    // Index 0 is ignored silently; any other index that is not an owned string brings a warning.
    if (index == 0) return;
    if (!PR_FreeOwnedString(index)) Con_Warning("PF_strunzone: string wasn't strzoned\n");
}

void PF_strstrofs() {
    const char* s = PF_String(0);
    const char* sub = PF_String(1);
    int64_t start = 0;
    if (PF_ArgCount() >= 3) {
        start = PF_FloatToInt(2);
        // A start equal to the length is allowed and searches the empty tail. Zero passes without
        // measuring the string.
        if (start != 0 && (start < 0 || start > static_cast<int64_t>(std::strlen(s)))) {
            PF_ReturnFloat(-1);
            return;
        }
    }
    const char* found = std::strstr(s + start, sub);
    // The position counts from the start of the string, not from the offset: "b" in "abcabc" from
    // 2 is found at 4.
    PF_ReturnFloat(found ? static_cast<float>(found - s) : -1);
}

void PF_str2chr() {
    const char* s = PF_String(0);
    const int64_t size = static_cast<int64_t>(std::strlen(s));
    int64_t index = PF_ArgCount() >= 2 ? PF_FloatToInt(1) : 0;
    if (index < 0) index += size;
    // An index equal to the length reads the terminator and gives 0. The unsigned cast returns
    // high characters as 128 to 255, not as negative numbers.
    PF_ReturnFloat(index >= 0 && index <= size ? static_cast<uint8_t>(s[index]) : 0);
}

void PF_chr2str() {
    char* out = PR_GetTempString();
    int i = 0;
    for (; i < PF_ArgCount() && i < TEMP_LIMIT; ++i) {
        const int32_t c = PF_FloatToInt(i);
        // Codes 0xE000 to 0xE0FF keep their low byte, so 0xE041 becomes 65. Other values outside 0
        // to 255 become '?'.
        out[i] = static_cast<char>(c >= 0xE000 && c <= 0xE0FF ? c & 0xFF : c >= 0 && c <= 255 ? c : '?');
    }
    out[i] = 0;
    PF_ReturnText(out);
}

void PF_strconv() {
    const int ccase = PF_FloatToInt(0);
    const int redalpha = PF_FloatToInt(1);
    const int redchars = PF_FloatToInt(2);
    const char* text = PF_VarString(3);
    char* out = PR_GetTempString();
    int i = 0;
    for (; text[i] && i < TEMP_LIMIT; ++i)
        out[i] = static_cast<char>(ConvertByte(static_cast<uint8_t>(text[i]), i, ccase, redalpha, redchars));
    out[i] = 0;
    PF_ReturnText(out);
}

void PF_strpad() {
    // Held in 64 bits so that negating the smallest 32-bit value below cannot overflow.
    const int64_t pad = PF_FloatToInt(0);
    const char* text = PF_VarString(1);
    const int64_t size = static_cast<int64_t>(std::strlen(text));
    char* out = PR_GetTempString();
    int64_t used = 0;
    if (pad < 0) {
        // A negative pad aligns to the right: -5 with "abc" puts two spaces in front. A longer
        // text gives a count below zero and gets no spaces.
        int64_t spaces = -pad - size;
        if (spaces > TEMP_LIMIT) spaces = TEMP_LIMIT;
        for (; used < spaces; ++used) out[used] = ' ';
        for (int64_t i = 0; i < size && used < TEMP_LIMIT; ++i) out[used++] = text[i];
    } else {
        for (int64_t i = 0; i < size && used < TEMP_LIMIT; ++i) out[used++] = text[i];
        const int64_t width = pad < TEMP_LIMIT ? pad : TEMP_LIMIT;
        // Starts at the text's length, so 5 with "abc" adds two spaces and a text already wide
        // enough gets none.
        for (int64_t i = size; i < width; ++i) out[used++] = ' ';
    }
    out[used] = 0;
    PF_ReturnText(out);
}

void PF_strncmp() {
    CompareStrings(false);
}

void PF_strncasecmp() {
    CompareStrings(true);
}

void PF_strtrim() {
    const char* s = PF_String(0);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (blank(*s)) ++s;
    size_t length = std::strlen(s);
    while (length && blank(s[length - 1])) --length;
    // The limit applies after trimming, so outer blanks do not use up room.
    if (length > TEMP_LIMIT) length = TEMP_LIMIT;
    char* out = PR_GetTempString();
    std::memcpy(out, s, length);
    out[length] = 0;
    PF_ReturnText(out);
}

void PF_strreplace() {
    Replace(false);
}

void PF_strireplace() {
    Replace(true);
}

void PF_strtoupper() {
    ChangeLetters<Upper>();
}

void PF_strtolower() {
    ChangeLetters<FoldAscii>();
}

void PF_strftime() {
    const bool local = PF_Float(0) != 0;
    const char* format = PF_String(1);
    // These two shorthands are spelled out when they are the whole format; inside a longer format
    // they go to strftime unchanged.
    if (std::strcmp(format, "%R") == 0) format = "%H:%M";
    if (std::strcmp(format, "%F") == 0) format = "%Y-%m-%d";
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (local)
        localtime_r(&now, &parts);
    else
        gmtime_r(&now, &parts);
    char* out = PR_GetTempString();
    // strftime gives 0 both for output that does not fit and for an empty result: either way the text is "".
    if (std::strftime(out, PR_TEMPSTRING_SIZE, format, &parts) == 0) out[0] = 0;
    PF_ReturnText(out);
}

void PF_stof() {
    PF_ReturnFloat(static_cast<float>(std::atof(PF_String(0))));
}

// atoi's result for digits beyond the 32-bit range is undefined, so the conversion is done in 64 bits and kept
// within 32.
void PF_stoi() {
    // strtoll itself stops at the 64-bit limits, so even very long digit strings reach the clamps
    // below as defined values.
    long long value = std::strtoll(PF_String(0), nullptr, 10);
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    PF_ReturnInt(static_cast<int32_t>(value));
}

void PF_itos() {
    char* out = PR_GetTempString();
    std::snprintf(out, PR_TEMPSTRING_SIZE, "%i", PF_Int(0));
    PF_ReturnText(out);
}

void PF_etos() {
    char* out = PR_GetTempString();
    std::snprintf(out, PR_TEMPSTRING_SIZE, "entity %i", PF_EdictNumber(0));
    PF_ReturnText(out);
}

void PF_stoh() {
    unsigned long long value = std::strtoull(PF_String(0), nullptr, 16);
    if (value > UINT32_MAX) value = UINT32_MAX;
    // The 32 bits are kept as they are, so "ffffffff" comes back as -1. Larger values are first
    // held at that maximum.
    PF_ReturnInt(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

void PF_htos() {
    char* out = PR_GetTempString();
    // Reads the parameter as unsigned, so -1 prints as "ffffffff", which PF_stoh turns back into
    // -1.
    std::snprintf(out, PR_TEMPSTRING_SIZE, "%x", PF_Parm(0)->u);
    PF_ReturnText(out);
}

void PF_ftoi() {
    PF_ReturnInt(PF_FloatToInt(0));
}

void PF_itof() {
    // A float holds whole numbers exactly up to 16777216; beyond that the result may be rounded,
    // as 16777217 is.
    PF_ReturnFloat(static_cast<float>(PF_Int(0)));
}
