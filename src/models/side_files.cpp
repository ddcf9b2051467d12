// Files beside a map that replace parts of it: coloured light (.lit), entity text (.ent) and visibility (.vis).
// A side file counts only when it comes from a game directory of the same or higher priority than the map;
// anything wrong with one is reported and the map's own lump is used.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/bsp_format.h"
#include "models/model.h"
#include "models/model_table.h"

namespace {

// The name without the extension of its last path element.
void StripExtension(const char* name, char* out, size_t size) {
    // Only a dot after the last separator counts: "maps/a.b/start.bsp" becomes "maps/a.b/start",
    // while "maps/a.b/start" stays whole.
    COM_Format(out, size, "%s", name);
    char* dot = std::strrchr(out, '.');
    const char* slash = std::strrchr(out, '/');
    const char* backslash = std::strrchr(out, '\\');
    if (backslash > slash) slash = backslash;
    if (dot && (!slash || dot > slash)) *dot = 0;
}

const char* LastPathElement(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Judges the file that COM_LoadFile has just read. com_filesize still holds that file's size, so
// no other load may come between the two. The priority test comes first, so a file from a lower
// directory is dropped without its contents being looked at.
bool LitFileUsable(const char* path, const uint8_t* data, unsigned int pathid, int lumplength) {
    if (pathid < currentmodel->pathid) {
        Con_DPrintf("ignored %s from a gamedir with lower priority\n", path);
        return false;
    }
    const int size = com_filesize;
    if (size < 8 || std::memcmp(data, "KLIT", 4) != 0) {
        Con_Printf("Corrupt .lit file (old version?), ignoring\n");
        return false;
    }
    ByteReader reader(data + 4, 4);
    const int32_t version = reader.I32();
    if (version != 1) {
        Con_Printf("Unknown .lit file version (%d)\n", version);
        return false;
    }
    // Eight header bytes, then three colour bytes for each byte of the map's light lump: a lump of
    // 1000 bytes needs a file of 3008. A map relit after the .lit was made usually differs here.
    // The sum is done in 64 bits so that tripling a large lump cannot overflow.
    const int64_t expected = 8 + 3 * static_cast<int64_t>(lumplength);
    if (size != expected) {
        Con_Printf("Outdated .lit file (%s should be %u bytes, not %u)\n", path, static_cast<unsigned>(expected),
                   static_cast<unsigned>(size));
        return false;
    }
    return true;
}

// Expands the map's own light to three bytes per sample, the same layout a .lit file has, so later
// code need not know the source. An empty lump leaves the samples null, as Mod_LoadLighting set
// them.
void LightFromLump(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    const int length = lump.Length();
    if (length == 0) return;
    // Two bytes make one sample in the k46 form, so an odd last byte is dropped.
    const int count = file.k46 ? length / 2 : length;
    model->lightsamples = static_cast<uint8_t*>(Hunk_Alloc(count * 3, currentbasename));
    model->lightsamplecount = count;
    const uint8_t* in = lump.bytes.data();
    for (int i = 0; i < count; ++i) {
        uint8_t* out = model->lightsamples + 3 * i;
        if (file.k46) {
            // Red is the top five bits of the first byte, and blue is the second byte moved up two
            // bits with the overflow masked off. The pair 0x87, 0x3E gives red 0x80, green 0xE0
            // and blue 0xF8.
            const int b0 = in[2 * i], b1 = in[2 * i + 1];
            out[0] = static_cast<uint8_t>(b0 & 0xF8);
            out[1] = static_cast<uint8_t>(((b0 * 32) + ((b1 / 32) & 6)) & 0xFF);
            out[2] = static_cast<uint8_t>((b1 * 4) & 0xFF);
        } else {
            out[0] = out[1] = out[2] = in[i];
        }
    }
}

// A stream over a .vis file or its pack entry that never reads past the entry's end.
struct visstream_t {
    FILE* file = nullptr;
    // Where the entry begins in the open file, which is not 0 inside a pack. Positions in the
    // stream count from here.
    long start = 0;
    int64_t length = 0;
    int64_t pos = 0;

    bool Read(void* out, int64_t count) {
        // Comparing with the bytes left, rather than adding to pos, keeps a huge count from
        // overflowing the test.
        if (count < 0 || count > length - pos) return false;
        if (std::fread(out, 1, static_cast<size_t>(count), file) != static_cast<size_t>(count)) return false;
        pos += count;
        return true;
    }
    bool ReadInt(int32_t& value) {
        uint8_t bytes[4];
        if (!Read(bytes, 4)) return false;
        ByteReader reader(bytes, 4);
        value = reader.I32();
        return true;
    }
    bool SeekTo(int64_t offset) {
        // An offset equal to the length is accepted; the next Read then fails, which is how the
        // chunk walk notices the end.
        if (offset < 0 || offset > length) return false;
        if (std::fseek(file, start + static_cast<long>(offset), SEEK_SET) != 0) return false;
        pos = offset;
        return true;
    }
    // There is no destructor, so whoever holds an open stream must call this on every way out. A
    // second call does nothing.
    void Close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
};

// Tries the map's own .vis first, then one named after the game directory, which may hold chunks
// for many maps. On success the stream is open and stands at the start of the matching chunk's
// body, and the caller closes it; on failure it is already closed.
bool Mod_OpenExternalVis(visstream_t& stream) {
    char name[64];
    COM_Format(name, sizeof name, "maps/%s.vis", currentbasename);
    unsigned int pathid = 0;
    int length = COM_FindFile(name, nullptr, &stream.file, &pathid);
    if (length < 0 || !stream.file) {
        Con_DPrintf("%s not found, trying ", name);
        COM_Format(name, sizeof name, "%s.vis", LastPathElement(com_gamedir));
        Con_DPrintf("%s\n", name);
        length = COM_FindFile(name, nullptr, &stream.file, &pathid);
        if (length < 0 || !stream.file) {
            Con_DPrintf("external vis not found\n");
            return false;
        }
    }
    if (pathid < currentmodel->pathid) {
        stream.Close();
        Con_DPrintf("ignored %s from a gamedir with lower priority\n", name);
        return false;
    }
    Con_DPrintf("Found external VIS %s\n", name);
    stream.start = std::ftell(stream.file);
    stream.length = length;
    const char* mapfile = LastPathElement(currentmodel->name);
    // Offset of the current chunk header: 32 bytes of map name and 4 of body length. A body of
    // 1000 bytes puts the next header at 1036.
    int64_t chunk = 0;
    for (;;) {
        uint8_t header[36];
        if (!stream.SeekTo(chunk) || !stream.Read(header, sizeof header)) {
            stream.Close();
            Con_DPrintf("%s not found in %s\n", mapfile, name);
            return false;
        }
        ByteReader reader(header + 32, 4);
        const int32_t bodylength = reader.I32();
        // A length below 1 must end the walk: -36, for instance, would bring it back to the same
        // header forever.
        if (bodylength <= 0) {
            stream.Close();
            return false;
        }
        // The extra byte ends a name that fills all 32.
        char chunkname[33] = {};
        std::memcpy(chunkname, header, 32);
        if (strcasecmp(chunkname, mapfile) == 0) return true;
        chunk += 36 + static_cast<int64_t>(bodylength);
    }
}

// The checks that the leaf loader would refuse the whole map for; in external data they only reject the file.
bool ExternalLeavesFit(const uint8_t* records, int32_t length) {
    // A leaf record is 28 bytes: contents, 16 bytes skipped here, first marksurface, count, and 4
    // more skipped.
    if (length % 28) return false;
    ByteReader reader(records, static_cast<size_t>(length));
    for (int32_t i = 0; i < length / 28; ++i) {
        const int32_t contents = reader.I32();
        reader.Take(16);
        const uint32_t first = reader.U16();
        const uint32_t count = reader.U16();
        reader.Take(4);
        // Needs the map's marksurfaces loaded already. With 1000 of them, first 990 and count 10
        // pass, count 11 does not. Both are widened to 32 bits, so their sum cannot wrap.
        if (contents >= 0 || first + count > static_cast<uint32_t>(currentmodel->marksurfacecount)) return false;
    }
    return true;
}

// Reads a length and the visibility rows, then a length and the leaf records. It returns nothing:
// an early return leaves some model fields null, and Mod_LoadExternalVis tells failure by that and
// frees the hunk blocks taken here.
void ReadExternalVisBody(visstream_t& stream) {
    model_t* model = currentmodel;
    int32_t vislen = 0;
    if (!stream.ReadInt(vislen) || vislen <= 0) return;
    Con_DPrintf("...%d bytes visibility data\n", vislen);
    // Tested before the allocation, so a wrong length cannot claim more hunk than the file could
    // fill.
    if (vislen > stream.length - stream.pos) return;
    auto* rows = static_cast<uint8_t*>(Hunk_Alloc(vislen, "EXT_VIS"));
    if (!stream.Read(rows, vislen)) return;
    model->visrows = rows;
    model->vissize = vislen;
    int32_t leaflen = 0;
    if (!stream.ReadInt(leaflen)) Sys_Error("Invalid leaf");
    if (leaflen <= 0) return;
    Con_DPrintf("...%d bytes leaf data\n", leaflen);
    if (leaflen > stream.length - stream.pos) return;
    auto* leaves = static_cast<uint8_t*>(Hunk_Alloc(leaflen, "EXT_LEAF"));
    if (!stream.Read(leaves, leaflen)) return;
    if (!ExternalLeavesFit(leaves, leaflen)) return;
    // The rows are already in the model at this point, as they would be if they came from the map.
    Mod_LoadLeafs({leaves, static_cast<size_t>(leaflen)});
}

}  // namespace

void Mod_LoadLighting(const bspfile_t& file, const bsplump_t& lump) {
    model_t* model = currentmodel;
    model->lightsamples = nullptr;
    model->lightsamplecount = 0;
    char path[MAX_OSPATH];
    // Four bytes are held back so that ".lit" still fits after the longest name.
    StripExtension(model->name, path, sizeof path - 4);
    std::strcat(path, ".lit");
    // Taken before the load, so a refused .lit gives its hunk space back before the map's own
    // light is expanded.
    const int mark = Hunk_LowMark();
    unsigned int pathid = 0;
    if (uint8_t* data = COM_LoadFile(path, LOADFILE_HUNK, &pathid)) {
        if (LitFileUsable(path, data, pathid, lump.Length())) {
            // The samples stay inside the loaded block, just past its header; nothing is copied,
            // so the block must live as long as the model.
            model->lightsamples = data + 8;
            model->lightsamplecount = lump.Length();
            Con_DPrintf2("%s loaded\n", path);
            return;
        }
        Hunk_FreeToLowMark(mark);
    }
    LightFromLump(file, lump);
}

void Mod_LoadEntities(const bsplump_t& lump) {
    model_t* model = currentmodel;
    model->entitytext = nullptr;
    if (external_ents.value != 0) {
        const int mark = Hunk_LowMark();
        // The text's terminating zero is left out of the checksum.
        const uint16_t checksum = lump.Length() ? CRC_Block(lump.bytes.data(), lump.bytes.size() - 1) : 0;
        char base[64];
        StripExtension(model->name, base, sizeof base);
        char name[64];
        COM_Format(name, sizeof name, "%s@%04x.ent", base, checksum);
        Con_DPrintf2("trying to load %s\n", name);
        unsigned int pathid = 0;
        uint8_t* data = COM_LoadFile(name, LOADFILE_HUNK, &pathid);
        if (!data) {
            COM_Format(name, sizeof name, "%s.ent", base);
            Con_DPrintf2("trying to load %s\n", name);
            data = COM_LoadFile(name, LOADFILE_HUNK, &pathid);
        }
        if (data) {
            if (pathid >= model->pathid) {
                model->entitytext = reinterpret_cast<char*>(data);
                Con_DPrintf("Loaded external entity file %s\n", name);
                return;
            }
            Hunk_FreeToLowMark(mark);
            Con_DPrintf("ignored %s from a gamedir with lower priority\n", name);
        }
    }
    // Without entity text the pointer stays null.
    if (!lump.Length()) return;
    model->entitytext = static_cast<char*>(Hunk_Alloc(lump.Length() + 1, currentbasename));
    std::memcpy(model->entitytext, lump.bytes.data(), lump.bytes.size());
}

// False tells the caller to use the map's own visibility and leaves. If no file was opened the
// model is untouched; after a failed read its leaf and visibility fields are empty.
bool Mod_LoadExternalVis() {
    model_t* model = currentmodel;
    Con_DPrintf("trying to open external vis file\n");
    visstream_t stream;
    if (!Mod_OpenExternalVis(stream)) return false;
    const int mark = Hunk_LowMark();
    // Cleared first, so that the test after reading sees only what the external file supplied.
    model->leaflist = nullptr;
    model->leafcount = 0;
    model->visrows = nullptr;
    model->vissize = 0;
    Con_DPrintf("found valid external .vis file for map\n");
    ReadExternalVisBody(stream);
    stream.Close();
    if (model->visrows && model->leaflist && model->leafcount) return true;
    // The rows or leaves may lie in the space being freed, so the pointers must be cleared along
    // with it.
    Hunk_FreeToLowMark(mark);
    model->visrows = nullptr;
    model->vissize = 0;
    model->leaflist = nullptr;
    model->leafcount = 0;
    Con_DPrintf("External VIS data failed, using standard vis.\n");
    return false;
}
