/*
 * Builds small game directories and packs on disk, then checks the names that the engine gathers
 * from them. Lists arrive either through a callback, for effects, or as linked filelist_t chains,
 * which Names turns into vectors for comparison. The expected vectors fix the order as well as the
 * contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/effect_names.h"
#include "core/name_lists.h"
#include "core_fixture.h"
#include "kit/pack.h"
#include "support/scratch_dir.h"

namespace {

// Copies the text, so the result outlives the list. A null head gives an empty vector.
std::vector<std::string> Names(const filelist_t* list) {
    std::vector<std::string> names;
    for (; list; list = list->next) names.push_back(list->name);
    return names;
}

using Strings = std::vector<std::string>;

// The callback receives just a name, so the results gather here. Nothing empties the vector
// between calls.
std::vector<std::string> effects;
void Collect(const char* name) {
    effects.push_back(name);
}

TEST(EffectNames, NothingWithoutTheFileThenTheClassicNamesAndTheFilesOwn) {
    ScratchDir dir;
    CoreFixture core;
    core.StartFiles(dir.path.string());
    COM_EnumerateEffectNames(Collect);
    EXPECT_TRUE(effects.empty());

    // The keyword counts only as the first word of a line, so "myeffect effect x" and the second
    // effect after EF_FLAME add nothing. Its name may stand on the next line, as "nextline" shows.
    dir.Write("ux1/effectinfo.txt",
              "effect blood\n"
              "  effect spark // trailing\n"
              "myeffect effect x\n"
              "// effect commented\n"
              "/* effect hidden */ effect shown\n"
              "effect EF_FLAME count 3 effect again\n"
              "effect\n"
              "nextline\n");
    COM_EnumerateEffectNames(Collect);
    // Stops the test on a wrong count, since the indexes and the begin() + 35 below need that many
    // elements.
    ASSERT_EQ(effects.size(), 35u + 5u);
    EXPECT_EQ(effects.front(), "TE_GUNSHOT");
    EXPECT_EQ(effects[15], "EF_FLAME");
    EXPECT_EQ(effects[34], "SVC_PARTICLE");
    EXPECT_EQ(Strings(effects.begin() + 35, effects.end()),
              (Strings{"blood", "spark", "shown", "EF_FLAME", "nextline"}));
}

TEST(NameLists, NamesAreSortedWithoutCaseAndKeptOnce) {
    CoreFixture core;
    filelist_t* list = nullptr;
    // Names are cut to 31 characters, and the second long one still counts as a duplicate after
    // the cut.
    const std::string long_name(40, 'z');
    for (const char* name : {"keep1", "Keep1", "alpha", "keep1", "Beta", long_name.c_str(), long_name.c_str()})
        Host_AddSortedName(name, &list);
    EXPECT_EQ(Names(list), (Strings{"alpha", "Beta", "Keep1", "keep1", std::string(31, 'z')}));
    Host_FreeNameList(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(NameLists, MapsAndDemosComeFromDirectoriesAndAddOnPacks) {
    ScratchDir dir;
    // Neither the map nor the demo in this pack is expected in the lists, though loose files of
    // the same directory are.
    dir.Write("ux1/pak0.pak",
              kit::PackFile(std::vector<kit::PackEntry>{{"maps/stock.bsp", kit::Bytes(40000, 0)}, {"stock.dem", {1}}}));
    dir.Write("ux1/maps/e1m1.BSP", "x");
    dir.Write("ux1/maps/notes.txt", "x");
    dir.Write("ux1/intro.dem", "x");
    // The 20480-byte map is left out and the 40000-byte one is listed. The one-byte loose map
    // below is listed too, so size matters just inside packs.
    dir.Write("mod/pak0.pak", kit::PackFile(std::vector<kit::PackEntry>{{"maps/big.bsp", kit::Bytes(40000, 0)},
                                                                        {"maps/small.bsp", kit::Bytes(20480, 0)},
                                                                        {"demos/run.dem", {1}}}));
    dir.Write("mod/maps/loose.bsp", "x");
    CoreFixture core;
    core.StartFiles(dir.path.string(), {"-game", "mod"});
    Host_BuildMapList();
    Host_BuildDemoList();
    Host_BuildModList();
    EXPECT_EQ(Names(extralevels), (Strings{"big", "e1m1", "loose"}));
    EXPECT_EQ(Names(demolist), (Strings{"demos/run", "intro"}));
    EXPECT_EQ(Names(modlist), (Strings{"mod", "ux1"}));
}

}  // namespace
