// The formatter behind sprintf: each conversion is parsed here and rebuilt for the bounded formatter.
#include "builtins/sprintf.h"

#include <cstdint>
#include <cstring>

#include "builtins/args.h"
#include "core/console.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "vm/vm_strings.h"

namespace {

// Widths and precisions beyond this would only cost time: nothing longer than a temp string is kept.
constexpr int64_t FIELD_LIMIT = 1 << 20;
constexpr size_t QUOTE_LIMIT = 65536;

enum argkind_t { ARG_FLOAT, ARG_INT };

struct conversion_t {
    bool alternate = false, zero = false, left = false, space = false, plus = false;
    bool has_width = false;
    int width = 0;
    bool has_precision = false;
    int precision = 0;
    int position = 0;  // explicit argument number, 0 for the counter
    char length = 0;   // the last of h, l, L
    char letter = 0;
};

// The first used bytes of out are the text so far; used stays at most size - 1, which leaves room
// for the terminator.
struct formatter_t {
    int first;  // the parameter that argument 1 is
    int counter = 1;
    char* out;
    size_t size;
    size_t used = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Consumes all the digits but stops adding them once the value reaches FIELD_LIMIT, so the result
// stays below 10485760 and fits an int however long the number is.
int64_t ReadNumber(const char*& p) {
    int64_t value = 0;
    while (IsDigit(*p)) {
        if (value < FIELD_LIMIT) value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

// Argument numbers start at 1: with first 1, argument 2 is parameter 2. A number without a passed
// parameter reads as zero, three components long because %v reads that many.
const kcvalue_t* Argument(const formatter_t& f, int number) {
    static const kcvalue_t zero[3] = {};
    const int parm = f.first - 1 + number;
    if (number < 1 || parm >= PF_ArgCount()) return zero;
    return PF_Parm(parm);
}

const char* StringArgument(const formatter_t& f, int number) {
    const int parm = f.first - 1 + number;
    if (number < 1 || parm >= PF_ArgCount()) return "";
    return PF_String(parm);
}

// A '*' width or precision: the next counted argument, or the one `*N$` names. False for `*N` without '$'.
bool StarArgument(formatter_t& f, const char*& p, int64_t* value) {
    ++p;
    int number;
    if (IsDigit(*p)) {
        number = static_cast<int>(ReadNumber(p));
        if (*p != '$') return false;
        ++p;
    } else {
        // Draws on the same counter as the values, so in %*d argument 1 is the width and argument
        // 2 the value. An explicit *N$ leaves the counter alone.
        number = f.counter++;
    }
    *value = FloatToInt<int32_t>(Argument(f, number)->f);
    return true;
}

void ReadFlags(const char*& p, conversion_t& c) {
    for (;; ++p) {
        if (*p == '#')
            c.alternate = true;
        else if (*p == '0')
            c.zero = true;
        else if (*p == '-')
            c.left = true;
        else if (*p == ' ')
            c.space = true;
        else if (*p == '+')
            c.plus = true;
        else
            return;
    }
}

// A negative width, possible only through '*', means left alignment as in C: -5 becomes left with
// width 5. In 64 bits even the lowest int32 can be negated.
void SetWidth(conversion_t& c, int64_t width) {
    if (width < 0) {
        c.left = true;
        width = -width;
    }
    c.has_width = true;
    c.width = static_cast<int>(width < FIELD_LIMIT ? width : FIELD_LIMIT);
}

bool ReadWidth(formatter_t& f, const char*& p, conversion_t& c) {
    if (*p == '*') {
        int64_t width;
        if (!StarArgument(f, p, &width)) return false;
        SetWidth(c, width);
    } else if (IsDigit(*p)) {
        SetWidth(c, ReadNumber(p));
    }
    return true;
}

// Position, flags, width, precision and length modifiers, up to and including the letter. False when invalid.
bool ParseConversion(formatter_t& f, const char*& p, conversion_t& c) {
    // Leading digits can be a position, a zero flag or a width, and only what follows tells which.
    // %2$d has position 2; %08d reads 8 and becomes zero-padded with width 8; in %0-5d and %0.3f
    // the number is 0, so p goes back and ReadFlags takes the zero.
    if (IsDigit(*p)) {
        const bool leading_zero = *p == '0';
        const char* digits = p;
        const int64_t number = ReadNumber(p);
        if (*p == '$') {
            c.position = static_cast<int>(number);
            ++p;
            ReadFlags(p, c);
            if (!ReadWidth(f, p, c)) return false;
        } else if (number == 0) {
            p = digits;
            ReadFlags(p, c);
            if (!ReadWidth(f, p, c)) return false;
        } else {
            c.zero = leading_zero;
            SetWidth(c, number);
        }
    } else {
        ReadFlags(p, c);
        if (!ReadWidth(f, p, c)) return false;
    }
    if (*p == '.') {
        ++p;
        int64_t precision;
        if (*p == '*') {
            if (!StarArgument(f, p, &precision)) return false;
        } else if (IsDigit(*p)) {
            precision = ReadNumber(p);
        } else {
            return false;
        }
        // A negative precision from '*' counts as none given, as in C.
        if (precision >= 0) {
            c.has_precision = true;
            c.precision = static_cast<int>(precision < FIELD_LIMIT ? precision : FIELD_LIMIT);
        }
    }
    // strchr also finds the terminator, hence the extra test of *p. The modifiers j, t and z are
    // skipped without effect.
    for (; std::strchr("hlLjtz", *p) && *p; ++p)
        if (*p == 'h' || *p == 'l' || *p == 'L') c.length = *p;
    c.letter = *p;
    if (!c.letter || !std::strchr("diouxXpPeEfFgGvVcsS", c.letter)) return false;
    ++p;
    return true;
}

// Decides how the raw argument is read, not how it is printed: %d takes a float and converts it,
// %i and %ld take the integer bits, and %hi takes a float.
argkind_t KindOf(const conversion_t& c) {
    if (c.length == 'h') return ARG_FLOAT;
    if (c.length == 'l' || c.length == 'L') return ARG_INT;
    return c.letter == 'i' || c.letter == 'p' || c.letter == 'P' ? ARG_INT : ARG_FLOAT;
}

// Width and precision go in as '*', with their values passed alongside. The longest result, with
// all five flags, is 10 characters and a terminator, within the 16 bytes Emit provides. Length
// modifiers are left out because the values arrive as plain int, unsigned, double or string.
void RebuildFormat(const conversion_t& c, char letter, char* fmt) {
    *fmt++ = '%';
    if (c.alternate && letter != 'c' && letter != 's') *fmt++ = '#';
    if (c.zero) *fmt++ = '0';
    if (c.left) *fmt++ = '-';
    if (c.space) *fmt++ = ' ';
    if (c.plus) *fmt++ = '+';
    *fmt++ = '*';
    if (c.has_precision) {
        *fmt++ = '.';
        *fmt++ = '*';
    }
    *fmt++ = letter;
    *fmt = 0;
}

template <typename T>
void Emit(formatter_t& f, const conversion_t& c, char letter, T value) {
    char fmt[16];
    RebuildFormat(c, letter, fmt);
    char* at = f.out + f.used;
    const size_t room = f.size - f.used;
    const int width = c.has_width ? c.width : 0;
// The format is rebuilt from a fixed set of characters, never from the script's text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (c.has_precision)
        COM_Format(at, room, fmt, width, c.precision, value);
    else
        COM_Format(at, room, fmt, width, value);
#pragma GCC diagnostic pop
    // Measures the text that is in out, so a conversion cut short by the room left counts only for
    // what was kept.
    f.used += std::strlen(at);
}

// The way through int64 keeps floats above the int32 range and wraps negative ones: 3000000000
// stays as it is and -1 becomes 4294967295.
uint32_t UnsignedValue(const kcvalue_t* arg, argkind_t kind) {
    return kind == ARG_INT ? arg->u : static_cast<uint32_t>(FloatToInt<int64_t>(arg->f));
}

double DoubleValue(const kcvalue_t* arg, argkind_t kind) {
    return kind == ARG_INT ? double(arg->i) : double(arg->f);
}

// The result is a literal or one static buffer, so it must be used before the next call. Text with
// a quote or line break is replaced by an empty pair of quotes, not escaped. The 3 covers both
// quotes and the terminator.
const char* Quoted(const char* text, const char* conversion_text) {
    static char quoted[QUOTE_LIMIT];
    const size_t length = std::strlen(text);
    if (std::strpbrk(text, "\"\n\r") || length + 3 >= QUOTE_LIMIT) {
        Con_Warning("PF_sprintf: unable to safely escape arg: %s\n", conversion_text);
        return "\"\"";
    }
    quoted[0] = '"';
    std::memcpy(quoted + 1, text, length);
    quoted[length + 1] = '"';
    quoted[length + 2] = 0;
    return quoted;
}

void Convert(formatter_t& f, conversion_t c, const char* conversion_text) {
    const argkind_t kind = KindOf(c);
    // Without a width, pointers get eight zero-padded digits: 255 under %p gives 000000ff.
    if ((c.letter == 'p' || c.letter == 'P') && !c.has_width) {
        c.zero = true;
        SetWidth(c, 8);
    }
    const int number = c.position ? c.position : f.counter++;
    if (f.used >= f.size - 1) return;
    const kcvalue_t* arg = Argument(f, number);
    switch (c.letter) {
        case 'd':
        case 'i': Emit(f, c, 'd', kind == ARG_INT ? arg->i : FloatToInt<int32_t>(arg->f)); break;
        case 'o':
        case 'u':
        case 'x':
        case 'X': Emit(f, c, c.letter, UnsignedValue(arg, kind)); break;
        case 'p': Emit(f, c, 'x', UnsignedValue(arg, kind)); break;
        case 'P': Emit(f, c, 'X', UnsignedValue(arg, kind)); break;
        case 'c': Emit(f, c, 'c', static_cast<int>(UnsignedValue(arg, kind) & 0xFF)); break;
        case 's': Emit(f, c, 's', StringArgument(f, number)); break;
        case 'S': Emit(f, c, 's', Quoted(StringArgument(f, number), conversion_text)); break;
        case 'v':
        case 'V': {
            const char letter = c.letter == 'v' ? 'g' : 'G';
            // Width and precision apply to each component separately; the vector '1 2.5 3' under
            // plain %v gives 1 2.5 3.
            for (int i = 0; i < 3 && f.used < f.size - 1; ++i) {
                if (i) {
                    f.out[f.used++] = ' ';
                    f.out[f.used] = 0;
                    if (f.used >= f.size - 1) break;
                }
                Emit(f, c, letter, DoubleValue(&arg[i], kind));
            }
            break;
        }
        default: Emit(f, c, c.letter, DoubleValue(arg, kind)); break;
    }
}

}  // namespace

// The size must be at least 1, since a terminator is written at once. An invalid conversion keeps
// the text before it and drops the rest of the format.
void PF_FormatArgs(const char* format, int first, char* out, size_t size) {
    formatter_t f{first, 1, out, size};
    out[0] = 0;
    for (const char* p = format; *p;) {
        if (*p != '%' || p[1] == '%') {
            if (f.used < size - 1) f.out[f.used++] = *p;
            p += *p == '%' ? 2 : 1;
            continue;
        }
        const char* conversion_text = p;
        ++p;
        conversion_t c;
        if (!ParseConversion(f, p, c)) {
            out[f.used] = 0;
            Con_Warning("PF_sprintf: invalid format string: %s\n", conversion_text);
            return;
        }
        // Literal characters are copied without a terminator, and Convert may return without
        // writing one.
        out[f.used] = 0;
        Convert(f, c, conversion_text);
    }
    out[f.used] = 0;
}

// Parameter 0 is the format, so argument 1 is parameter 1.
void PF_sprintf() {
    char* out = PR_GetTempString();
    PF_FormatArgs(PF_String(0), 1, out, PR_TEMPSTRING_SIZE);
    PF_ReturnText(out);
}
