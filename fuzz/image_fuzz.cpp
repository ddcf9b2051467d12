// TGA and PCX files: whatever the header claims, a load is fatal or returns width x height pixels of its own, and
// the file is closed either way. The same bytes are read as both formats.
#include <cstdint>
#include <cstdlib>

#include "core/errors.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "render/image_read.h"

namespace {

void Load(const char* name) {
    const int mark = Hunk_LowMark();
    try {
        int width = 0, height = 0;
        const uint8_t* pixels = Image_LoadImage(name, &width, &height);
        if (!pixels || width < 1 || height < 1) std::abort();
        volatile uint8_t sum = 0;
        for (int64_t i = 0; i < int64_t{width} * height * 4; ++i) sum = sum + pixels[i];
    } catch (const SysError&) {
    }
    Hunk_FreeToLowMark(mark);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_WriteFile("ux1/textures/fuzz.tga", data, size);
    Fuzz_WriteFile("ux1/gfx/fuzz.pcx", data, size);
    Load("textures/fuzz");
    Load("gfx/fuzz");
    return 0;
}
