// PF_VarString: localization of the first argument's placeholders, or plain joining with a bounded append.
#include "builtins/var_string.h"

#include <cstring>

#include "builtins/args.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/localization.h"

namespace {

constexpr int VARSTRING_SIZE = 1024;
constexpr int STANDARD_LIMIT = 255;
constexpr double WARNING_INTERVAL = 3.0;

char varstring[VARSTRING_SIZE];
// Starts one interval in the past, so that a warning at realtime 0 is not held back.
double last_limit_warning = -WARNING_INTERVAL;

// True for digits enclosed in braces, such as "{0}" or "{12}"; "{}" and "{a}" do not count. The
// search resumes right after a failed brace, so "{{0}" is still recognized.
bool HasPlaceholder(const char* text) {
    for (const char* p = std::strchr(text, '{'); p; p = std::strchr(p + 1, '{')) {
        const char* q = p + 1;
        if (*q < '0' || *q > '9') continue;
        while (*q >= '0' && *q <= '9') ++q;
        if (*q == '}') return true;
    }
    return false;
}

struct locargs_t {
    int first;
};

// Placeholder 0 is the argument after the format: with `first` 1 it reads argument 2. An index
// outside the call's arguments yields empty text.
const char* PR_LocFormatArg(int index, void* context) {
    const int parm = static_cast<const locargs_t*>(context)->first + 1 + index;
    if (index < 0 || parm >= PF_ArgCount()) return "";
    return LOC_GetString(PF_String(parm));
}

void WarnPastStandardLimit(size_t length) {
    if (length <= STANDARD_LIMIT || realtime - last_limit_warning < WARNING_INTERVAL) return;
    last_limit_warning = realtime;
    Con_DWarning("PF_VarString: %i characters exceeds standard limit of 255 (max = %d).\n", static_cast<int>(length),
                 VARSTRING_SIZE - 1);
}

}  // namespace

const char* PF_VarString(int first) {
    varstring[0] = 0;
    if (first >= PF_ArgCount()) return varstring;
    const char* format = LOC_GetString(PF_String(first));
    size_t length = 0;
    if (LOC_HasEntries() && HasPlaceholder(format)) {
        locargs_t args{first};
        LOC_Format(format, PR_LocFormatArg, &args);
        std::strncpy(varstring, LOC_FormattedText(), VARSTRING_SIZE - 1);
        // strncpy writes no terminator when the source fills the whole count.
        varstring[VARSTRING_SIZE - 1] = 0;
        length = std::strlen(varstring);
    } else {
        for (int i = first; i < PF_ArgCount(); ++i) {
            const char* text = i == first ? format : LOC_GetString(PF_String(i));
            const size_t add = std::strlen(text);
            // Keeps what fits and drops the remaining arguments: with 1000 characters stored and
            // 50 to add, 23 are copied and the length becomes 1023.
            if (length + add > VARSTRING_SIZE - 1) {
                std::memcpy(varstring + length, text, VARSTRING_SIZE - 1 - length);
                length = VARSTRING_SIZE - 1;
                varstring[length] = 0;
                Con_Warning("PF_VarString: overflow (string truncated)\n");
                break;
            }
            // The extra byte is the terminator, so the buffer is a complete string after each
            // append and the next one overwrites it.
            std::memcpy(varstring + length, text, add + 1);
            length += add;
        }
    }
    WarnPastStandardLimit(length);
    return varstring;
}
