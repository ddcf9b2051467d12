/*
 * Loads a WAD2 archive into one memory block, reads its directory into corrected records, and
 * answers lookups by linear search with pointers into that block. Bounds are corrected and picture
 * headers converted while loading, so a lookup just compares names. One archive is held at a time:
 * loading another frees the block and clears the records, which invalidates all pointers handed
 * out before.
 */
#include "core/wad.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"

namespace {

constexpr size_t WAD_HEADER_SIZE = 12;
// Three 32-bit numbers, four single bytes and a 16-byte name: 12 + 4 + 16. ReadRecord must consume
// exactly this much, as records are read back to back.
constexpr size_t WAD_RECORD_SIZE = 32;

struct wadstate_t {
    // The caller's pointer, not a copy; the messages during loading use it.
    const char* filename;
    uint8_t* base;  // the whole file, from COM_LoadFileMalloc
    int64_t length;
    std::vector<wadlump_t> lumps;
};

wadstate_t wad;

// Stored and requested names both pass through here, which is what makes lookups ignore ASCII
// case. A 16-character name fills the array and leaves no terminator.
void CleanName(char out[16], const char* name) {
    std::memset(out, 0, 16);
    for (int i = 0; i < 16 && name[i]; ++i) out[i] = name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i];
}

wadlump_t ReadRecord(ByteReader& reader) {
    wadlump_t lump;
    lump.filepos = LittleLong(reader.I32());
    lump.disksize = LittleLong(reader.I32());
    lump.size = LittleLong(reader.I32());
    lump.type = static_cast<char>(reader.U8());
    lump.compression = static_cast<char>(reader.U8());
    lump.pad1 = static_cast<char>(reader.U8());
    lump.pad2 = static_cast<char>(reader.U8());
    char raw[17] = {};
    std::memcpy(raw, reader.Take(16).data(), 16);
    CleanName(lump.name, raw);
    return lump;
}

// Keeps every lump inside the file, with the messages that say what was wrong.
void CorrectBounds(wadlump_t& lump) {
    // Widened to 64 bits so that adding a size near the 32-bit limit cannot overflow.
    const int64_t filepos = lump.filepos;
    // When just the size overruns, disksize is used instead: in a 500-byte file, position 100 with
    // size 900 and disksize 50 becomes size 50.
    if (filepos + lump.size > wad.length && filepos + lump.disksize <= wad.length) lump.size = lump.disksize;
    if (filepos > wad.length || lump.size < 0) {
        Con_Printf("Wad file %s lump \"%.16s\" begins %u bytes beyond end of wad\n", wad.filename, lump.name,
                   static_cast<unsigned>(filepos - wad.length));
        // Moved to the start of the file, with the size clamped, so that the lump still points
        // inside the block.
        lump.filepos = 0;
        int64_t size = lump.size < 0 ? 0 : lump.size;
        if (size > wad.length) size = wad.length;
        lump.size = static_cast<int32_t>(size);
    } else if (filepos < 0 || filepos + lump.size > wad.length) {
        Con_Printf("Wad file %s lump \"%.16s\" extends %u bytes beyond end of wad (lump size: %u)\n", wad.filename,
                   lump.name, static_cast<unsigned>(filepos + lump.size - wad.length),
                   static_cast<unsigned>(lump.size));
        // Keeps the part that exists: position 400 with size 200 in a 500-byte file is cut to 100.
        const int64_t size = wad.length - filepos;
        lump.size = static_cast<int32_t>(size < 0 ? 0 : size);
        // Cut at the end of the file, a lump that starts before it would still be read outside the block.
        if (lump.filepos < 0 || lump.filepos + static_cast<int64_t>(lump.size) > wad.length) {
            lump.filepos = 0;
            lump.size = 0;
        }
    }
}

// The picture size is stored in host order in place, as every reader of the lump expects.
void ConvertPicture(const wadlump_t& lump) {
    if (lump.size < 8) return;
    uint8_t* data = wad.base + lump.filepos;
    for (int i = 0; i < 2; ++i) {
        int32_t value;
        // Copied through a local because a lump may start at an address that is not aligned for a
        // 32-bit access.
        std::memcpy(&value, data + 4 * i, 4);
        value = LittleLong(value);
        std::memcpy(data + 4 * i, &value, 4);
    }
}

bool ReadDirectory() {
    if (wad.length < static_cast<int64_t>(WAD_HEADER_SIZE) || std::memcmp(wad.base, "WAD2", 4) != 0) {
        Con_Printf("Wad file %s doesn't have WAD2 id\n", wad.filename);
        return false;
    }
    ByteReader reader(wad.base, static_cast<size_t>(wad.length));
    reader.Seek(4);
    const int32_t numlumps = LittleLong(reader.I32());
    const int32_t infotableofs = LittleLong(reader.I32());
    // Checked before the resize, so the count can't exceed what the file has room for. The product
    // needs 64 bits: 100000000 records would take 3200000000 bytes.
    if (infotableofs < 0 || numlumps < 0 ||
        infotableofs + static_cast<int64_t>(numlumps) * static_cast<int64_t>(WAD_RECORD_SIZE) > wad.length) {
        Con_Printf("Wad file %s header extends beyond end of file\n", wad.filename);
        return false;
    }
    reader.Seek(static_cast<size_t>(infotableofs));
    wad.lumps.resize(static_cast<size_t>(numlumps));
    for (wadlump_t& lump : wad.lumps) {
        lump = ReadRecord(reader);
        CorrectBounds(lump);
        // Must follow CorrectBounds, because the conversion writes to the block at the lump's
        // position.
        if (lump.type == TYP_PICTURE) ConvertPicture(lump);
    }
    return true;
}

}  // namespace

void W_LoadWadFile(const char* filename) {
    wad.filename = filename;
    std::free(wad.base);
    wad.base = nullptr;
    wad.lumps.clear();
    wad.base = COM_LoadFileMalloc(wad.filename);
    if (!wad.base)
        Sys_Error(
            "W_LoadWadFile: couldn't load %s\n\nBasedir is: %s\n\nCheck that this has an ux1 subdirectory "
            "containing pak0.pak and pak1.pak, or use the -basedir command-line option to specify another "
            "directory.",
            wad.filename, com_basedir);
    wad.length = com_filesize;
    // A bad directory is not fatal here. The block stays loaded without records, so W_FindLump
    // returns null and W_GetLumpName stops with an error.
    if (!ReadDirectory()) wad.lumps.clear();
}

const uint8_t* W_FindLump(const char* name, const wadlump_t** lump) {
    char clean[16];
    CleanName(clean, name);
    // With duplicate names the first record in the directory wins.
    for (const wadlump_t& candidate : wad.lumps) {
        if (std::strncmp(candidate.name, clean, 16) != 0) continue;
        // Points into the vector, so it holds until the next W_LoadWadFile.
        if (lump) *lump = &candidate;
        return wad.base + candidate.filepos;
    }
    return nullptr;
}

const uint8_t* W_GetLumpName(const char* name, const wadlump_t** lump) {
    const uint8_t* data = W_FindLump(name, lump);
    if (!data) Sys_Error("W_GetLumpName: %s not found", name);
    return data;
}

wadpic_t W_PictureSize(const uint8_t* data, const wadlump_t& lump) {
    if (lump.size < 8) return {0, 0};
    ByteReader reader(data, 8);
    // No byte swap here, since ConvertPicture already stored host order. Braces evaluate left to
    // right, so the width is read first.
    return {reader.I32(), reader.I32()};
}
