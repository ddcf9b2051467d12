// infoadd and infoget: script info strings of \key\value pairs, keys compared exactly.
#include <cstring>
#include <string_view>

#include "builtins/args.h"
#include "builtins/string_builtins.h"
#include "builtins/var_string.h"
#include "core/console.h"
#include "vm/vm_strings.h"

namespace {

constexpr size_t TEMP_LIMIT = PR_TEMPSTRING_SIZE - 1;

struct infopair_t {
    std::string_view key;
    std::string_view value;
    std::string_view whole;  // from the backslash before the key to the end of the value
    bool last;
};

enum pairread_t { PAIR_END, PAIR_FOUND, PAIR_MALFORMED };

// A key with no value after it counts as malformed, so nothing is read past the terminator.
pairread_t ReadPair(const char*& p, infopair_t* pair) {
    if (!*p) return PAIR_END;
    if (*p != '\\') return p[1] == 0 ? PAIR_END : PAIR_MALFORMED;  // a single stray last character is dropped
    const char* begin = p;
    const char* key = p + 1;
    const char* key_end = std::strchr(key, '\\');
    if (!key_end) return PAIR_MALFORMED;
    const char* value = key_end + 1;
    const char* value_end = value + std::strcspn(value, "\\");
    pair->key = std::string_view(key, static_cast<size_t>(key_end - key));
    pair->value = std::string_view(value, static_cast<size_t>(value_end - value));
    pair->whole = std::string_view(begin, static_cast<size_t>(value_end - begin));
    pair->last = *value_end == 0;
    p = value_end;
    return PAIR_FOUND;
}

// Copies the pairs of `old` other than `key`; false when the source was malformed or overflowed mid-way.
bool CopyOtherPairs(const char* old, std::string_view key, char* out, size_t* used) {
    infopair_t pair;
    for (const char* p = old;;) {
        const pairread_t read = ReadPair(p, &pair);
        if (read == PAIR_END) return true;
        if (read == PAIR_MALFORMED) return false;
        if (pair.key == key) continue;
        if (*used + pair.whole.size() > TEMP_LIMIT) return pair.last;
        std::memcpy(out + *used, pair.whole.data(), pair.whole.size());
        *used += pair.whole.size();
        out[*used] = 0;
    }
}

}  // namespace

void PF_infoadd() {
    const char* old = PF_String(0);
    const std::string_view key = PF_String(1);
    if (key.empty()) {
        PF_ReturnStringIndex(PF_Int(0));
        return;
    }
    char* out = PR_GetTempString();
    out[0] = 0;
    size_t used = 0;
    if (!CopyOtherPairs(old, key, out, &used)) {
        Con_Warning("PF_infoadd: invalid source info\n");
        PF_ReturnText(out);
        return;
    }
    const std::string_view value = PF_VarString(2);
    if (!value.empty()) {
        if (key.find('\\') != key.npos || value.find('\\') != value.npos) {
            Con_Warning("PF_infoadd: invalid key/value\n");
        } else if (used + 2 + key.size() + value.size() > TEMP_LIMIT) {
            Con_Warning("PF_infoadd: length exceeds max\n");
        } else {
            out[used++] = '\\';
            std::memcpy(out + used, key.data(), key.size());
            used += key.size();
            out[used++] = '\\';
            std::memcpy(out + used, value.data(), value.size());
            used += value.size();
            out[used] = 0;
        }
    }
    PF_ReturnText(out);
}

void PF_infoget() {
    const std::string_view key = PF_String(1);
    infopair_t pair;
    for (const char* p = PF_String(0); ReadPair(p, &pair) == PAIR_FOUND;) {
        if (pair.key != key) continue;
        char* out = PR_GetTempString();
        const size_t length = pair.value.size() < TEMP_LIMIT ? pair.value.size() : TEMP_LIMIT;
        std::memcpy(out, pair.value.data(), length);
        out[length] = 0;
        PF_ReturnText(out);
        return;
    }
    PF_ReturnStringIndex(0);
}
