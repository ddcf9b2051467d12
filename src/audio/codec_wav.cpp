// Uncompressed WAV music: the header is read through the stream's bounds, then the samples straight through.
#include <bit>
#include <cstdio>
#include <cstring>

#include "audio/stream.h"
#include "core/byte_reader.h"
#include "core/console.h"

namespace {

// With an item size of 1 the result counts bytes, so a partial read shows up as a smaller number.
bool ReadExactly(fshandle_t* fh, void* buffer, size_t size) {
    return FS_Read(buffer, 1, size, fh) == size;
}

// A failure sticks: once ok is false, later calls read nothing and leave it false, so a caller can
// read several fields and test once. The value returned means nothing then.
int32_t ReadLong(fshandle_t* fh, bool& ok) {
    uint8_t bytes[4];
    ok = ok && ReadExactly(fh, bytes, sizeof bytes);
    return ByteReader(bytes, sizeof bytes).I32();
}

int ReadShort(fshandle_t* fh, bool& ok) {
    uint8_t bytes[2];
    ok = ok && ReadExactly(fh, bytes, sizeof bytes);
    return ByteReader(bytes, sizeof bytes).U16();
}

// A skip past the end stops at the end, where the next read fails.
bool Skip(fshandle_t* fh, int64_t bytes) {
    return S_StreamFileSeek(fh, fh->pos + bytes, SEEK_SET) == 0;
}

// The content length of the next chunk of that name, the handle at its content; -1 when there is none.
int32_t S_WAV_FindChunk(fshandle_t* fh, const char* name) {
    // The search starts at the handle's position and runs forward, so chunks before it are not
    // found again.
    for (;;) {
        char tag[4];
        if (!ReadExactly(fh, tag, sizeof tag)) return -1;
        bool ok = true;
        const int32_t length = ReadLong(fh, ok);
        if (!ok) return -1;
        if (length < 0) {
            Con_Printf("WAV: Negative chunk length\n");
            return -1;
        }
        if (std::memcmp(tag, name, 4) == 0) return length;
        // Chunks are padded to an even length: a length of 5 skips 6 bytes, a length of 4 skips 4.
        // The sum is 64 bits wide because the largest length plus one would overflow 32.
        const int64_t skip = (static_cast<int64_t>(length) + 1) & ~int64_t{1};
        if (fh->pos + skip > fh->length) return -1;
        if (!Skip(fh, skip)) return -1;
    }
}

bool S_WAV_ReadHeader(const char* name, fshandle_t* fh, snd_info_t& info) {
    uint8_t riff[12];
    if (!ReadExactly(fh, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        Con_Printf("%s is missing RIFF/WAVE chunks\n", name);
        return false;
    }
    const int32_t fmt_length = S_WAV_FindChunk(fh, "fmt ");
    // The test also catches the -1 of a chunk not found. Sixteen bytes are what the reads below
    // consume: 2 + 2 + 4 + 4 + 2 + 2.
    if (fmt_length < 16) {
        Con_Printf("%s is missing fmt chunk\n", name);
        return false;
    }
    bool ok = true;
    const int tag = ReadShort(fh, ok);
    if (!ok || tag != 1) {
        Con_Printf("%s is not Microsoft PCM format\n", name);
        return false;
    }
    info.channels = ReadShort(fh, ok);
    info.rate = ReadLong(fh, ok);
    ReadLong(fh, ok);   // bytes per second
    ReadShort(fh, ok);  // block alignment
    info.bits = ReadShort(fh, ok);
    // This one test of ok covers all the reads since the format tag.
    if (!ok || (info.bits != 8 && info.bits != 16)) {
        Con_Printf("%s is not 8 or 16 bit\n", name);
        return false;
    }
    info.dataofs = 0;
    info.width = info.bits / 8;
    // The first 16 bytes are already consumed, so only the padded rest is skipped: a length of 18
    // skips 2 bytes, and 17 does too.
    if (fmt_length > 16 && !Skip(fh, ((static_cast<int64_t>(fmt_length) + 1) & ~int64_t{1}) - 16)) {
        Con_Printf("%s is missing data chunk\n", name);
        return false;
    }
    const int32_t data_length = S_WAV_FindChunk(fh, "data");
    if (data_length < 0) {
        Con_Printf("%s is missing data chunk\n", name);
        return false;
    }
    info.size = data_length;
    if (info.channels != 1 && info.channels != 2) {
        Con_Printf("Unsupported number of channels %d in %s\n", info.channels, name);
        return false;
    }
    // Counts frames, not single values: 1003 bytes of 16-bit stereo give 1003 / 2 / 2 = 250. The
    // channel check has to come first, since a count of 0 would divide by zero here.
    info.samples = info.size / info.width / info.channels;
    if (info.samples == 0) {
        Con_Printf("%s has zero samples\n", name);
        return false;
    }
    return true;
}

bool S_WAV_Open(soundstream_t* stream) {
    fshandle_t& fh = stream->fh;
    if (!S_WAV_ReadHeader(stream->name, &fh, stream->info)) return false;
    // The header reader leaves the handle at the first sample, so position plus data size must
    // stay within the file; the sum is 64 bits wide so that a huge size cannot wrap.
    if (static_cast<int64_t>(fh.pos) + stream->info.size > fh.length) {
        Con_Printf("%s data size mismatch\n", stream->name);
        return false;
    }
    // The samples become the whole of the handle, so that a rewind lands on the first one.
    fh.start += fh.pos;
    // Start and length both use the old position, so it is zeroed last. With 44 bytes of header in
    // a file of 1044, the start moves on by 44 and the length becomes 1000.
    fh.length -= fh.pos;
    fh.pos = 0;
    return true;
}

int S_WAV_Read(soundstream_t* stream, int bytes, void* buffer) {
    // The limit is the size of the data chunk, not the handle's length, so chunks that follow the
    // samples are not played as sound.
    const int remaining = stream->info.size - stream->fh.pos;
    if (remaining <= 0) return 0;
    const int count = bytes < remaining ? bytes : remaining;
    // A short read gives up the whole block and returns 0, the same as the end of the data.
    if (FS_Read(buffer, 1, static_cast<size_t>(count), &stream->fh) != static_cast<size_t>(count)) return 0;
    if constexpr (std::endian::native == std::endian::big) {
        if (stream->info.width == 2) {
            auto* samples = static_cast<uint8_t*>(buffer);
            // WAV samples are little-endian. The bound i + 1 < count leaves an odd last byte
            // alone.
            for (int i = 0; i + 1 < count; i += 2) std::swap(samples[i], samples[i + 1]);
        }
    }
    return count;
}

int S_WAV_Rewind(soundstream_t* stream) {
    std::clearerr(stream->fh.file);
    return S_StreamFileSeek(&stream->fh, 0, SEEK_SET) == 0 ? 0 : -1;
}

}  // namespace

soundcodec_t wav_codec = {
    MUSIC_CODEC_WAV,   1,       "wav", S_CodecNoInit, S_CodecNoShutdown, S_WAV_Open, S_WAV_Read, S_WAV_Rewind, nullptr,
    S_StreamCloseFile, nullptr,
};
