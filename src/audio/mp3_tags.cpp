#include "audio/mp3_tags.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/stream.h"
#include "core/byte_reader.h"
#include "core/console.h"

namespace {

constexpr int64_t ID3V1_SIZE = 128;
constexpr int64_t APE_FOOTER_SIZE = 32;
constexpr int64_t MUSICMATCH_FOOTER_SIZE = 48;
constexpr int64_t LYRICS3_FOOTER_SIZE = 15;
constexpr int64_t LYRICS3V1_WINDOW = 5109;
constexpr int64_t MUSICMATCH_SIZES[] = {7868, 7936, 8004, 8132};

// Reads `count` bytes at `offset` within the handle's current bounds; false when fewer arrive.
bool ReadAt(fshandle_t* fh, int64_t offset, void* buffer, size_t count) {
    if (offset < 0 || offset + static_cast<int64_t>(count) > fh->length) return false;
    if (S_StreamFileSeek(fh, offset, SEEK_SET) != 0) return false;
    return FS_Read(buffer, 1, count, fh) == count && !std::ferror(fh->file);
}

bool AllBytesAre(const uint8_t* bytes, size_t count, uint8_t value) {
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] != value) return false;
    return true;
}

int32_t Long(const uint8_t* bytes) {
    return ByteReader(bytes, 4).I32();
}

// "APETAGEX", version 2000 or 1000, and zero reserved bytes: the 32 bytes of an APE header or footer.
bool IsApeHeader(const uint8_t* bytes) {
    const int32_t version = Long(bytes + 8);
    return std::memcmp(bytes, "APETAGEX", 8) == 0 && (version == 2000 || version == 1000) &&
           AllBytesAre(bytes + 24, 8, 0);
}

// The tag's size as its header or footer gives it, in 64 bits so that no sum wraps.
int64_t ApeSize(const uint8_t* bytes) {
    int64_t size = Long(bytes + 12);
    if (Long(bytes + 8) == 2000 && (ByteReader(bytes + 20, 4).U32() & 0x80000000u)) size += 32;
    return size;
}

// The 48 bytes that end a MusicMatch tag: the signature padded with spaces, a version "d.dd", 12 spaces.
bool IsMusicMatchFooter(const uint8_t* bytes) {
    static constexpr char signature[] = "Brava Software Inc.";
    const size_t length = sizeof signature - 1;
    auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    return std::memcmp(bytes, signature, length) == 0 && AllBytesAre(bytes + length, 32 - length, ' ') &&
           digit(bytes[32]) && bytes[33] == '.' && digit(bytes[34]) && digit(bytes[35]) &&
           AllBytesAre(bytes + 36, 12, ' ');
}

// The 256-byte metadata block and header of a MusicMatch tag both begin so.
bool IsMusicMatchBlock(const uint8_t* bytes) {
    return std::memcmp(bytes, "18273645", 8) == 0 && bytes[8] == 0 && bytes[9] == 0 &&
           AllBytesAre(bytes + 30, 256 - 30, ' ');
}

// The whole tag's size from its offsets and the metadata block it must end with; -1 when it does not add up.
int64_t S_MP3_ParseMusicMatch(fshandle_t* fh) {
    const int64_t len = fh->length;
    uint8_t offsets[20];
    if (!ReadAt(fh, len - 68, offsets, sizeof offsets)) return -1;
    const int64_t first = Long(offsets);
    const int64_t fourth = Long(offsets + 12);
    if (!(0 < first && first < fourth)) return -1;

    uint8_t block[256];
    int64_t back = -1;
    for (const int64_t size : MUSICMATCH_SIZES) {
        if (len < size + 324) return -1;
        if (!ReadAt(fh, len - (size + 324), block, sizeof block)) return -1;
        if (IsMusicMatchBlock(block)) {
            back = size + 324;
            break;
        }
    }
    if (back < 0) return -1;
    uint8_t gap[4];
    if (!ReadAt(fh, len - back - 4, gap, sizeof gap) || !AllBytesAre(gap, 4, 0)) return -1;

    back += fourth - first;
    if (len < back) return -1;
    uint8_t image[8];
    if (!ReadAt(fh, len - back, image, sizeof image)) return -1;
    const int64_t image_size = Long(image + 4);
    if (image_size < 0 || image_size != fourth - first - 12) return -1;

    if (len < back + 256) return back;
    if (!ReadAt(fh, len - back - 256, block, sizeof block)) return -1;
    return IsMusicMatchBlock(block) ? back + 256 : back;
}

int S_MP3_SkipMusicMatch(fshandle_t* fh) {
    if (fh->length < 68) return 0;
    uint8_t footer[MUSICMATCH_FOOTER_SIZE];
    if (!ReadAt(fh, fh->length - MUSICMATCH_FOOTER_SIZE, footer, sizeof footer)) return -1;
    if (!IsMusicMatchFooter(footer)) return 0;
    const int64_t size = S_MP3_ParseMusicMatch(fh);
    if (size < 0 || size >= fh->length) return -1;
    fh->length -= static_cast<int32_t>(size);
    Con_DPrintf("MP3: skipped %ld bytes MusicMatch tag\n", static_cast<long>(size));
    return 1;
}

// With `check_others`, 128 bytes that begin "TAG" but end as another tag's footer are that tag's.
int S_MP3_SkipID3v1(fshandle_t* fh, bool check_others) {
    if (fh->length < ID3V1_SIZE) return 0;
    uint8_t tag[ID3V1_SIZE];
    if (!ReadAt(fh, fh->length - ID3V1_SIZE, tag, sizeof tag)) return -1;
    if (std::memcmp(tag, "TAG", 3) != 0) return 0;
    if (check_others) {
        if (IsMusicMatchFooter(tag + 80) || IsApeHeader(tag + 96)) return 0;
        if (std::memcmp(tag + 119, "LYRICS200", 9) == 0 || std::memcmp(tag + 119, "LYRICSEND", 9) == 0) return 0;
    }
    fh->length -= static_cast<int32_t>(ID3V1_SIZE);
    Con_DPrintf("MP3: skipped %ld bytes ID3v1 tag\n", static_cast<long>(ID3V1_SIZE));
    return 1;
}

int S_MP3_SkipAPE(fshandle_t* fh) {
    if (fh->length < APE_FOOTER_SIZE) return 0;
    uint8_t footer[APE_FOOTER_SIZE];
    if (!ReadAt(fh, fh->length - APE_FOOTER_SIZE, footer, sizeof footer)) return -1;
    if (!IsApeHeader(footer)) return 0;
    // The size counts the footer itself; one that claims less would leave the same footer to be found again.
    const int64_t size = ApeSize(footer);
    if (size < APE_FOOTER_SIZE || size >= fh->length) return -1;
    fh->length -= static_cast<int32_t>(size);
    Con_DPrintf("MP3: skipped %ld bytes APE tag\n", static_cast<long>(size));
    return 1;
}

// Version 1 has no size: its start is the first "LYRICSBEGIN" within the largest tag it may be.
int64_t Lyrics3v1Size(fshandle_t* fh) {
    if (fh->length < 20) return -1;
    const int64_t window = fh->length < LYRICS3V1_WINDOW + 1 ? fh->length : LYRICS3V1_WINDOW;
    uint8_t bytes[LYRICS3V1_WINDOW];
    const size_t count = static_cast<size_t>(window - 9);
    if (!ReadAt(fh, fh->length - window, bytes, count)) return -1;
    for (size_t i = 0; i + 11 <= count; ++i)
        if (std::memcmp(bytes + i, "LYRICSBEGIN", 11) == 0) return window - static_cast<int64_t>(i);
    return -1;
}

int64_t Lyrics3v2Size(fshandle_t* fh, const uint8_t* footer) {
    int64_t size = 0;
    for (int i = 0; i < 6; ++i) {
        if (footer[i] < '0' || footer[i] > '9') return -1;
        size = size * 10 + (footer[i] - '0');
    }
    size += LYRICS3_FOOTER_SIZE;
    if (size < LYRICS3_FOOTER_SIZE || size >= fh->length) return -1;
    uint8_t begin[11];
    if (!ReadAt(fh, fh->length - size, begin, sizeof begin) || std::memcmp(begin, "LYRICSBEGIN", 11) != 0) return -1;
    return size;
}

int S_MP3_SkipLyrics3(fshandle_t* fh) {
    if (fh->length < LYRICS3_FOOTER_SIZE) return 0;
    uint8_t footer[LYRICS3_FOOTER_SIZE];
    if (!ReadAt(fh, fh->length - LYRICS3_FOOTER_SIZE, footer, sizeof footer)) return -1;
    int64_t size;
    if (std::memcmp(footer + 6, "LYRICS200", 9) == 0)
        size = Lyrics3v2Size(fh, footer);
    else if (std::memcmp(footer + 6, "LYRICSEND", 9) == 0)
        size = Lyrics3v1Size(fh);
    else
        return 0;
    if (size < 0) return -1;
    fh->length -= static_cast<int32_t>(size);
    Con_DPrintf("MP3: skipped %ld bytes Lyrics3 tag\n", static_cast<long>(size));
    return 1;
}

// The size of an ID3v2 or APE tag at the start, 0 when there is none; the zero bytes padding an ID3v2 tag within
// the bytes at hand belong to it.
int64_t LeadingTagSize(const uint8_t* bytes, size_t count) {
    if (count >= 10 && std::memcmp(bytes, "ID3", 3) == 0 && bytes[3] != 0xFF && bytes[4] != 0xFF && bytes[6] < 0x80 &&
        bytes[7] < 0x80 && bytes[8] < 0x80 && bytes[9] < 0x80) {
        int64_t size = 10 + ((int64_t{bytes[6]} << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
        if (bytes[5] & 0x10) size += 10;
        while (size < static_cast<int64_t>(count) && bytes[size] == 0) ++size;
        Con_DPrintf("MP3: skipped %ld bytes ID3v2 tag\n", static_cast<long>(size));
        return size;
    }
    if (count >= 32 && IsApeHeader(bytes)) {
        const int64_t size = ApeSize(bytes);
        Con_DPrintf("MP3: skipped %ld bytes APE tag\n", static_cast<long>(size));
        return size;
    }
    return 0;
}

bool SkipTrailingTags(fshandle_t* fh) {
    const int musicmatch = S_MP3_SkipMusicMatch(fh);
    if (musicmatch < 0 || S_MP3_SkipID3v1(fh, musicmatch == 1) < 0) return false;
    for (;;) {
        int found = S_MP3_SkipLyrics3(fh);
        if (found == 0) found = S_MP3_SkipMusicMatch(fh);
        if (found == 0) found = S_MP3_SkipAPE(fh);
        if (found < 0) return false;
        if (found == 0) return true;
    }
}

bool SkipAllTags(fshandle_t* fh) {
    uint8_t head[128];
    if (S_StreamFileSeek(fh, 0, SEEK_SET) != 0) return false;
    const size_t count = FS_Read(head, 1, sizeof head, fh);
    if (count == 0 || std::ferror(fh->file)) return false;
    const int64_t leading = LeadingTagSize(head, count);
    if (leading < 0 || leading >= fh->length) return false;
    fh->start += static_cast<int32_t>(leading);
    fh->length -= static_cast<int32_t>(leading);
    return SkipTrailingTags(fh) && fh->length > 0;
}

}  // namespace

int S_MP3_SkipTags(fshandle_t* fh) {
    const int32_t start = fh->start;
    const int32_t length = fh->length;
    if (SkipAllTags(fh)) {
        S_StreamFileSeek(fh, 0, SEEK_SET);
        return 0;
    }
    std::clearerr(fh->file);
    fh->start = start;
    fh->length = length;
    S_StreamFileSeek(fh, 0, SEEK_SET);
    return -1;
}
