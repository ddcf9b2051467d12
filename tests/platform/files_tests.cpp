/*
 * Checks file lookup, opening, length and directory calls on a real directory tree that ScratchDir
 * provides. Opening tries the name as given before matching it in any case, so the tests write
 * names in mixed case and ask for them in another. Several cases are refusals, where a directory
 * or a missing path must give no file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch_dir.h"

namespace {

// Closes the file as well, so the caller must not use it again. The loop variable is an int
// because a char could not tell EOF from the byte 0xFF.
std::string Contents(FILE* file) {
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(Files, OpenTheExactNameFirstThenAnyCaseWithEitherSeparator) {
    ScratchDir dir;
    // Both spellings can exist only on a case-sensitive file system; their different contents show
    // which one was opened.
    dir.Write("Maps/Start.BSP", "mixed");
    dir.Write("maps/start.bsp", "lower");
    dir.Write("Sound/Misc/Talk.wav", "talk");
    const std::string base = dir.path.string();
    const struct {
        std::string path;
        const char* contents;
    } cases[] = {
        {base + "/Maps/Start.BSP", "mixed"},
        {base + "/maps/start.bsp", "lower"},
        {base + "/SOUND/misc/talk.wav", "talk"},
        {base + "/sound\\misc\\TALK.WAV", "talk"},
    };
    for (const auto& c : cases) {
        FILE* file = Sys_FileOpenRead(c.path.c_str());
        ASSERT_NE(file, nullptr) << c.path;
        EXPECT_EQ(Contents(file), c.contents) << c.path;
    }
    // With two spellings on disk the walk takes whichever the directory lists first; either is a match.
    EXPECT_NE(Sys_FindFile((base + "/MAPS/START.BSP").c_str()), "");
}

TEST(Files, InADirectoryOnlyTheNameIsMatchedInAnyCase) {
    ScratchDir dir;
    dir.Write("Game/Maps/E1.bsp", "x");
    const std::string game = (dir.path / "Game").string();
    EXPECT_EQ(Sys_FindFileIn(game.c_str(), "maps\\e1.BSP"), game + "/Maps/E1.bsp");
    // The directory itself must be spelt exactly: GAME does not find Game, though the name inside
    // it may differ in case.
    EXPECT_EQ(Sys_FindFileIn((dir.path / "GAME").c_str(), "Maps/E1.bsp"), "");
    EXPECT_EQ(Sys_FindFileIn(game.c_str(), "Maps"), "");
}

TEST(Files, OnlyRegularFilesOpen) {
    ScratchDir dir;
    dir.Write("sub/file", "x");
    // On Linux fopen can open a directory for reading, so a null result needs a check of the file
    // type.
    EXPECT_EQ(Sys_FileOpenRead((dir.path / "sub").c_str()), nullptr);
    EXPECT_EQ(Sys_FileOpenRead((dir.path / "SUB").c_str()), nullptr);
    EXPECT_EQ(Sys_FileOpenRead((dir.path / "absent").c_str()), nullptr);
    EXPECT_EQ(Sys_FileOpenRead((dir.path / "sub/file/deeper").c_str()), nullptr);
}

TEST(Files, LengthKeepsThePosition) {
    ScratchDir dir;
    dir.Write("f", "0123456789");
    FILE* file = Sys_FileOpenRead((dir.path / "f").c_str());
    // Offset 3 tells a kept position from one left at the start, 0, or at the end, 10.
    std::fseek(file, 3, SEEK_SET);
    EXPECT_EQ(Sys_FileLength(file), 10);
    EXPECT_EQ(std::ftell(file), 3);
    std::fclose(file);
}

struct Listed {
    std::vector<std::string> files, directories;
};

TEST(Files, DirectoriesListTheirEntriesAndAreCreatedOnTheWay) {
    ScratchDir dir;
    dir.Write("a.dem", "x");
    dir.Write("sub/b", "x");
    Listed listed;
    EXPECT_TRUE(Sys_ListDirectory(
        dir.path.c_str(),
        [](const char* name, bool directory, void* context) {
            auto* out = static_cast<Listed*>(context);
            (directory ? out->directories : out->files).push_back(name);
        },
        &listed));
    // One entry in each list also shows that the . and .. entries are left out.
    EXPECT_EQ(listed.files, std::vector<std::string>{"a.dem"});
    EXPECT_EQ(listed.directories, std::vector<std::string>{"sub"});
    EXPECT_FALSE(Sys_ListDirectory((dir.path / "absent").c_str(), nullptr, nullptr));

    const std::string deep = (dir.path / "x/y/z/file.txt").string();
    // Only the directories are made; the last component is taken as the file's name.
    EXPECT_TRUE(Sys_CreatePathTo(deep.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "x/y/z"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "x/y/z/file.txt"));
    EXPECT_TRUE(Sys_CreateDirectory((dir.path / "x").c_str())) << "an existing directory is fine";
    // An existing name counts as success only when it is a directory.
    EXPECT_FALSE(Sys_CreateDirectory((dir.path / "a.dem").c_str()));
    EXPECT_FALSE(Sys_CreatePathTo((dir.path / "a.dem/inside/f").c_str()));
}

}  // namespace
