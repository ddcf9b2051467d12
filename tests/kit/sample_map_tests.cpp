/*
 * Builds the sample maps and reads the resulting BSP bytes back, so the checks look at the written
 * file and not at the builder's own data. One test walks through all the maps for leaks and
 * consistency; the others build a single map by name and look for particular contents. The start
 * map is probed by points in world space, then its leaves and faces are scanned for the surface
 * and light variants that other tests need. Changing a sample map's layout, textures or entity
 * order can therefore break the numbers here.
 */
#include <gtest/gtest.h>

#include <string>

#include "map_checks.h"
#include "map_reader.h"
#include "maps/sample_maps.h"

using maptest::RMap;
using maptest::V3;

namespace {

// Leaf and hull contents are negative codes; this is the one for open space.
constexpr int kEmpty = -1;

struct Built {
    kit::BuiltMap files;
    RMap map;
};

// Builds only the map with the given name. The BSP is read before the files are moved into the
// result, since afterwards the local copy is no longer usable. An unknown name throws, which gtest
// reports as a failure of the calling test.
Built BuildSample(const std::string& name) {
    for (const SampleMap& m : Maps_All()) {
        if (m.name != name) continue;
        kit::BuiltMap files = kit::BuildMap(m.map, kit::MapVariant::v29, m.name);
        RMap map = maptest::ReadMap(files.bsp);
        return {std::move(files), std::move(map)};
    }
    throw std::runtime_error("no sample map " + name);
}

// Follows face to texinfo to texture; at() throws on a bad index. The result refers into the map,
// which has to outlive it.
const std::string& TextureOf(const RMap& map, const maptest::RFace& face) {
    return map.textures.at(map.texinfo.at(face.texinfo).texture).name;
}

}  // namespace

TEST(SampleMaps, AllAreSealedAndConsistent) {
    for (const SampleMap& m : Maps_All()) {
        SCOPED_TRACE(m.name);
        const kit::BuiltMap built = kit::BuildMap(m.map, kit::MapVariant::v29, m.name);
        // A model on its own has no inside to seal.
        EXPECT_EQ(built.leaked, m.name == "b_crate");
        maptest::ExpectConsistent(maptest::ReadMap(built.bsp));
    }
}

// A brush model from a file of its own carries its own light: without any, it draws black in every room.
TEST(SampleMaps, TheCrateIsLitOnEveryFace) {
    const Built crate = BuildSample("b_crate");
    // An empty face list would let the loop below pass without checking anything.
    ASSERT_FALSE(crate.map.faces.empty());
    for (const maptest::RFace& face : crate.map.faces) EXPECT_GE(face.lightofs, 0);
}

TEST(SampleMaps, StartHoldsWhatTheOtherSubsystemsTestAgainst) {
    const Built start = BuildSample("start");
    const RMap& map = start.map;
    // The player stands in the open hall, in every hull.
    const V3 spawn{4 * 64 + 32, -3 * 64 - 32, 24};
    EXPECT_EQ(map.leaves.at(maptest::LeafAt(map, 0, spawn)).contents, kEmpty);
    EXPECT_EQ(maptest::HullContents(map, 0, 1, spawn), kEmpty);
    EXPECT_EQ(maptest::HullContents(map, 0, 2, {spawn[0], spawn[1], 40}), kEmpty);
    // The cellar and the courtyard cannot see each other.
    const int cellar = maptest::LeafAt(map, 0, {5 * 64 + 32, -9 * 64 - 32, 0});
    const int courtyard = maptest::LeafAt(map, 0, {14 * 64 + 32, -2 * 64 - 32, 64});
    // Each leaf has its own visibility set, so both directions are checked.
    EXPECT_FALSE(maptest::VisibleLeaves(map, cellar)[courtyard]);
    EXPECT_FALSE(maptest::VisibleLeaves(map, courtyard)[cellar]);
    // Water, slime, lava and sky leaves.
    for (const int contents : {-3, -4, -5, -6}) {
        bool found = false;
        for (const maptest::RLeaf& leaf : map.leaves) found = found || leaf.contents == contents;
        EXPECT_TRUE(found) << contents;
    }
    bool four_styles = false, one_style = false, lit_slime = false, tele = false, fence = false, panel = false;
    for (const maptest::RFace& face : map.faces) {
        const std::string& name = TextureOf(map, face);
        // A style of 255 marks an unused slot. A filled fourth slot means four styles on the face;
        // a filled first with an empty second means exactly one.
        four_styles = four_styles || face.styles[3] != 255;
        one_style = one_style || (face.styles[0] != 255 && face.styles[1] == 255);
        lit_slime = lit_slime || (name == "*slime1" && face.lightofs >= 0);
        tele = tele || name == "*tele1";
        fence = fence || name == "{grate";
        panel = panel || name == "+1panel";
        if (name == "*water1" || name == "*lava1" || name == "sky1") {
            EXPECT_EQ(face.lightofs, -1) << name;
        }
    }
    EXPECT_TRUE(four_styles);
    EXPECT_TRUE(one_style);
    EXPECT_TRUE(lit_slime);
    EXPECT_TRUE(tele);
    EXPECT_TRUE(fence);
    EXPECT_TRUE(panel);
    // The door, grate, lift, fan, teleporter and exit.
    EXPECT_EQ(map.models.size(), 7u);
    // The search also fixes the order of the keys and the line breaks between them.
    EXPECT_NE(map.entities.find("\"classname\" \"trigger_changelevel\"\n\"map\" \"level1_1\"\n\"model\" \"*6\""),
              std::string::npos);
    EXPECT_NE(start.files.lit.size(), 0u);
}
