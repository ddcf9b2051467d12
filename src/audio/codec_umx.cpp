// UMX packages: a package of name and export tables around one piece of music (a module, a WAV or an MPEG layer
// II stream). Opening walks the tables to the music, narrows the stream to it and hands the stream to the codec of
// its format. Every read of the walk is bounded by the file, every size is 64 bits wide, and any overrun makes the
// package unrecognised.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/stream.h"
#include "core/byte_reader.h"
#include "core/console.h"

namespace {

constexpr uint32_t UMX_TAG = 0x9E2A83C1;
constexpr size_t UMX_HEADER_SIZE = 64;

enum umxtype_t : int { UMX_IT = 0, UMX_S3M, UMX_XM, UMX_MOD, UMX_WAV, UMX_MP2 };
constexpr const char* umx_type_names[] = {"IT", "S3M", "XM", "MOD", "WAV", "MP2"};

struct umxheader_t {
    int32_t version;
    int64_t name_count;
    int64_t name_offset;
    int64_t export_count;
    int64_t export_offset;
    int64_t import_count;
    int64_t import_offset;
};

struct umxmusic_t {
    int type;
    int64_t offset;
    int64_t size;
};

// Up to `count` bytes at `offset` of the stream; how many arrived.
size_t ReadAt(fshandle_t* fh, int64_t offset, uint8_t* buffer, size_t count) {
    if (offset < 0 || offset > fh->length) return 0;
    if (S_StreamFileSeek(fh, offset, SEEK_SET) != 0) return 0;
    return FS_Read(buffer, 1, count, fh);
}

// A signed integer of one to five bytes; a short read leaves the reader bad.
int64_t ReadCompact(ByteReader& reader) {
    const uint8_t first = reader.U8();
    int64_t value = first & 0x3F;
    if (first & 0x40) {
        int shift = 6;
        uint8_t next;
        do {
            next = reader.U8();
            value |= static_cast<int64_t>(shift < 27 ? next & 0x7F : next) << shift;
            shift += 7;
        } while ((next & 0x80) && shift <= 27);
    }
    return (first & 0x80) ? -value : value;
}

bool Matches(fshandle_t* fh, int64_t offset, const char* text) {
    uint8_t bytes[16];
    const size_t length = std::strlen(text);
    return ReadAt(fh, offset, bytes, length) == length && std::memcmp(bytes, text, length) == 0;
}

// The type the data at `offset` really has, which for S3M may be IT; -1 when it is not of the type named.
int S_UMX_CheckModuleType(fshandle_t* fh, int64_t offset, int type) {
    uint8_t head[17];
    switch (type) {
        case UMX_IT: return Matches(fh, offset, "IMPM") ? UMX_IT : -1;
        case UMX_S3M:
            if (Matches(fh, offset + 44, "SCRM")) return UMX_S3M;
            return Matches(fh, offset, "IMPM") ? UMX_IT : -1;
        case UMX_XM:
            if (ReadAt(fh, offset, head, 17) != 17 || std::memcmp(head, "Extended Module:", 16) != 0 ||
                head[16] != ' ' || ReadAt(fh, offset + 37, head, 1) != 1 || head[0] != 0x1A)
                return -1;
            return UMX_XM;
        case UMX_MOD: return Matches(fh, offset + 1080, "M.K.") || Matches(fh, offset + 1080, "M!K!") ? UMX_MOD : -1;
        case UMX_WAV: return Matches(fh, offset, "RIFF") && Matches(fh, offset + 8, "WAVE") ? UMX_WAV : -1;
        case UMX_MP2:
            if (ReadAt(fh, offset, head, 2) != 2) return -1;
            {
                const unsigned sync = (head[0] << 8) | (head[1] & 0xFE);
                return sync == 0xFFFC || sync == 0xFFF4 ? UMX_MP2 : -1;
            }
        default: return -1;
    }
}

// The name index of the music's format, and where its data lies; false when the export does not fit the file.
bool S_UMX_ReadExport(fshandle_t* fh, const umxheader_t& header, int64_t serial_offset, int64_t& name_index,
                      umxmusic_t& music) {
    uint8_t bytes[40];
    const size_t got = ReadAt(fh, serial_offset, bytes, sizeof bytes);
    if (got < 37) return false;
    ByteReader reader(bytes, got);
    if (header.version < 40) reader.Take(8);
    if (header.version < 60) reader.Take(16);
    ReadCompact(reader);
    name_index = ReadCompact(reader);
    if (header.version >= 62) reader.Take(4);
    music.size = ReadCompact(reader);
    music.offset = serial_offset + static_cast<int64_t>(reader.pos);
    return !reader.bad;
}

// The name at `index` of the name table, walked entry by entry within the file.
bool ReadName(fshandle_t* fh, const umxheader_t& header, int64_t index, char (&name)[64]) {
    int64_t pos = header.name_offset;
    for (int64_t i = 0;; ++i) {
        uint8_t bytes[63];
        const size_t got = ReadAt(fh, pos, bytes, sizeof bytes);
        if (got == 0) return false;
        size_t begin = 0;
        size_t length;  // without the terminator
        if (header.version < 64) {
            const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, got));
            if (!end) return false;
            length = static_cast<size_t>(end - bytes);
        } else {
            if (bytes[0] < 1) return false;
            begin = 1;
            length = bytes[0] - 1u;
        }
        if (i == index) {
            if (begin + length > got) return false;
            std::memcpy(name, bytes + begin, length);
            name[length] = 0;
            return true;
        }
        pos += static_cast<int64_t>(begin + length + 1 + 4);
    }
}

bool S_UMX_FindMusic(fshandle_t* fh, const umxheader_t& header, umxmusic_t& music) {
    if (header.name_offset >= fh->length || header.export_offset >= fh->length || header.import_offset >= fh->length) {
        Con_DPrintf("Illegal values in header.\n");
        return false;
    }
    uint8_t bytes[64];
    const size_t got = ReadAt(fh, header.export_offset, bytes, sizeof bytes);
    ByteReader reader(bytes, got);
    ReadCompact(reader);                     // class
    ReadCompact(reader);                     // super
    if (header.version >= 60) reader.U32();  // package
    ReadCompact(reader);                     // object name
    reader.U32();                            // object flags
    const int64_t serial_size = ReadCompact(reader);
    const int64_t serial_offset = ReadCompact(reader);
    if (reader.bad || serial_size <= 0 || serial_offset < 0 || serial_offset > fh->length - 40) return false;

    int64_t name_index = -1;
    if (!S_UMX_ReadExport(fh, header, serial_offset, name_index, music)) return false;
    if (name_index < 0 || name_index >= header.name_count || music.size <= 0 || music.offset + music.size > fh->length)
        return false;
    char name[64];
    if (!ReadName(fh, header, name_index, name)) return false;
    music.type = -1;
    for (int type = 0; type < static_cast<int>(std::size(umx_type_names)); ++type)
        if (strcasecmp(name, umx_type_names[type]) == 0) music.type = type;
    if (music.type < 0) return false;
    music.type = S_UMX_CheckModuleType(fh, music.offset, music.type);
    return music.type >= 0;
}

// False after the developer message when the header is not a package's.
bool ReadHeader(fshandle_t* fh, umxheader_t& header) {
    uint8_t bytes[UMX_HEADER_SIZE];
    if (ReadAt(fh, 0, bytes, sizeof bytes) != sizeof bytes) return false;
    ByteReader reader(bytes, sizeof bytes);
    const uint32_t tag = reader.U32();
    if (tag != UMX_TAG) {
        Con_DPrintf("Unknown header tag 0x%x\n", tag);
        return false;
    }
    header.version = reader.I32();
    reader.U32();  // package flags
    header.name_count = reader.I32();
    header.name_offset = reader.I32();
    header.export_count = reader.I32();
    header.export_offset = reader.I32();
    header.import_count = reader.I32();
    header.import_offset = reader.I32();
    if (header.name_count < 0 || header.export_count < 0 || header.import_count < 0 || header.name_offset < 36 ||
        header.export_offset < 36 || header.import_offset < 36) {
        Con_DPrintf("Illegal values in header.\n");
        return false;
    }
    return true;
}

uint32_t CodecTypeOf(int type) {
    switch (type) {
        case UMX_WAV: return MUSIC_CODEC_WAV;
        case UMX_MP2: return MUSIC_CODEC_MP3;
        default: return MUSIC_CODEC_MODULE;
    }
}

bool S_UMX_Open(soundstream_t* stream) {
    fshandle_t* fh = &stream->fh;
    umxheader_t header{};
    umxmusic_t music{};
    if (!ReadHeader(fh, header) || !S_UMX_FindMusic(fh, header, music)) {
        Con_DPrintf("%s: unrecognized umx\n", stream->name);
        return false;
    }
    Con_DPrintf("%s: %s data @ 0x%x, %d bytes\n", stream->name, umx_type_names[music.type],
                static_cast<unsigned>(music.offset), static_cast<int>(music.size));
    fh->start += static_cast<int32_t>(music.offset);
    fh->length = static_cast<int32_t>(music.size);
    S_StreamFileSeek(fh, 0, SEEK_SET);
    soundcodec_t* codec = S_CodecForType(CodecTypeOf(music.type));
    if (!codec) return false;
    stream->codec = codec;
    return codec->open(stream);
}

int S_UMX_Stub(soundstream_t*, int, void*) {
    return -1;
}

int S_UMX_RewindStub(soundstream_t*) {
    return -1;
}

}  // namespace

soundcodec_t umx_codec = {
    MUSIC_CODEC_UMX,
    1,
    "umx",
    S_CodecNoInit,
    S_CodecNoShutdown,
    S_UMX_Open,
    S_UMX_Stub,
    S_UMX_RewindStub,
    nullptr,
    S_StreamCloseFile,
    nullptr,
};
