/*
 * Checks how files are found, opened and loaded across packs and loose directories. A test writes
 * a small tree into a ScratchDir, and core.StartFiles then builds the search path from that
 * directory and the command line arguments, so the packs are written before it runs. Lookups go
 * through COM_FindFile or a COM_Load function and leave further results in globals such as
 * com_filesize and com_filefrompak, which describe the latest lookup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cmd.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/file_table.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/pack.h"
#include "core_fixture.h"
#include "kit/pack.h"
#include "support/scratch_dir.h"

namespace {

// Lets a test pass a bare braced list of entries without spelling out the vector type.
kit::Bytes Pack(std::vector<kit::PackEntry> entries) {
    return kit::PackFile(entries);
}

kit::PackEntry Entry(const std::string& name, const std::string& text) {
    return {name, kit::TextBytes(text)};
}

// The whole file through COM_LoadFile, or "<none>".
std::string Load(const char* name) {
    // The load sets com_filesize, so the size has to be read before another lookup replaces it.
    // The hunk owns the memory, and nothing is freed here.
    const uint8_t* data = COM_LoadFile(name, LOADFILE_HUNK, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(com_filesize)) : "<none>";
}

TEST(FileSystem, PacksComeBeforeTheirDirectoryAndModificationsBeforeTheBase) {
    ScratchDir dir;
    dir.Write("ux1/pak0.pak", Pack({Entry("t.cfg", "echo pak0\n"), Entry("a.txt", "a0")}));
    dir.Write("ux1/pak1.pak", Pack({Entry("a.txt", "a1")}));
    // This pack lies beside ux1 and not in it, yet it is searched between pak1 and pak0.
    dir.Write("halvern.pak", Pack({Entry("b.txt", "own")}));
    dir.Write("ux1/t.cfg", "echo base\n");
    dir.Write("ux1/loose.txt", "loose");
    dir.Write("mod/t.cfg", "echo mod\n");
    dir.Write("x.cfg", "echo outside\n");
    CoreFixture core;
    core.StartFiles(dir.path.string(), {"-game", "mod"});
    const std::string base = dir.path.string();
    // The path is listed in search order, with what was added last at the top. That is why a.txt,
    // present in both numbered packs, comes from pak1.
    EXPECT_EQ(core.Run("path\n"), "Current search path:\n" + base + "/mod\n" + base + "/ux1/pak1.pak (1 files)\n" +
                                      base + "/halvern.pak (1 files)\n" + base + "/ux1/pak0.pak (2 files)\n" + base +
                                      "/ux1\n");
    // Three places hold t.cfg: pak0, the ux1 directory and mod. The modification wins, and echo
    // puts a space after its word.
    EXPECT_EQ(core.Run("exec t.cfg\n"), "execing t.cfg\nmod \n");
    EXPECT_EQ(core.Run("exec ../../x.cfg\n"), "couldn't exec ../../x.cfg\n");
    EXPECT_EQ(Load("a.txt"), "a1");
    EXPECT_EQ(Load("b.txt"), "own");
    EXPECT_STREQ(com_gamedir, (base + "/mod").c_str());
}

TEST(FileSystem, WithoutPak0NoLaterPakIsUsed) {
    ScratchDir dir;
    dir.Write("ux1/pak1.pak", Pack({Entry("a.txt", "a1")}));
    CoreFixture core;
    // pak1.pak exists, but numbered packs are taken from 0 upwards and the gap at 0 ends the
    // search for them.
    core.StartFiles(dir.path.string(), {"-ombr"});
    EXPECT_EQ(core.Run("path\n"), "Current search path:\n" + dir.path.string() + "/ux1\n");
    EXPECT_EQ(Load("a.txt"), "<none>");
}

TEST(FileSystem, LookupsTellPacksFromLooseFilesAndPathIds) {
    ScratchDir dir;
    // Two entries share the name "dup"; the first one in the pack is the one that loads.
    dir.Write("ux1/pak0.pak", Pack({Entry("maps/start.bsp", "12345"), Entry("dup", "first"), Entry("dup", "second")}));
    dir.Write("ux1/loose.txt", "abc");
    dir.Write("mod/m.txt", "m");
    CoreFixture core;
    core.StartFiles(dir.path.string(), {"-game", "mod"});
    unsigned int id = 0;
    // A lookup without a handle or stream gives the size of a pack entry. The path id is shared by
    // a game directory and its packs: 1 for ux1 here and 2 for mod.
    EXPECT_EQ(COM_FindFile("maps/start.bsp", nullptr, nullptr, &id), 5);
    EXPECT_TRUE(com_filefrompak);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(COM_FindFile("maps/Start.bsp", nullptr, nullptr, nullptr), -1) << "pack names match case-sensitively";
    EXPECT_EQ(COM_FindFile("loose.txt", nullptr, nullptr, nullptr), 0) << "a loose file only answers that it exists";
    EXPECT_FALSE(com_filefrompak);
    EXPECT_EQ(COM_FindFile("LOOSE.TXT", nullptr, nullptr, nullptr), 0) << "loose names match in any case";
    EXPECT_EQ(COM_FindFile("m.txt", nullptr, nullptr, &id), 0);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(Load("dup"), "first");
    EXPECT_EQ(COM_FindFile("missing", nullptr, nullptr, nullptr), -1);
    // A miss also overwrites the global size, so a stale size is not left behind.
    EXPECT_EQ(com_filesize, -1);
    int handle = 0;
    FILE* file = nullptr;
    // A caller must ask for a handle or a stream, not both; asking for both is fatal.
    EXPECT_THROW(COM_FindFile("loose.txt", &handle, &file, nullptr), SysError);
}

TEST(FileSystem, NamesThatClimbOutOfTheGameDirectoriesAreNotFound) {
    ScratchDir dir;
    dir.Write("ux1/sub/a.txt", "a");
    dir.Write("secret.txt", "s");
    CoreFixture core;
    core.StartFiles(dir.path.string());
    const struct {
        const char* name;
        int result;
    } cases[] = {
        {"sub/../sub/a.txt", 0},       {"sub/./a.txt", 0},           {"sub\\a.txt", 0},
        {"../secret.txt", -1},         {"sub/../../secret.txt", -1}, {"..\\secret.txt", -1},
        {"sub//../../secret.txt", -1},
    };
    // Climbing is allowed while it stays inside: "sub/../sub/a.txt" goes to depth 1, 0 and 1
    // again, but "sub/../../secret.txt" reaches -1. An empty part as in "sub//" must not count as
    // a level, or two climbs would seem to end at 0. The file secret.txt does exist beside ux1, so
    // a -1 comes from the name and not from a missing file.
    for (const auto& c : cases) EXPECT_EQ(COM_FindFile(c.name, nullptr, nullptr, nullptr), c.result) << c.name;
}

TEST(FileSystem, OverlongPathsAreNotOpened) {
    ScratchDir dir;
    CoreFixture core;
    core.StartFiles(dir.path.string());
    // Makes the full path 264 characters long whatever the length of the scratch directory: the
    // base, 5 for "/ux1/", 250 less the base, and 9 for "/file.txt". The base must be no longer
    // than 250, since the subtraction is unsigned.
    const std::string name = std::string(250 - dir.path.string().size(), 'n') + "/file.txt";
    dir.Write("ux1/" + name, "x");
    EXPECT_EQ(COM_FindFile(name.c_str(), nullptr, nullptr, nullptr), -1);
}

TEST(FileSystem, HandlesAndStreamsStartAtTheFilesFirstByte) {
    ScratchDir dir;
    dir.Write("ux1/pak0.pak", Pack({Entry("one", "11111"), Entry("two", "22")}));
    dir.Write("ux1/loose", "xyz");
    CoreFixture core;
    core.StartFiles(dir.path.string());
    int handle = 0;
    EXPECT_EQ(COM_FindFile("two", &handle, nullptr, nullptr), 2);
    // The entry "two" lies behind "one" in the pack, so the stream must already be moved to the
    // entry's start.
    EXPECT_EQ(std::fgetc(COM_HandleStream(handle)), '2');
    COM_CloseFile(handle);
    EXPECT_NE(COM_HandleStream(handle), nullptr) << "a pack keeps its stream";

    FILE* file = nullptr;
    // A stream obtained this way belongs to the caller, who closes it with fclose.
    EXPECT_EQ(COM_FindFile("two", nullptr, &file, nullptr), 2);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), '2');
    std::fclose(file);

    // Once a handle is asked for, a loose file reports its real size, here 3, and closing the
    // handle ends its stream.
    EXPECT_EQ(COM_FindFile("loose", &handle, nullptr, nullptr), 3);
    EXPECT_EQ(std::fgetc(COM_HandleStream(handle)), 'x');
    COM_CloseFile(handle);
    EXPECT_EQ(COM_HandleStream(handle), nullptr);
}

TEST(FileSystem, The32ndOpenHandleIsFatal) {
    ScratchDir dir;
    dir.Write("ux1/loose", "x");
    CoreFixture core;
    core.StartFiles(dir.path.string());
    int handle = 0;
    // Counts from 1 because one slot fewer than MAX_FILE_HANDLES can be opened this way. The
    // handles stay open on purpose, so that the next call finds none free.
    for (int i = 1; i < MAX_FILE_HANDLES; ++i) ASSERT_EQ(COM_FindFile("loose", &handle, nullptr, nullptr), 1);
    EXPECT_THROW(COM_FindFile("loose", &handle, nullptr, nullptr), SysError);
}

TEST(FileSystem, LoadedFilesEndWithAZeroInTheAskedMemory) {
    ScratchDir dir;
    dir.Write("ux1/progs/data.txt", "hello");
    CoreFixture core;
    core.StartFiles(dir.path.string());
    for (const loadfilememory_t memory : {LOADFILE_ZONE, LOADFILE_HUNK, LOADFILE_TEMPHUNK, LOADFILE_MALLOC}) {
        uint8_t* data = COM_LoadFile("progs/data.txt", memory, nullptr);
        ASSERT_NE(data, nullptr);
        // The file holds five letters and no zero, so this comparison relies on the one the loader
        // adds.
        EXPECT_STREQ(reinterpret_cast<char*>(data), "hello");
        // Only the malloc kind is the caller's to free; the other three come from the engine's own
        // memory.
        if (memory == LOADFILE_MALLOC) std::free(data);
    }
    // Six bytes hold "hello" and its zero, so the caller's buffer is used. Five leave no room for
    // the zero, and the file is loaded elsewhere instead of being cut.
    uint8_t small[6];
    EXPECT_EQ(COM_LoadStackFile("progs/data.txt", small, sizeof small, nullptr), small);
    uint8_t tiny[5];
    uint8_t* elsewhere = COM_LoadStackFile("progs/data.txt", tiny, sizeof tiny, nullptr);
    EXPECT_NE(elsewhere, tiny);
    EXPECT_STREQ(reinterpret_cast<char*>(elsewhere), "hello");
    EXPECT_EQ(COM_LoadFileMalloc("missing.txt"), nullptr);
    EXPECT_THROW(COM_LoadFile("progs/data.txt", static_cast<loadfilememory_t>(7), nullptr), SysError);
}

TEST(FileSystem, BaseGamesReplaceUx1AndTheLastIsWrittenTo) {
    ScratchDir dir;
    dir.Write("first/a.txt", "1");
    dir.Write("second/a.txt", "2");
    CoreFixture core;
    core.StartFiles(dir.path.string(), {"-basegame", "first", "-basegame", "second"});
    const std::string base = dir.path.string();
    EXPECT_EQ(core.Run("path\n"), "Current search path:\n" + base + "/second\n" + base + "/first\n");
    EXPECT_STREQ(com_gamedir, (base + "/second").c_str());
    EXPECT_EQ(Load("a.txt"), "2");
}

TEST(FileSystem, BadGameDirectoryNamesAreFatalAtStartUp) {
    // Two dots in a row are refused anywhere, even in "x..y", while a single dot inside or at the
    // front of a name is fine.
    for (const char* name : {"../x", "a:b", ".", "a/b", "a\\b", "", "x..y"})
        EXPECT_FALSE(COM_IsValidGameDirName(name)) << name;
    for (const char* name : {"mymod", ".hidden", "a.b"}) EXPECT_TRUE(COM_IsValidGameDirName(name)) << name;
    ScratchDir dir;
    CoreFixture core;
    EXPECT_THROW(core.StartFiles(dir.path.string(), {"-game", "../x"}), SysError);
}

TEST(FileSystem, SettingGameDirectoriesReplacesOnlyTheModifications) {
    ScratchDir dir;
    dir.Write("ux1/pak0.pak", Pack({Entry("a.txt", "base")}));
    dir.Write("valke/pak0.pak", Pack({Entry("a.txt", "valke")}));
    dir.Write("mymod/a.txt", "mymod");
    CoreFixture core;
    core.StartFiles(dir.path.string(), {"-valke"});
    EXPECT_STREQ(com_gamenames, "valke");
    EXPECT_TRUE(valke_mode);
    // The base name is skipped and repeats are dropped without regard to case, which leaves valke
    // and mymod. The last of them is searched first, so a.txt now comes from mymod.
    COM_SetGameDirs("ux1;valke;mymod;MyMod;ux1");
    EXPECT_STREQ(com_gamenames, "valke;mymod");
    EXPECT_EQ(Load("a.txt"), "mymod");
    // Dropping the modifications also ends valke_mode and moves com_gamedir back to the base game,
    // whose packs stay on the path.
    COM_SetGameDirs("");
    EXPECT_STREQ(com_gamenames, "");
    EXPECT_FALSE(valke_mode);
    EXPECT_EQ(Load("a.txt"), "base");
    EXPECT_STREQ(com_gamedir, (dir.path.string() + "/ux1").c_str());
}

TEST(FileSystem, BasedirLosesOneTrailingSeparator) {
    ScratchDir dir;
    CoreFixture core;
    // Other paths are built as the base directory plus "/", so a separator left at the end would
    // be doubled in them.
    core.StartFiles(dir.path.string() + "/");
    EXPECT_STREQ(com_basedir, dir.path.string().c_str());
}

}  // namespace

namespace {

TEST(FileSystem, GameArgumentsBuildTheListWithDashedNamesFirst) {
    CoreFixture core;
    const struct {
        const char* line;
        bool valid;
        const char* list;
    } cases[] = {
        {"game mymod -valke", true, "ux1;valke;mymod"},
        {"game mymod mymod", true, "ux1;mymod;mymod"},
        {"game UX1 \"\" - b", true, "ux1;b"},
        {"game ../x", false, ""},
        {"game a:b", false, ""},
    };
    for (const auto& c : cases) {
        // COM_GameListFromArgs reads the arguments of the command tokenized last, so this has to
        // come first.
        Cmd_TokenizeString(c.line);
        char list[1024] = "";
        EXPECT_EQ(COM_GameListFromArgs(list, sizeof list), c.valid) << c.line;
        // A dashed name loses its dash and moves ahead of the plain ones. Repeats are kept at this
        // stage, unlike in COM_SetGameDirs, while the base name in any case, an empty argument and
        // a lone dash are dropped. A bad name leaves the list empty.
        EXPECT_STREQ(list, c.list) << c.line;
        EXPECT_EQ(core.Output(), c.valid ? "" : "gamedir should be a single directory name, not a path\n");
    }
}

TEST(FileSystem, TheGameListNamesTheBaseAndTheModifications) {
    ScratchDir dir;
    CoreFixture core;
    core.StartFiles(dir.path.string());
    EXPECT_STREQ(COM_GameList(), "ux1");
    COM_SetGameDirs("ux1;valke;mymod;MYMOD");
    // Unlike com_gamenames, this list starts with the base game.
    EXPECT_STREQ(COM_GameList(), "ux1;valke;mymod");
}

}  // namespace

namespace {

TEST(FileSystem, AShortReadLoadsNothing) {
    ScratchDir dir;
    dir.Write("ux1/pak0.pak", Pack({Entry("big.txt", std::string(5000, 'b'))}));
    CoreFixture core;
    core.StartFiles(dir.path.string());
    // Cuts the pack after its directory was read at start-up. The entry is still found with 5000
    // bytes, but the data behind it is gone, so the read comes up short and both loads must return
    // null.
    std::filesystem::resize_file(dir.path / "ux1/pak0.pak", 100);
    EXPECT_EQ(COM_LoadFile("big.txt", LOADFILE_ZONE, nullptr), nullptr);
    EXPECT_EQ(COM_LoadFileMalloc("big.txt"), nullptr);
    EXPECT_NE(core.Output().find("COM_LoadFile: couldn't read big.txt"), std::string::npos);
}

}  // namespace
