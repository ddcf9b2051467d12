// gfx.wad: whatever its directory says, every lump found lies inside the loaded bytes.
#include <cstdint>
#include <cstdlib>

#include "core/wad.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_WriteFile("ux1/gfx.wad", data, size);
    W_LoadWadFile();
    for (const char* name : {"conchars", "disc", "backtile", "num_0"}) {
        const wadlump_t* lump = nullptr;
        if (const uint8_t* found = W_FindLump(name, &lump)) {
            // The sign tests come first, because a negative number turned into size_t would become
            // huge; adding in size_t also avoids 32-bit overflow.
            if (lump->filepos < 0 || lump->size < 0 || static_cast<size_t>(lump->filepos) + lump->size > size)
                std::abort();
            // The volatile sum keeps the compiler from dropping these reads.
            volatile uint8_t sum = 0;
            for (int32_t i = 0; i < lump->size; ++i) sum = sum + found[i];
        }
    }
    return 0;
}
