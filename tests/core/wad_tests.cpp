/*
 * Checks the loading of gfx.wad and the lookup of its lumps. Each archive is built in memory,
 * either by the kit or byte by byte when the directory has to be wrong, then written to a scratch
 * game directory and loaded through the engine's file system. Faults inside the archive are
 * printed and survived, while a missing archive or a required lump that is absent throws SysError.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/wad.h"
#include "core_fixture.h"
#include "kit/wad.h"
#include "support/scratch_dir.h"

namespace {

// A WAD2 file of `length` bytes with the given directory records written by hand at offset 12.
struct RawLump {
    int32_t filepos, disksize, size;
    char type;
    const char* name;
};

// The header takes 12 bytes and each record 4 + 4 + 4 + 1 + 1 + 2 + 16 = 32. A numlumps of 0 or
// more is written as it stands, which lets a test claim more records than it supplies; a negative
// one means the real count. Zeros fill the file up to the length, but records that reach past it
// are not cut.
kit::Bytes RawWad(int32_t length, std::vector<RawLump> lumps, int32_t numlumps = -1) {
    kit::ByteWriter out;
    out.Text("WAD2");
    out.Int32(numlumps < 0 ? static_cast<int32_t>(lumps.size()) : numlumps);
    out.Int32(12);
    for (const RawLump& lump : lumps) {
        out.Int32(lump.filepos);
        out.Int32(lump.disksize);
        out.Int32(lump.size);
        out.Int8(lump.type);
        out.Int8(0);
        out.Int16(0);
        out.Name(lump.name, 16);
    }
    while (out.Position() < length) out.Int8(0);
    return out.bytes;
}

struct WadFixture {
    WadFixture() { core.StartFiles(dir.path.string()); }
    // Writes and loads the archive; returns what loading printed.
    std::string Load(const kit::Bytes& wad) {
        dir.Write("ux1/gfx.wad", wad);
        W_LoadWadFile();
        return core.Output();
    }
    // Declared before core, so the directory exists before the engine part starts and outlives it.
    ScratchDir dir;
    CoreFixture core;
};

TEST(Wad, LumpsAreFoundByNameInAnyCase) {
    kit::Picture picture(2, 3, 7);
    WadFixture wad;
    EXPECT_EQ(wad.Load(kit::WadFile(std::vector<kit::WadLump>{kit::WadPictureLump("CONCHARS", picture),
                                                              {"palette", kit::kWadRaw, {1, 2, 3}}})),
              "");
    const wadlump_t* lump = nullptr;
    for (const char* name : {"conchars", "ConChars", "CONCHARS"}) {
        const uint8_t* data = W_FindLump(name, &lump);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(lump->type, TYP_PICTURE);
        // The name is compared by length because eight characters are all this check reads; it was
        // written in capitals and is held in lower case.
        EXPECT_EQ(std::string(lump->name, 8), "conchars");
        const wadpic_t size = W_PictureSize(data, *lump);
        EXPECT_EQ(size.width, 2);
        EXPECT_EQ(size.height, 3);
        // The width and height fill the first 8 bytes of the lump, so its pixels begin at data[8].
        EXPECT_EQ(data[8], 7);
    }
    // A longer name must not match on its first letters, and the lump pointer may be null when the
    // caller needs the data alone.
    EXPECT_EQ(W_FindLump("palettex", nullptr), nullptr);
    EXPECT_EQ(W_GetLumpName("palette")[2], 3);
    EXPECT_THROW(W_GetLumpName("missing"), SysError);
}

// The smaller of the two sizes counts: 500 on disk beats 1000, and 900 + 500 stays within the 1500
// bytes. With 2000 on disk the 1000 counts, so 900 + 1000 - 1500 = 400 bytes are cut and 600
// remain. Negative fields give wrapped unsigned distances in the message: 100 - 1500 = -1400
// prints as 4294965896. A lump that ends exactly at byte 1500 passes without a message.
TEST(Wad, LumpsOutsideTheFileAreCutWithAMessage) {
    const struct {
        RawLump lump;
        const char* message;
        int32_t filepos, size;
    } cases[] = {
        {{900, 500, 1000, 'D', "a"}, "", 900, 500},
        {{900, 2000, 1000, 'D', "a"},
         "Wad file gfx.wad lump \"a\" extends 400 bytes beyond end of wad (lump size: 1000)\n",
         900,
         600},
        {{2000, 10, 10, 'D', "a"}, "Wad file gfx.wad lump \"a\" begins 500 bytes beyond end of wad\n", 0, 10},
        {{100, 10, -5, 'D', "a"}, "Wad file gfx.wad lump \"a\" begins 4294965896 bytes beyond end of wad\n", 0, 0},
        {{-100, 10, 10, 'D', "a"},
         "Wad file gfx.wad lump \"a\" extends 4294965706 bytes beyond end of wad (lump size: 10)\n",
         0,
         0},
        {{1496, 4, 4, 'B', "a"}, "", 1496, 4},
    };
    WadFixture wad;
    for (const auto& c : cases) {
        EXPECT_EQ(wad.Load(RawWad(1500, {c.lump})), c.message) << c.lump.filepos;
        const wadlump_t* lump = nullptr;
        ASSERT_NE(W_FindLump("a", &lump), nullptr);
        EXPECT_EQ(lump->filepos, c.filepos) << c.lump.filepos;
        EXPECT_EQ(lump->size, c.size) << c.lump.filepos;
    }
}

// Ten records need 12 + 320 = 332 bytes, and the third file has 331. In the last, 2147483647 x 32
// wraps to -32 in 32 bits, so the bound must be checked without that overflow.
TEST(Wad, ABadHeaderLeavesTheArchiveEmpty) {
    const struct {
        kit::Bytes bytes;
        const char* message;
    } cases[] = {
        {kit::TextBytes("WAD2\1\0\0"), "Wad file gfx.wad doesn't have WAD2 id\n"},
        {kit::TextBytes("WAD3\0\0\0\0\x0C\0\0\0"), "Wad file gfx.wad doesn't have WAD2 id\n"},
        {RawWad(12 + 10 * 32 - 1, {}, 10), "Wad file gfx.wad header extends beyond end of file\n"},
        {RawWad(64, {}, -1 & 0x7FFFFFFF), "Wad file gfx.wad header extends beyond end of file\n"},
    };
    WadFixture wad;
    for (const auto& c : cases) {
        EXPECT_EQ(wad.Load(c.bytes), c.message);
        EXPECT_EQ(W_FindLump("", nullptr), nullptr);
    }
}

TEST(Wad, AMissingArchiveIsFatal) {
    ScratchDir dir;
    CoreFixture core;
    core.StartFiles(dir.path.string());
    try {
        W_LoadWadFile();
        ADD_FAILURE();
    } catch (const SysError& error) {
        // The base directory that follows differs from run to run, so the match covers just the
        // start of the message.
        EXPECT_EQ(std::string(error.what()).rfind("W_LoadWadFile: couldn't load gfx.wad\n\nBasedir is: ", 0), 0u);
    }
}

}  // namespace
