/*
 * Opens pack files with sound, damaged and extreme contents and checks what COM_OpenPackFile makes
 * of them. RawPack and Record lay out bytes by hand, Opened puts them on disk, and the path goes
 * to the loader. Three outcomes are told apart: a SysError, a null result and a usable pack. Each
 * open pack holds a slot in a shared file table, so the tests close what they open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/file_table.h"
#include "core/pack.h"
#include "core_fixture.h"
#include "kit/pack.h"
#include "support/scratch_dir.h"

namespace {

// A pack header and directory written by hand, for the damaged cases the kit will not make.
kit::Bytes RawPack(int32_t dirofs, int32_t dirlen, const kit::Bytes& rest) {
    // The header takes 12 bytes, so a dirofs of 12 puts the directory straight after it. Offset
    // and length are written as given, even when they do not match rest.
    kit::ByteWriter out;
    out.Text("PACK");
    out.Int32(dirofs);
    out.Int32(dirlen);
    out.Raw(rest);
    return out.bytes;
}

// One directory entry is 64 bytes: a name field of 56 and two four-byte integers.
kit::Bytes Record(const std::string& name, int32_t filepos, int32_t filelen) {
    kit::ByteWriter out;
    out.Name(name, 56);
    out.Int32(filepos);
    out.Int32(filelen);
    return out.bytes;
}

// Writes the file and returns its path without opening it. The name is fixed, so each call in the
// same directory replaces the previous pack.
std::string Opened(const ScratchDir& dir, const kit::Bytes& bytes) {
    dir.Write("p.pak", bytes);
    return (dir.path / "p.pak").string();
}

TEST(Pack, DamagedHeadersAndDirectoriesAreFatal) {
    // The first row is shorter than a header. The fifth announces 128 bytes of directory but
    // supplies a single 64-byte record, and the last is one entry over the 2048 that a pack may
    // hold.
    const struct {
        kit::Bytes bytes;
        const char* message;
    } cases[] = {
        {kit::TextBytes("PACK\x0C"), "is not a packfile"},
        {kit::TextBytes("KCAP\x0C\0\0\0\0\0\0\0"), "is not a packfile"},
        {RawPack(-1, 64, {}), "Invalid packfile"},
        {RawPack(12, -64, {}), "Invalid packfile"},
        {RawPack(12, 128, Record("a", 0, 0)), "Invalid packfile"},
        {RawPack(12, 64 * 2049, kit::Bytes(64 * 2049, 0)), "has 2049 files"},
    };
    ScratchDir dir;
    CoreFixture core;
    for (const auto& c : cases) {
        try {
            COM_OpenPackFile(Opened(dir, c.bytes).c_str());
            ADD_FAILURE() << c.message;
        } catch (const SysError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Gives back the slots from 1 up, so one still held when the exception left the loader
        // cannot carry over to the next case.
        for (int i = 1; i < MAX_FILE_HANDLES; ++i) COM_ReleaseHandle(i);
    }
}

TEST(Pack, EmptyAndMissingPacksAreSkippedQuietly) {
    ScratchDir dir;
    CoreFixture core;
    EXPECT_EQ(COM_OpenPackFile((dir.path / "absent.pak").c_str()), nullptr);
    // 63 bytes hold no whole 64-byte record, so the pack counts as empty.
    EXPECT_EQ(COM_OpenPackFile(Opened(dir, RawPack(12, 63, kit::Bytes(63, 0))).c_str()), nullptr);
    EXPECT_EQ(COM_FreeHandle(), 1) << "the slot was given back";
}

TEST(Pack, TheDirectoryRemainderIsIgnoredAndBadEntriesAreSkipped) {
    ScratchDir dir;
    CoreFixture core;
    // Ten bytes of file data come first, which moves the directory to 12 + 10 = 22.
    kit::Bytes records = kit::TextBytes("0123456789");
    for (const kit::Bytes& record :
         {Record("good", 12, 10), Record("negative", -1, 2), Record("long", 12, 1000), Record("neglen", 12, -1)})
        records.insert(records.end(), record.begin(), record.end());
    // Two odd bytes make the directory length 258, and 258 / 64 still gives four records.
    records.push_back(0xEE);
    records.push_back(0xEE);
    packfile_t* pack = COM_OpenPackFile(Opened(dir, RawPack(22, 4 * 64 + 2, records)).c_str());
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->numfiles, 1);
    EXPECT_STREQ(pack->files[0].name, "good");
    EXPECT_EQ(COM_FindPackEntry(pack, "long"), nullptr);
    EXPECT_NE(core.Output().find("long"), std::string::npos);
    COM_ClosePackFile(pack);
}

TEST(Pack, ANameWithoutTerminatorRunsIntoTheOffsetBytes) {
    ScratchDir dir;
    CoreFixture core;
    kit::ByteWriter record;
    // Fills the name field to its last byte, so reading goes on through the four 'A' bytes of the
    // offset and ends at the zero length.
    record.Text(std::string(56, 'n'));
    record.Int32(0x41414141);  // offset 1094795585: outside, so the entry is skipped after its name is read
    record.Int32(0);
    packfile_t* pack = COM_OpenPackFile(Opened(dir, RawPack(12, 64, record.bytes)).c_str());
    ASSERT_NE(pack, nullptr);
    // A pack whose entries were all skipped still opens, unlike one with an empty directory.
    EXPECT_EQ(pack->numfiles, 0);
    EXPECT_NE(core.Output().find(std::string(56, 'n') + "AAAA"), std::string::npos);
    COM_ClosePackFile(pack);
}

TEST(Pack, LookupsFindTheFirstOfEqualNamesAmong2048) {
    ScratchDir dir;
    CoreFixture core;
    std::vector<kit::PackEntry> entries;
    for (int i = 0; i < 2047; ++i) entries.push_back({"file" + std::to_string(i), {static_cast<uint8_t>(i)}});
    // The two-byte size tells this duplicate from the one-byte original at index 7, which the
    // lookup must return.
    entries.push_back({"file7", {0xAB, 0xCD}});
    packfile_t* pack = COM_OpenPackFile(Opened(dir, kit::PackFile(entries)).c_str());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->numfiles, 2048);
    for (int i : {0, 7, 1000, 2046}) {
        const packentry_t* entry = COM_FindPackEntry(pack, ("file" + std::to_string(i)).c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->filelen, 1) << i;
        EXPECT_EQ(entry - pack->files, i);
    }
    EXPECT_EQ(COM_FindPackEntry(pack, "File7"), nullptr);
    EXPECT_EQ(COM_FindPackEntry(pack, "file2047"), nullptr);
    COM_ClosePackFile(pack);
}

TEST(Pack, ThirtyOnePacksFillTheFileTable) {
    ScratchDir dir;
    CoreFixture core;
    const std::string path = Opened(dir, kit::PackFile(std::vector<kit::PackEntry>{{"a", {1}}}));
    std::vector<packfile_t*> packs;
    for (int i = 1; i < MAX_FILE_HANDLES; ++i) packs.push_back(COM_OpenPackFile(path.c_str()));
    EXPECT_EQ(std::count(packs.begin(), packs.end(), nullptr), 0);
    // The loop has taken each slot from 1 to MAX_FILE_HANDLES - 1, so the next open finds none,
    // even for the same path.
    EXPECT_THROW(COM_OpenPackFile(path.c_str()), SysError);
    for (packfile_t* pack : packs) COM_ClosePackFile(pack);
}

}  // namespace
