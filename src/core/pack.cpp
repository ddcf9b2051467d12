/*
 * Opens pack archives and looks up their entries by name. COM_OpenPackFile checks the header,
 * reads the raw directory, has ConvertEntries fill an array in the zone and lets BuildIndex hash
 * the names. COM_FindPackEntry then follows the same hash and probe sequence, so the two must
 * change together. The open stream is held through the pack's file-table handle until
 * COM_ClosePackFile releases it.
 */
#include "core/pack.h"

#include <cstdio>
#include <cstring>

#include "core/byte_order.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/file_table.h"
#include "core/strings.h"
#include "core/zone.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// Four magic bytes and two 32-bit integers, the directory's offset and length.
constexpr size_t PACK_HEADER_SIZE = 12;
constexpr size_t PACK_RECORD_SIZE = 64;
constexpr size_t PACK_NAME_CHARS = sizeof(packentry_t::name) - 1;

// This is 32-bit FNV-1a over the raw bytes, so names differing only in case hash as different
// names.
uint32_t HashName(const char* name) {
    uint32_t hash = 2166136261u;
    for (; *name; ++name) hash = (hash ^ static_cast<uint8_t>(*name)) * 16777619u;
    return hash;
}

void BuildIndex(packfile_t* pack) {
    // A power of two lets a mask replace the modulo, and at least twice as many slots as entries
    // guarantees an empty one to end each probe: 100 entries get 256 slots. A pack with no entries
    // kept still gets 16.
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(pack->numfiles)) size *= 2;
    pack->index.assign(size, 0);
    const size_t mask = size - 1;
    for (int i = 0; i < pack->numfiles; ++i) {
        size_t slot = HashName(pack->files[i].name) & mask;
        // Stopping on an equal name leaves its slot occupied, so the later duplicate is not
        // stored. Slots hold entry number + 1 because 0 means empty.
        for (; pack->index[slot]; slot = (slot + 1) & mask) {
            if (std::strcmp(pack->files[pack->index[slot] - 1].name, pack->files[i].name) == 0) break;
        }
        if (!pack->index[slot]) pack->index[slot] = i + 1;
    }
}

// The raw directory records; fatal when they cannot be read whole.
std::vector<uint8_t> ReadDirectory(const char* path, FILE* file, int32_t dirofs, int32_t dirlen) {
    // A partial record at the end is ignored: a dirlen of 130 reads two records, 128 bytes.
    std::vector<uint8_t> directory(static_cast<size_t>(dirlen / static_cast<int>(PACK_RECORD_SIZE)) * PACK_RECORD_SIZE);
    if (std::fseek(file, dirofs, SEEK_SET) != 0 ||
        std::fread(directory.data(), 1, directory.size(), file) != directory.size())
        Sys_Error("Invalid packfile %s (dirlen: %i, dirofs: %i)", path, dirlen, dirofs);
    return directory;
}

// Copies the records that lie inside the pack into `files` and returns how many there are.
int ConvertEntries(const char* path, const std::vector<uint8_t>& directory, long packlength, packentry_t* files) {
    int kept = 0;
    ByteReader reader(directory.data(), directory.size());
    while (reader.Remaining() >= PACK_RECORD_SIZE) {
        const std::span<const uint8_t> record = reader.Take(PACK_RECORD_SIZE);
        // The slot is filled before the record is checked; when the record is skipped, kept does
        // not move and the next one overwrites it.
        packentry_t& entry = files[kept];
        // The name runs to its zero byte, even past its 56-byte field, and keeps at most 63 characters.
        size_t length = 0;
        while (length < PACK_NAME_CHARS && record[length]) ++length;
        std::memset(entry.name, 0, sizeof entry.name);
        std::memcpy(entry.name, record.data(), length);
        // Offset and length are taken from byte 56 on, even when the name has run into them.
        ByteReader fields(record.subspan(56));
        entry.filepos = LittleLong(fields.I32());
        entry.filelen = LittleLong(fields.I32());
        // The sum is formed in 64 bits, since two large 32-bit values could overflow before the
        // comparison.
        if (entry.filepos < 0 || entry.filelen < 0 ||
            static_cast<int64_t>(entry.filepos) + entry.filelen > packlength) {
            Con_Warning("%s: entry %s lies outside the pack, skipped\n", path, entry.name);
            continue;
        }
        ++kept;
    }
    return kept;
}

}  // namespace

packfile_t* COM_OpenPackFile(const char* path) {
    const int handle = COM_FreeHandle();
    FILE* file = Sys_FileOpenRead(path);
    // The slot has not been given a stream yet, so there is nothing to release.
    if (!file) return nullptr;
    // From here on the table slot holds the stream, so early returns release the handle instead of
    // closing the file.
    COM_SetHandleStream(handle, file);
    const long packlength = Sys_FileLength(file);
    if (packlength < 0) {
        COM_ReleaseHandle(handle);
        return nullptr;
    }

    uint8_t header[PACK_HEADER_SIZE];
    if (std::fread(header, 1, sizeof header, file) != sizeof header || std::memcmp(header, "PACK", 4) != 0)
        Sys_Error("%s is not a packfile", path);
    ByteReader reader(header, sizeof header);
    reader.Seek(4);
    const int32_t dirofs = LittleLong(reader.I32());
    const int32_t dirlen = LittleLong(reader.I32());
    if (dirofs < 0 || dirlen < 0 || static_cast<int64_t>(dirofs) + dirlen > packlength)
        Sys_Error("Invalid packfile %s (dirlen: %i, dirofs: %i)", path, dirlen, dirofs);

    const int numfiles = dirlen / static_cast<int>(PACK_RECORD_SIZE);
    // A directory shorter than one 64-byte record also counts as empty.
    if (numfiles == 0) {
        Sys_Printf("WARNING: %s has no files, ignored\n", path);
        COM_ReleaseHandle(handle);
        return nullptr;
    }
    if (numfiles > MAX_FILES_IN_PACK) Sys_Error("%s has %i files", path, numfiles);

    const std::vector<uint8_t> directory = ReadDirectory(path, file, dirofs, dirlen);
    // Sized for all records in the directory; skipped ones leave unused room at the end.
    auto* files = static_cast<packentry_t*>(Z_Malloc(numfiles * static_cast<int>(sizeof(packentry_t))));
    auto* pack = new packfile_t{};
    COM_Format(pack->filename, sizeof pack->filename, "%s", path);
    pack->handle = handle;
    pack->files = files;
    pack->numfiles = ConvertEntries(path, directory, packlength, files);
    // Needs files and the final numfiles, so it comes after the conversion.
    BuildIndex(pack);
    return pack;
}

void COM_ClosePackFile(packfile_t* pack) {
    if (!pack) return;
    COM_ReleaseHandle(pack->handle);
    Z_Free(pack->files);
    // The record was made with new and holds a vector, so it needs delete, while its entries came
    // from the zone.
    delete pack;
}

const packentry_t* COM_FindPackEntry(const packfile_t* pack, const char* name) {
    const size_t mask = pack->index.size() - 1;
    for (size_t slot = HashName(name) & mask; pack->index[slot]; slot = (slot + 1) & mask) {
        const packentry_t& entry = pack->files[pack->index[slot] - 1];
        // The result points into the pack's own array and is valid only until COM_ClosePackFile.
        if (std::strcmp(entry.name, name) == 0) return &entry;
    }
    return nullptr;
}
