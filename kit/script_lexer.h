// The words of the script language: names, numbers, quoted texts and punctuation, each with its line.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum TokenKind { kTokName, kTokNumber, kTokText, kTokPunct, kTokEnd };

struct ScriptToken {
    TokenKind kind = kTokEnd;
    std::string text;  // a name, the punctuation, or a text with its escapes already turned into characters
    double number = 0;
    bool integer = false;  // written without a point or exponent (decimal or 0x hexadecimal)
    int line = 0;
};

// Every failure of the script compiler: the line within the file being read.
struct ScriptError : std::runtime_error {
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

// Comments are // to the end of the line and /* ... */. Texts know the escapes \n, \t, \", \\ and \'.
// The list ends with one kTokEnd token.
std::vector<ScriptToken> ScriptTokens(std::string_view text);

}  // namespace kit
