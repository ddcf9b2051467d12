// The token table and the tokenizing builtins. All token copies of one call share one heap block.
#include "builtins/tokenize.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "builtins/args.h"
#include "core/tokens.h"

namespace {

constexpr int MAX_TOKENS = 64;
constexpr int MAX_SEPARATORS = 7;

struct kctoken_t {
    size_t copy;  // offset of the terminated copy in the text block
    int32_t start;
    int32_t end;
};

struct tokentable_t {
    int count;
    kctoken_t tokens[MAX_TOKENS];
    std::vector<char> text;  // every copy, each terminated
};

tokentable_t table;

void AddToken(std::string_view text, int32_t start, int32_t end) {
    kctoken_t& token = table.tokens[table.count++];
    token.copy = table.text.size();
    token.start = start;
    token.end = end;
    table.text.insert(table.text.end(), text.begin(), text.end());
    table.text.push_back(0);
}

// The token an index names, counting from the end when negative; null outside the table.
const kctoken_t* TokenAt(int i) {
    int32_t n = PF_FloatToInt(i);
    if (n < 0) n += table.count;
    return n >= 0 && n < table.count ? &table.tokens[n] : nullptr;
}

// The separator that matches at `p`, as its length; -1 for none.
int SeparatorAt(const char* p, const std::string_view* separators, int count) {
    for (int i = 0; i < count; ++i)
        if (std::strncmp(p, separators[i].data(), separators[i].size()) == 0)
            return static_cast<int>(separators[i].size());
    return -1;
}

}  // namespace

void PR_FreeTokens() {
    table.count = 0;
    table.text.clear();
    table.text.shrink_to_fit();
}

int PR_TokenizeString(const char* text) {
    table.count = 0;
    table.text.clear();
    const char* p = text;
    while (table.count < MAX_TOKENS) {
        while (*p && static_cast<uint8_t>(*p) <= ' ') ++p;
        if (!*p) break;
        const int32_t start = static_cast<int32_t>(p - text);
        const char* after = COM_ParseToken(p);
        if (!after) break;
        AddToken(com_token, start, static_cast<int32_t>(after - text));
        p = after;
    }
    return table.count;
}

void PF_tokenize() {
    PF_ReturnFloat(static_cast<float>(PR_TokenizeString(PF_String(0))));
}

void PF_tokenizebyseparator() {
    const char* s = PF_String(0);
    std::string_view separators[MAX_SEPARATORS];
    int count = 0;
    for (int i = 1; i < PF_ArgCount() && count < MAX_SEPARATORS; ++i) separators[count++] = PF_String(i);
    table.count = 0;
    table.text.clear();
    const int32_t size = static_cast<int32_t>(std::strlen(s));
    int32_t start = 0;
    int32_t p = 0;
    while (size > 0 && table.count < MAX_TOKENS) {
        int length = -1;
        while (p < size && (length = SeparatorAt(s + p, separators, count)) < 0) ++p;
        AddToken(std::string_view(s + start, static_cast<size_t>(p - start)), start, p);
        if (p >= size) break;
        start = p + length;
        if (start >= size) break;
        p = start + 1;  // a token's first byte never starts a separator
    }
    PF_ReturnFloat(static_cast<float>(table.count));
}

void PF_argc() {
    PF_ReturnFloat(static_cast<float>(table.count));
}

void PF_argv() {
    const kctoken_t* token = TokenAt(0);
    if (token)
        PF_ReturnTempCopy(&table.text[token->copy]);
    else
        PF_ReturnStringIndex(0);
}

void PF_argv_start_index() {
    const kctoken_t* token = TokenAt(0);
    PF_ReturnFloat(token ? static_cast<float>(token->start) : -1);
}

void PF_argv_end_index() {
    const kctoken_t* token = TokenAt(0);
    PF_ReturnFloat(token ? static_cast<float>(token->end) : -1);
}
