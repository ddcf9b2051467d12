// The localization text: any bytes load, and every lookup and format stays inside its buffers.
#include <cstdint>

#include "core/localization.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_WriteFile("localization/loc_english.txt", data, size);
    LOC_LoadFile();
    LOC_GetString("$title");
    LOC_Format(
        LOC_GetString("$format"), [](int, void*) -> const char* { return "argument"; }, nullptr);
    return 0;
}
