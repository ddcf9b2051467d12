// The text parsers: tokens, numbers, info strings and wildcards over any bytes.
#include <cstdint>
#include <string>

#include "core/info_string.h"
#include "core/strings.h"
#include "core/tokens.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Start();
    // The copy ends in a zero byte, which the raw input lacks and the parsers below need.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each call leaves a token in com_token and returns where to go on; null ends the loop.
    for (const char* rest = text.c_str(); (rest = COM_ParseToken(rest));) {
        COM_ParseInt(com_token);
        COM_ParseFloat(com_token);
    }
    Info_Enumerate(text.c_str(), [](const char*, const char*) {});
    char info[INFO_STRING_SIZE] = "\\a\\b";
    // Five bytes "abcde" split into "ab" and "cde".
    const size_t half = text.size() / 2;
    Info_SetKey(info, text.substr(0, half).c_str(), text.c_str() + half);
    COM_WildcardMatch(text.substr(0, half).c_str(), text.c_str() + half);
    char base[32];
    COM_FileBaseName(text.c_str(), base, sizeof base);
    COM_FileExtension(text.c_str());
    return 0;
}
