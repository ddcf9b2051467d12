// Tags around MPEG audio: whatever the tags claim, removing them leaves a non-empty part of the file, or the
// handle exactly as it was.
#include <cstdint>
#include <cstdlib>

#include "audio/mp3_tags.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Start();
    Fuzz_WriteFile("ux1/music/fuzz.mp3", data, size);
    fshandle_t* fh = FS_Open("music/fuzz.mp3");
    if (!fh) return 0;
    const int64_t start = fh->start;
    const int64_t end = start + fh->length;
    if (S_MP3_SkipTags(fh) == 0) {
        if (fh->start < start || fh->length <= 0 || fh->start + int64_t{fh->length} > end || fh->pos != 0) std::abort();
    } else if (fh->start != start || fh->start + int64_t{fh->length} != end || fh->pos != 0) {
        std::abort();
    }
    FS_Close(fh);
    return 0;
}
