// The RIFF WAVE reader of sound effects. Every field is read through the bounded reader and only from inside the
// chunk that holds it: a chunk too short for its fields counts as absent.
#include <cstdint>
#include <cstring>

#include "audio/sample_loader.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"

namespace {

// A walk over the chunks of [start, end) of the file, resumable after a match.
struct chunksearch_t {
    std::span<const uint8_t> wav;
    size_t cursor;
    size_t end;
};

struct chunk_t {
    bool found;
    size_t offset;   // of the chunk's name
    int32_t length;  // of its content
};

chunk_t S_WavFindChunk(chunksearch_t& search, const char* name) {
    while (search.cursor + 9 <= search.end) {
        ByteReader reader(search.wav.subspan(search.cursor, search.end - search.cursor));
        const std::span<const uint8_t> tag = reader.Take(4);
        const int32_t length = reader.I32();
        if (length < 0 || static_cast<size_t>(length) > reader.Remaining()) {
            Con_DPrintf2("bad \"%s\" chunk length (%d)\n", name, length);
            return {};
        }
        const size_t offset = search.cursor;
        search.cursor += ((static_cast<size_t>(length) + 1) & ~size_t{1}) + 8;
        if (std::memcmp(tag.data(), name, 4) == 0) return {true, offset, length};
    }
    return {};
}

ByteReader ChunkReader(std::span<const uint8_t> wav, const chunk_t& chunk) {
    return ByteReader(wav.subspan(chunk.offset, static_cast<size_t>(chunk.length) + 8));
}

}  // namespace

wavformat_t S_ParseWavInfo(const char* name, std::span<const uint8_t> wav) {
    wavformat_t info{};
    chunksearch_t search{wav, 0, wav.size()};

    const chunk_t riff = S_WavFindChunk(search, "RIFF");
    if (!riff.found || riff.length < 4 || std::memcmp(wav.data() + riff.offset + 8, "WAVE", 4) != 0) {
        Con_Printf("%s missing RIFF/WAVE chunks\n", name);
        return info;
    }
    const size_t region = riff.offset + 12;
    const size_t region_end = riff.offset + 8 + static_cast<size_t>(riff.length);

    search = {wav, region, region_end};
    const chunk_t fmt = S_WavFindChunk(search, "fmt ");
    if (!fmt.found || fmt.length < 16) {
        Con_Printf("%s is missing fmt chunk\n", name);
        return info;
    }
    ByteReader format = ChunkReader(wav, fmt);
    format.Seek(8);
    if (format.U16() != 1) {
        Con_Printf("%s is not Microsoft PCM format\n", name);
        return info;
    }
    info.channels = format.U16();
    info.rate = format.I32();
    format.Seek(8 + 14);
    const int bits = format.U16();
    if (bits != 8 && bits != 16) return info;  // the loader names the width
    info.width = bits / 8;

    bool marked_loop = false;
    int64_t loop_end = 0;
    search = {wav, region, region_end};
    const chunk_t cue = S_WavFindChunk(search, "cue ");
    if (cue.found && cue.length >= 28) {
        ByteReader reader = ChunkReader(wav, cue);
        reader.Seek(32);
        info.loopstart = reader.I32();
        const chunk_t list = S_WavFindChunk(search, "LIST");
        if (list.found && list.length >= 24) {
            ByteReader label = ChunkReader(wav, list);
            label.Seek(24);
            const int32_t loop_length = label.I32();
            if (std::memcmp(label.Take(4).data(), "mark", 4) == 0) {
                marked_loop = true;
                loop_end = static_cast<int64_t>(info.loopstart) + loop_length;
            }
        }
    } else {
        info.loopstart = -1;
    }

    search = {wav, region, region_end};
    const chunk_t data = S_WavFindChunk(search, "data");
    if (!data.found) {
        // Without samples a marked loop must not stand in for their count.
        Con_Printf("%s is missing data chunk\n", name);
        return info;
    }
    const int32_t count = data.length / info.width;
    if (!marked_loop) {
        info.samples = count;
    } else {
        if (loop_end < 0 || loop_end > count) Sys_Error("%s has a bad loop length", name);
        info.samples = static_cast<int32_t>(loop_end);
    }
    info.dataofs = static_cast<int32_t>(data.offset + 8);
    return info;
}
