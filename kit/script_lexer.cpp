/*
 * Splits script text into a list of tokens in one forward pass that tracks the position and the
 * line. Each turn of the main loop looks at the character at the position and skips white space or
 * a comment, or adds one token. The number and text scanners take the position by reference and
 * leave it just past what they read. Input that fits no rule throws ScriptError with its line, so
 * a caller gets the whole list or none.
 */
#include "kit/script_lexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace kit {

namespace {

// Plain ASCII ranges, so the locale has no say in what a name is.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two-character operators are tried before the single characters.
constexpr std::string_view kPairs[] = {"==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=", "/=", "..."};
constexpr std::string_view kSingles = "+-*/=<>!&|(){}[],;.@";

// A number from position i: decimal with an optional point and exponent, or 0x hexadecimal.
ScriptToken ScanNumber(std::string_view text, size_t& i, int line) {
    ScriptToken token{kTokNumber, "", 0, true, line};
    size_t end = i;
    const bool hex = text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X";
    if (hex) {
        end += 2;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
    } else {
        // Takes any number of points; a second one, as in 1.2.3, stops strtod early and is refused
        // below.
        while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) {
            if (text[end] == '.') token.integer = false;
            ++end;
        }
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            token.integer = false;
            ++end;
            if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
            while (end < text.size() && IsDigit(text[end])) ++end;
        }
    }
    token.text = std::string(text.substr(i, end - i));
    // Without this, 12abc would split into the number 12 and the name abc.
    if (end < text.size() && (IsNameStart(text[end]) || IsDigit(text[end])))
        throw ScriptError(line, "bad number '" + token.text + text[end] + "'");
    char* stop = nullptr;
    errno = 0;
    // A leading zero does not make a number octal.
    token.number = token.integer ? static_cast<double>(std::strtoll(token.text.c_str(), &stop, hex ? 16 : 10))
                                 : std::strtod(token.text.c_str(), &stop);
    // An unread rest catches a bare "0x" or "1e", and errno catches values out of range.
    if (*stop != '\0' || errno != 0) throw ScriptError(line, "bad number '" + token.text + "'");
    i = end;
    return token;
}

// A quoted text from its opening quote at position i, with its escapes turned into characters.
ScriptToken ScanText(std::string_view text, size_t& i, int line) {
    ScriptToken token{kTokText, "", 0, false, line};
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Since a text cannot span lines, the caller's line count stays right without help from
        // here.
        if (text[i] == '\n') throw ScriptError(line, "text without a closing quote");
        if (text[i] != '\\') {
            token.text += text[i];
            continue;
        }
        // A backslash at the very end leaves the loop and is reported below as a missing quote.
        if (++i >= text.size()) break;
        switch (text[i]) {
            case 'n': token.text += '\n'; break;
            case 't': token.text += '\t'; break;
            case '"': token.text += '"'; break;
            case '\\': token.text += '\\'; break;
            case '\'': token.text += '\''; break;
            default: throw ScriptError(line, std::string("unknown escape '\\") + text[i] + "'");
        }
    }
    if (i >= text.size()) throw ScriptError(line, "text without a closing quote");
    ++i;
    return token;
}

}  // namespace

std::vector<ScriptToken> ScriptTokens(std::string_view text) {
    std::vector<ScriptToken> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (text.substr(i, 2) == "//") {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.substr(i, 2) == "/*") {
            // Kept so that the error names the line where the comment opens, not the last line of
            // the file.
            const int start = line;
            i += 2;
            while (i < text.size() && text.substr(i, 2) != "*/") line += text[i++] == '\n';
            if (i >= text.size()) throw ScriptError(start, "comment without an end");
            i += 2;
        } else if (IsNameStart(c)) {
            size_t end = i;
            while (end < text.size() && (IsNameStart(text[end]) || IsDigit(text[end]))) ++end;
            tokens.push_back({kTokName, std::string(text.substr(i, end - i)), 0, false, line});
            i = end;
        } else if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            // A point starts a number when a digit follows, so .5 is a number while the point in
            // e.armor is an operator.
            tokens.push_back(ScanNumber(text, i, line));
        } else if (c == '"') {
            tokens.push_back(ScanText(text, i, line));
        } else {
            std::string punct;
            for (std::string_view pair : kPairs)
                if (text.substr(i, pair.size()) == pair) {
                    punct = pair;
                    break;
                }
            if (punct.empty() && kSingles.find(c) != std::string_view::npos) punct = std::string(1, c);
            if (punct.empty()) throw ScriptError(line, std::string("unexpected character '") + c + "'");
            tokens.push_back({kTokPunct, punct, 0, false, line});
            i += punct.size();
        }
    }
    // Even an empty text yields this token, which gives errors at the end of the input a line to
    // name.
    tokens.push_back({kTokEnd, "", 0, false, line});
    return tokens;
}

}  // namespace kit
