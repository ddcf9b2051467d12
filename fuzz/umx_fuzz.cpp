// UMX packages: whatever the tables say, the walk reads only the file, ends, and narrows the stream to a part of
// it. No codec list is set up, so the walk is all that runs.
#include <cstdint>
#include <cstdlib>

#include "audio/stream.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Start();
    Fuzz_WriteFile("ux1/music/fuzz.umx", data, size);
    soundstream_t* stream = S_OpenStreamFile("music/fuzz.umx", &umx_codec, 1);
    if (!stream) return 0;
    const int64_t start = stream->fh.start;
    const int64_t end = start + stream->fh.length;
    if (umx_codec.open(stream)) std::abort();
    const fshandle_t& fh = stream->fh;
    if (fh.start < start || fh.length < 0 || fh.start + int64_t{fh.length} > end) std::abort();
    S_StreamCloseFile(stream);
    return 0;
}
