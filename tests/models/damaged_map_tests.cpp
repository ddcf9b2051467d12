/*
 * Damages maps in memory and checks how the loader answers: with an error that says what is wrong,
 * or with a reading that does no harm. One test cuts the file at each length. The next builds a
 * map for each case, patches it, expects the refusal and then loads an untouched map in the same
 * fixture. The last follows how a node's child number is read. Patches find a field by lump,
 * record size, record and byte, so the size must fit the variant: an edge takes 4 bytes in v29 and
 * 8 in bsp2.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "model_fixture.h"
#include "models/bsp_loader.h"
#include "models/model_table.h"

namespace {

// Lump numbers, in the order of the map header. One word precedes the lumps there, so lump n has
// its offset in word 1 + 2n and its length in word 2 + 2n.
enum { EDGES = 12, SURFEDGES = 13, FACES = 7, NODES = 5, LEAFS = 10, CLIPNODES = 9, MODELS = 14, TEXTURES = 2 };

// The error that loading these bytes as a map (maps/a.bsp) gives, or "(loaded)".
std::string LoadBytesError(ModelFixture& fixture, const kit::Bytes& bytes) {
    return fixture.LoadBytesError("maps/a.bsp", bytes, Mod_LoadBrushModel);
}

bool IsNamedError(const std::string& text) {
    // "(loaded)" passes as well, so the caller has to count the refusals by itself.
    static const char* const prefixes[] = {"(loaded)",
                                           "Mod_LoadModel: maps/a.bsp is damaged (",
                                           "MOD_LoadBmodel: funny lump size in maps/a.bsp",
                                           "Mod_LoadMarksurfaces: ",
                                           "Mod_ProcessLeafs: funny lump size",
                                           "Mod_LoadNodes: funny lump size",
                                           "Mod_LoadClipnodes: "};
    for (const char* prefix : prefixes)
        if (text.starts_with(prefix)) return true;
    return false;
}

}  // namespace

TEST(DamagedMaps, EveryCutOfEveryVariantIsRefusedByName) {
    ModelFixture fixture;
    const kit::Map map = ModelFixture::RoomWithDoor();
    // Record sizes differ between variants such as v29 and bsp2, so a cut at the same length lands
    // in other fields.
    for (kit::MapVariant variant :
         {kit::MapVariant::v29, kit::MapVariant::bsp2psb, kit::MapVariant::bsp2, kit::MapVariant::k46}) {
        const kit::Bytes bsp = kit::BuildMap(map, variant, "a").bsp;
        ASSERT_EQ(LoadBytesError(fixture, bsp), "(loaded)");
        ASSERT_GT(bsp.size(), 1000u);
        int refused = 0;
        for (size_t length = 0; length < bsp.size(); ++length) {
            const std::string error =
                LoadBytesError(fixture, kit::Bytes(bsp.begin(), bsp.begin() + static_cast<long>(length)));
            ASSERT_TRUE(IsNamedError(error)) << length << ": " << error;
            if (error != "(loaded)") ++refused;
        }
        // Only a cut of the last lump's padding can leave a whole map.
        EXPECT_GE(refused, static_cast<int>(bsp.size()) - 4);
        fixture.core.Output();
    }
}

TEST(DamagedMaps, EachBadReferenceIsRefusedAndAGoodMapLoadsAfterIt) {
    using Patch = std::function<void(kit::Bytes&)>;
    // The lump's offset is read from the bytes being patched, as the maps differ from case to
    // case. Lump LEAFS, size 28, index 1 and field 20 give byte 48 of that lump.
    const auto record = [](kit::Bytes& bsp, int lump, size_t size, size_t index, size_t field) {
        return static_cast<size_t>(LumpOffset(bsp, lump)) + size * index + field;
    };
    const auto int32 = [record](int lump, size_t size, size_t index, size_t field, int32_t value) -> Patch {
        // Capturing by copy matters: the patch runs after the arguments of int32 are gone.
        return [=](kit::Bytes& bsp) { WriteInt32(bsp, record(bsp, lump, size, index, field), value); };
    };
    const auto int16 = [record](int lump, size_t size, size_t index, size_t field, int16_t value) -> Patch {
        return [=](kit::Bytes& bsp) { WriteInt16(bsp, record(bsp, lump, size, index, field), value); };
    };
    const auto header = [](size_t word, int32_t value) -> Patch {
        return [=](kit::Bytes& bsp) { WriteInt32(bsp, 4 * word, value); };
    };
    const kit::MapVariant v29 = kit::MapVariant::v29, bsp2 = kit::MapVariant::bsp2;
    // A reason is matched as a prefix, up to the counts that depend on the map. In a 16-bit field
    // -1 reads as 65535 for an edge's vertex, a node's first face and a leaf's first marksurface,
    // while a face's texinfo keeps its sign, as -3 shows. INT_MIN has no positive counterpart in
    // 32 bits, so a surfedge holding it cannot simply be negated. A node that is its own child
    // would make a walk down the tree endless.
    const struct {
        kit::MapVariant variant;
        Patch patch;
        const char* reason;
    } cases[] = {
        {v29, [](kit::Bytes& bsp) { bsp.resize(100); }, "100 bytes is too short for a map header"},
        {v29, header(1 + 2 * 3, -4), "lump 3 has a negative offset or length"},
        {v29, header(2 + 2 * 3, 1000000), "lump 3 ends past the file"},
        {v29, int16(EDGES, 4, 0, 0, -1), "edge 0 names vertex 65535 of"},
        {bsp2, int32(EDGES, 8, 0, 4, 1000000), "edge 0 names vertex 1000000 of"},
        {v29, int32(SURFEDGES, 4, 0, 0, INT_MAX), "surfedge 0 names edge 2147483647 of"},
        {v29, int32(SURFEDGES, 4, 0, 0, INT_MIN), "surfedge 0 names edge -2147483648 of"},
        {v29, int16(FACES, 20, 0, 0, 32767), "face 0 names plane 32767 of"},
        {v29, int16(FACES, 20, 0, 10, -3), "face 0 names texinfo -3 of"},
        {v29, int16(FACES, 20, 0, 8, 32767), "face 0 lists surfedges"},
        {bsp2, int32(FACES, 28, 0, 8, -5), "face 0 lists surfedges -5.."},
        {v29, int32(NODES, 24, 0, 0, 1000000), "node 0 names plane 1000000 of"},
        {v29, int16(NODES, 24, 0, 20, -1), "node 0 lists faces 65535.."},
        {v29, int16(NODES, 24, 0, 4, 0), "node 0 leads back to itself"},
        {v29, int32(LEAFS, 28, 1, 0, 0), "leaf 1 has contents 0"},
        {v29, int16(LEAFS, 28, 1, 20, -1), "leaf 1 lists marksurfaces 65535.."},
        {bsp2, int32(LEAFS, 44, 1, 32, 1000000), "leaf 1 lists marksurfaces 1000000.."},
        {bsp2, int32(CLIPNODES, 12, 0, 4, 1000000), "clipnode 0 names clipnode 1000000 of"},
        {bsp2, int32(CLIPNODES, 12, 0, 4, 0), "clipnode 0 leads back to itself"},
        {v29, int32(MODELS, 64, 0, 36, 1000000), "submodel 0 starts at node 1000000 of"},
        {v29, int32(MODELS, 64, 1, 40, 1000000), "submodel 1 starts hull 1 at clipnode 1000000 of"},
        {v29, int32(MODELS, 64, 0, 52, 1000000), "submodel 0 has 1000000 visible leaves of"},
        {v29, int32(MODELS, 64, 0, 60, 1000000), "submodel 0 lists faces"},
        {v29, header(2 + 2 * MODELS, 0), "the map has no submodels"},
        {v29, header(2 + 2 * NODES, 0), "the map has no nodes"},
        {v29, header(2 + 2 * LEAFS, 0), "the map has no leaves"},
        {v29, int32(TEXTURES, 4, 0, 0, 1000000), "the texture lump cannot hold 1000000 textures"},
        {v29, int32(TEXTURES, 4, 1, 0, 1000000), "texture 0 lies outside the texture lump"},
    };
    ModelFixture fixture;
    const kit::Map map = ModelFixture::RoomWithDoor();
    fixture.WriteMap("good", kit::BuildMap(map, kit::MapVariant::v29, "good").bsp);
    for (const auto& c : cases) {
        // Built anew for each case, since a patch spoils the bytes it works on.
        kit::Bytes bsp = kit::BuildMap(map, c.variant, "a").bsp;
        c.patch(bsp);
        fixture.WriteMap("a", bsp);
        const std::string error = fixture.LoadError("maps/a.bsp");
        EXPECT_TRUE(error.starts_with(std::string("Mod_LoadModel: maps/a.bsp is damaged (") + c.reason)) << error;
        // The refused map's record can still be found by name, and the good map must load next in
        // the same fixture, so a failed load may leave nothing behind that stops a later one.
        EXPECT_EQ(Mod_FindName("maps/a.bsp")->loadstate, 1) << c.reason;
        EXPECT_EQ(fixture.LoadError("maps/good.bsp"), "(loaded)") << c.reason;
    }
}

TEST(DamagedMaps, NodeChildrenNameLeavesByEachVariantsRule) {
    ModelFixture fixture;
    const kit::Map map = ModelFixture::RoomWithDoor();
    // Format 0: 65535 names leaf 0, a valid leaf, so nothing is said.
    kit::Bytes narrow = kit::BuildMap(map, kit::MapVariant::v29, "a").bsp;
    // Byte 4 of a node is its first child, after the 4-byte plane number. In 16 bits -1 is 65535,
    // and leaves count down from there: 65535 is leaf 0 and 65534 is leaf 1.
    WriteInt16(narrow, static_cast<size_t>(LumpOffset(narrow, NODES)) + 4, -1);
    EXPECT_EQ(LoadBytesError(fixture, narrow), "(loaded)");
    EXPECT_EQ(fixture.core.Output().find("invalid leaf index"), std::string::npos);
    EXPECT_EQ(Mod_FindName("maps/a.bsp")->nodelist[0].children[0],
              reinterpret_cast<bspnode_t*>(&Mod_FindName("maps/a.bsp")->leaflist[0]));
    // "BSP2": 0 is no node but leaf -1, which is refused with a message and read as leaf 0.
    kit::Bytes wide = kit::BuildMap(map, kit::MapVariant::bsp2, "a").bsp;
    // In this variant a child of 0 or less is leaf -1 - child, so 0 gives -1. In v29 the same 0
    // means node 0, which the test above expects to be refused as a loop.
    WriteInt32(wide, static_cast<size_t>(LumpOffset(wide, NODES)) + 4, 0);
    const int leaves = LumpLength(wide, LEAFS) / 44;
    EXPECT_EQ(LoadBytesError(fixture, wide), "(loaded)");
    EXPECT_NE(fixture.core.Output().find("Mod_LoadNodes: invalid leaf index -1 (file has only " +
                                         std::to_string(leaves) + " leafs)\n"),
              std::string::npos);
}
