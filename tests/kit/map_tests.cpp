/*
 * Builds small maps in memory, reads the bytes back through the separate reader and compares
 * geometry, hulls, light and visibility with values worked out by hand. Many tests start from
 * OneRoom and change one thing, so its size, its light and the order of its contents stand behind
 * many of the numbers below. Where a test needs only the map it goes through Built; where it needs
 * the leak flag or the side files it keeps the BuiltMap. ExpectConsistent covers the general
 * rules, which leaves the tests to state what is special to their map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "kit/map_builder.h"
#include "kit/map_lumps.h"
#include "map_checks.h"
#include "map_reader.h"

using maptest::ExpectConsistent;
using maptest::FacingNormal;
using maptest::RMap;
using maptest::V3;

namespace {

// Contents are negative, so a walk through a hull that reaches a value below zero has its answer.
constexpr int kEmpty = -1, kSolid = -2, kWater = -3;

// A room 256 x 256 x 128 inside 16-unit walls, lit from its middle.
kit::Map OneRoom() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.lights.push_back({{0, 0, 64}, 300, {1, 1, 1}, 0, "light"});
    // Other tests reach into this map by position: world[0] is the -x wall, lights[0] the light,
    // and keys[1] of the first entity its origin. Reordering breaks them.
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    return map;
}

RMap Built(const kit::Map& map, kit::MapVariant variant = kit::MapVariant::v29) {
    // Keeps only the map file; the leak flag and the side files are dropped.
    return maptest::ReadMap(kit::BuildMap(map, variant, "test").bsp);
}

}  // namespace

TEST(MapBuilder, OneRoomHasItsSixFacesInOneLeaf) {
    const RMap map = Built(OneRoom());
    ExpectConsistent(map);
    ASSERT_EQ(map.models.size(), 1u);
    // visleafs leaves out the solid leaf 0, so one visible leaf goes with two leaf records.
    EXPECT_EQ(map.models[0].visleafs, 1);
    EXPECT_EQ(map.leaves.size(), 2u);
    EXPECT_EQ(map.leaves[1].contents, kEmpty);
    EXPECT_EQ(map.faces.size(), 6u);
    EXPECT_EQ(map.vertices.size(), 8u);
    // A box has 12 edges, and edge 0 is reserved. Each edge is shared by two faces, so the six
    // faces refer to them 6 x 4 = 24 times.
    EXPECT_EQ(map.edges.size(), 13u);
    EXPECT_EQ(map.surfedges.size(), 24u);
    EXPECT_EQ(map.leaves[1].nummarks, 6u);
    EXPECT_EQ(map.leaves[1].mins, (V3{-128, -128, 0}));
    EXPECT_EQ(map.leaves[1].maxs, (V3{128, 128, 128}));
    // One leaf that sees itself.
    EXPECT_EQ(map.visibility, (kit::Bytes{0x01}));
    EXPECT_EQ(map.leaves[1].visofs, 0);
    EXPECT_EQ(map.textures.at(0).name, "stone");
    EXPECT_TRUE(map.entities.starts_with("{\n\"classname\" \"worldspawn\"\n}\n"));
    // Each face looks into the room.
    for (const maptest::RFace& face : map.faces) {
        const std::vector<V3> points = maptest::FacePoints(map, face);
        V3 centre{};
        for (const V3& p : points) {
            for (int a = 0; a < 3; ++a) centre[a] += p[a] / points.size();
        }
        const V3 n = FacingNormal(map, face);
        // The point is moved one unit along the normal because on the plane itself LeafAt goes to
        // the back, which may be the solid side.
        EXPECT_EQ(maptest::LeafAt(map, 0, {centre[0] + n[0], centre[1] + n[1], centre[2] + n[2]}), 1);
    }
}

TEST(MapBuilder, HullsHoldTheRoomPushedInByThePlayerBoxes) {
    const RMap map = Built(OneRoom());
    // In hulls 1 and 2 a point stands for the origin of a box, so the surfaces move inwards by the
    // box's reach. Hull 1 reaches 16 sideways, 24 down and 32 up: it is empty up to x = 112 and
    // from z = 24 to 96. Hull 2 reaches 32 sideways and 64 up, so its limits are x = 96 and z =
    // 64. The points lie a few units to either side of these limits, clear of rounding.
    const struct {
        V3 point;
        int hull;
        int contents;
    } cases[] = {
        {{0, 0, 64}, 0, kEmpty},   {{0, 0, -8}, 0, kSolid},   {{0, 0, -200}, 0, kSolid}, {{300, 0, 64}, 0, kSolid},
        {{0, 0, 30}, 1, kEmpty},   {{0, 0, 20}, 1, kSolid},   {{0, 0, 95}, 1, kEmpty},   {{0, 0, 97}, 1, kSolid},
        {{110, 0, 64}, 1, kEmpty}, {{115, 0, 64}, 1, kSolid}, {{300, 0, 64}, 1, kSolid}, {{0, 0, 30}, 2, kEmpty},
        {{0, 0, 70}, 2, kSolid},   {{95, 0, 30}, 2, kEmpty},  {{97, 0, 30}, 2, kSolid},  {{0, -300, 30}, 2, kSolid},
    };
    // Points beyond the walls, such as x = 300, are expected solid as well, because the outside of
    // a sealed map is filled.
    for (const auto& c : cases) {
        // The drawing tree gives a leaf number whose contents must be looked up; a clipping hull
        // gives the contents directly.
        const int contents = c.hull == 0 ? map.leaves.at(maptest::LeafAt(map, 0, c.point)).contents
                                         : maptest::HullContents(map, 0, c.hull, c.point);
        EXPECT_EQ(contents, c.contents) << "hull " << c.hull << " at " << c.point[0] << " " << c.point[1] << " "
                                        << c.point[2];
    }
}

TEST(MapBuilder, VariantsDifferOnlyInRecordWidths) {
    // The numbers are bytes per record. A node is a 4-byte plane, two children, six bounds and two
    // face numbers: 4 + 4 + 12 + 4 = 24 when narrow, 4 + 8 + 12 + 8 = 32 with wide indices, and 4
    // + 8 + 24 + 8 = 44 with float bounds too. The first magic needs its length given because it
    // contains zeros.
    const struct {
        kit::MapVariant variant;
        std::string magic;
        int node, leaf, face, clipnode, marksurface, edge;
    } cases[] = {
        {kit::MapVariant::v29, std::string("\x1d\0\0\0", 4), 24, 28, 20, 8, 2, 4},
        {kit::MapVariant::k46, " 46K", 24, 28, 20, 8, 2, 4},
        {kit::MapVariant::bsp2psb, "2PSB", 32, 32, 28, 12, 4, 8},
        {kit::MapVariant::bsp2, "BSP2", 44, 44, 28, 12, 4, 8},
    };
    const RMap reference = Built(OneRoom());
    for (const auto& c : cases) {
        const kit::Bytes file = kit::BuildMap(OneRoom(), c.variant, "test").bsp;
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), c.magic);
        const RMap map = maptest::ReadMap(file);
        ExpectConsistent(map);
        EXPECT_EQ(map.lumps[5][1], c.node * static_cast<int>(reference.nodes.size()));
        EXPECT_EQ(map.lumps[10][1], c.leaf * static_cast<int>(reference.leaves.size()));
        EXPECT_EQ(map.lumps[7][1], c.face * static_cast<int>(reference.faces.size()));
        EXPECT_EQ(map.lumps[9][1], c.clipnode * static_cast<int>(reference.clipnodes.size()));
        EXPECT_EQ(map.lumps[11][1], c.marksurface * static_cast<int>(reference.marksurfaces.size()));
        EXPECT_EQ(map.lumps[12][1], c.edge * static_cast<int>(reference.edges.size()));
        EXPECT_EQ(map.lumps[14][1], 64);
        // Head nodes, children and leaves can be compared directly because the reader has already
        // brought the variants to one form.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(map.models[0].headnode[k], reference.models[0].headnode[k]);
        for (size_t i = 0; i < map.leaves.size(); ++i) {
            EXPECT_EQ(map.leaves[i].contents, reference.leaves[i].contents);
            EXPECT_EQ(map.leaves[i].mins, reference.leaves[i].mins);
        }
        for (size_t i = 0; i < map.nodes.size(); ++i) EXPECT_EQ(map.nodes[i].children, reference.nodes[i].children);
        EXPECT_EQ(map.surfedges, reference.surfedges);
        EXPECT_EQ(map.visibility, reference.visibility);
        for (size_t i = 0; i < map.faces.size(); ++i) {
            // lightofs counts bytes, so two bytes per sample double it. This holds because every
            // face of this room is lit; the -1 of an unlit face would not be doubled.
            EXPECT_EQ(map.faces[i].lightofs, reference.faces[i].lightofs * (c.variant == kit::MapVariant::k46 ? 2 : 1));
        }
        // " 46K" keeps two bytes of colour per sample, and its texture header is 4 bytes longer.
        EXPECT_EQ(map.lighting.size(), c.variant == kit::MapVariant::k46 ? 2 * 1190u : 1190u);
        // The lump is a count, one offset, the texture's header and 340 bytes of pixels in four
        // sizes: 388 bytes in all for the 40-byte header.
        EXPECT_EQ(map.lumps[2][1], 4 + 4 + (c.variant == kit::MapVariant::k46 ? 44 : 40) + 16 * 16 / 64 * 85);
    }
}

TEST(MapBuilder, OneRoomLightGivesEachFaceItsSampleGrid) {
    const kit::BuiltMap built = kit::BuildMap(OneRoom(), kit::MapVariant::v29, "test");
    const RMap map = maptest::ReadMap(built.bsp);
    // Floor and ceiling 256 x 256 texels, walls 256 x 128: 17 x 17 and 17 x 9 samples.
    EXPECT_EQ(map.lighting.size(), 2 * 289u + 4 * 153u);
    std::set<int32_t> offsets;
    for (const maptest::RFace& face : map.faces) {
        // One light of style 0 fills the first slot; 255 marks a slot without a style.
        EXPECT_EQ(face.styles, (std::array<uint8_t, 4>{0, 255, 255, 255}));
        int mins[2], extents[2];
        maptest::FaceExtents(map, face, mins, extents);
        const V3 n = FacingNormal(map, face);
        if (n[2] != 0) {
            EXPECT_EQ(mins[0], -128);
            EXPECT_EQ(mins[1], -128);
            EXPECT_EQ(extents[0], 256);
            EXPECT_EQ(extents[1], 256);
        } else {
            EXPECT_EQ(mins[0], -128);
            // A wall from z = 0 to 128 has t from -128 to 0: t runs downwards, so row 0 of its
            // samples is at the ceiling and row 8 at the floor.
            EXPECT_EQ(mins[1], -128);
            EXPECT_EQ(extents[0], 256);
            EXPECT_EQ(extents[1], 128);
        }
        offsets.insert(face.lightofs);
        if (n[2] == 1) {
            // The floor sample under the light: 63 units away, straight on: 300 - 63.
            EXPECT_EQ(map.lighting.at(face.lightofs + 8 * 17 + 8), 237);
            // A corner sample is further and at a slant, so darker.
            EXPECT_LT(map.lighting.at(face.lightofs), 100);
        }
        if (n[0] == -1) {
            // The east wall's bottom row lies on the floor: (127, 0, 0) is 142.2 from the light at a cosine of
            // 0.893, so (300 - 142.2) x (0.5 + 0.5 x 0.893) = 149.
            EXPECT_EQ(map.lighting.at(face.lightofs + 8 * 17 + 8), 149);
        }
    }
    // No two faces share their samples.
    EXPECT_EQ(offsets.size(), 6u);
    // Eight bytes of header, then three colour bytes per sample in the order of the lighting lump,
    // so sample i starts at 8 + 3 * i.
    ASSERT_EQ(built.lit.size(), 8 + 3 * 1190u);
    EXPECT_EQ(std::string(built.lit.begin(), built.lit.begin() + 4), "KLIT");
    EXPECT_EQ(built.lit[4], 1);
}

TEST(MapBuilder, ColouredStyledLightGoesToTheLitFileAndStyleSlots) {
    kit::Map map = OneRoom();
    map.lights = {{{-64, 0, 64}, 300, {1, 0, 0}, 0, ""},
                  {{64, 0, 64}, 300, {0, 0, 1}, 1, ""},
                  {{0, 64, 64}, 300, {1, 1, 1}, 5, ""},
                  {{0, -64, 64}, 300, {1, 1, 1}, 9, ""},
                  {{0, 0, 100}, 300, {1, 1, 1}, 12, ""}};
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    const RMap read = maptest::ReadMap(built.bsp);
    for (const maptest::RFace& face : read.faces) {
        // The floor is the only surface here that looks straight up.
        if (FacingNormal(read, face)[2] != 1) continue;
        // Five styles reach the floor; it keeps the first four.
        EXPECT_EQ(face.styles, (std::array<uint8_t, 4>{0, 1, 5, 9}));
        // Under the red light (-64, 0): floor sample (4, 8). Red only in style 0, blue only in style 1.
        const size_t sample = face.lightofs + 8 * 17 + 4;
        // The samples of one style follow those of the style before it, 17 x 17 = 289 to a style,
        // so the same spot in style 1 lies 289 further on.
        const size_t next_style = 289;
        EXPECT_EQ(built.lit.at(8 + 3 * sample), 237);
        EXPECT_EQ(built.lit.at(8 + 3 * sample + 1), 0);
        EXPECT_EQ(built.lit.at(8 + 3 * sample + 2), 0);
        EXPECT_EQ(built.lit.at(8 + 3 * (sample + next_style)), 0);
        // The blue light is 128 to the side and 63 up, about 143 away, so with a brightness of 300
        // it still reaches this sample.
        EXPECT_GT(built.lit.at(8 + 3 * (sample + next_style) + 2), 0);
        EXPECT_EQ(read.lighting.at(sample), 79);  // grey: 237 / 3
    }
    // This variant carries the colour in its own samples and gets no separate file.
    EXPECT_TRUE(kit::BuildMap(map, kit::MapVariant::k46, "test").lit.empty());
}

TEST(MapBuilder, SolidBlocksLight) {
    kit::Map map = OneRoom();
    // The pillar reaches from floor to ceiling, so no light passes over it.
    map.world.push_back(kit::BoxBrush({-16, -16, 0}, {16, 16, 128}, "stone"));
    map.lights = {{{-64, 0, 64}, 400, {1, 1, 1}, 0, ""}};
    const RMap read = Built(map);
    ExpectConsistent(read);
    int lit = 0, shadowed = 0;
    for (const maptest::RFace& face : read.faces) {
        // Faces without samples have a negative offset and must be skipped before the lookup.
        if (FacingNormal(read, face)[2] != 1 || face.lightofs < 0) continue;
        int mins[2], extents[2];
        maptest::FaceExtents(read, face, mins, extents);
        // Samples lie at both ends of the extents: 256 texels take 256 / 16 + 1 = 17 of them.
        const int w = extents[0] / 16 + 1;
        // Floor samples at y = 0 (t = 0), on either side of the pillar.
        for (int x = 0; x < w; ++x) {
            const int s = mins[0] + 16 * x;
            // The pillar may split the floor into several faces, and a face that does not cross t
            // = 0 gives a row outside its grid.
            const int row = (0 - mins[1]) / 16;
            if (row < 0 || row > extents[1] / 16) continue;
            const uint8_t value = read.lighting.at(face.lightofs + row * w + x);
            // Both points lie on the light's line through the pillar: -80 is 16 beyond the light
            // at -64, and 80 is the mirrored spot behind the pillar.
            if (s == -80) lit = value;
            if (s == 80) shadowed = value;
        }
    }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(shadowed, 0);
}

namespace {

// A floor plan in 64-unit cells, '#' solid and anything else open, 128 high between a floor and a ceiling. Row 0
// is the top (largest y).
kit::Map GridMap(std::initializer_list<const char*> rows) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    int r = 0;
    double width = 0;
    for (const char* row : rows) {
        const std::string line = row;
        // The floor and ceiling must span the longest row.
        width = std::max(width, 64.0 * line.size());
        for (size_t c = 0; c < line.size();) {
            if (line[c] != '#') {
                ++c;
                continue;
            }
            // A run of '#' becomes one brush: in "#...#####...#" the middle run covers cells 4 to
            // 8, x = 256 to 576. Row r lies between y = -64 (r + 1) and -64 r.
            size_t end = c;
            while (end < line.size() && line[end] == '#') ++end;
            map.world.push_back(kit::BoxBrush({64.0 * c, -64.0 * (r + 1), 0}, {64.0 * end, -64.0 * r, 128}, "stone"));
            c = end;
        }
        ++r;
    }
    // One slab below and one above close the whole plan. Lights and entities are left to the
    // caller.
    map.world.push_back(kit::BoxBrush({0, -64.0 * r, -16}, {width, 0, 0}, "stone"));
    map.world.push_back(kit::BoxBrush({0, -64.0 * r, 128}, {width, 0, 144}, "stone"));
    return map;
}

V3 Cell(int row, int column) {
    // The middle of the cell at half the room's height, away from walls and cell borders: Cell(2,
    // 10) is (672, -160, 64).
    return {64.0 * column + 32, -64.0 * row - 32, 64};
}

}  // namespace

TEST(MapBuilder, RoomsRoundTwoCornersCannotSeeEachOther) {
    // The two rooms meet only through a passage that goes down, across and up again, so any way
    // between them turns two corners.
    kit::Map map = GridMap({
        "#############",
        "#...#####...#",
        "#...#####...#",
        "#...#####...#",
        "##.#######.##",
        "##.#######.##",
        "##.........##",
        "#############",
    });
    // The start stands in the left room, which gives the leak check an entity inside the map.
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "128 -128 24"}}});
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    EXPECT_FALSE(built.leaked);
    const RMap read = maptest::ReadMap(built.bsp);
    ExpectConsistent(read);
    const int a = maptest::LeafAt(read, 0, Cell(2, 2)), b = maptest::LeafAt(read, 0, Cell(2, 10));
    // One point in the passage below the left room and one at its first turn: both are in reach of
    // a straight line from the room.
    const int below_a = maptest::LeafAt(read, 0, Cell(5, 2)), corner_a = maptest::LeafAt(read, 0, Cell(6, 2));
    ASSERT_NE(a, b);
    const std::vector<bool> from_a = maptest::VisibleLeaves(read, a), from_b = maptest::VisibleLeaves(read, b);
    EXPECT_TRUE(from_a[a]);
    EXPECT_TRUE(from_a[below_a]);
    EXPECT_TRUE(from_a[corner_a]);
    // Both directions are asked because each leaf has its own row of bits, and nothing in the
    // format makes them agree.
    EXPECT_FALSE(from_a[b]);
    EXPECT_FALSE(from_b[a]);
    EXPECT_TRUE(maptest::VisibleLeaves(read, corner_a)[a]);

    // With a straight passage instead they see each other.
    const RMap straight = Built(GridMap({
        "#############",
        "#...#####...#",
        "#...........#",
        "#...#####...#",
        "#############",
    }));
    const int sa = maptest::LeafAt(straight, 0, Cell(2, 2)), sb = maptest::LeafAt(straight, 0, Cell(2, 10));
    EXPECT_TRUE(maptest::VisibleLeaves(straight, sa)[sb]);
    EXPECT_TRUE(maptest::VisibleLeaves(straight, sb)[sa]);
}

TEST(MapBuilder, LiquidsAndSkyAreLeavesWithUnlitFaces) {
    kit::Map map = OneRoom();
    map.textures.push_back(kit::FlatTexture("*water1", 16, 16, 40));
    map.textures.push_back(kit::FlatTexture("sky1", 256, 128, 50));
    // The water stands on the floor and is 48 deep, so the points at z = 24 below are inside it.
    map.world.push_back(kit::BoxBrush({-64, -64, 0}, {64, 64, 48}, "*water1", kit::Contents::water));
    // The ceiling becomes sky.
    std::erase_if(map.world, [](const kit::Brush& b) { return b.faces[5].plane.dist == -128; });
    // The ceiling was found by its underside: the outward normal is (0, 0, -1), so at z = 128 the
    // distance is -128. The sky brush fills the same gap and reaches over the walls to 144, which
    // keeps the room closed.
    map.world.push_back(kit::BoxBrush({-144, -144, 128}, {144, 144, 144}, "sky1", kit::Contents::sky));
    const RMap read = Built(map);
    ExpectConsistent(read);
    EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {0, 0, 24})).contents, kWater);
    // -6 is the contents value for sky.
    EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {0, 0, 136})).contents, -6);
    // The same water is empty in hull 1, since liquids do not stop a moving box.
    EXPECT_EQ(maptest::HullContents(read, 0, 1, {0, 0, 30}), kEmpty);
    int water_faces = 0, sky_faces = 0;
    for (const maptest::RFace& face : read.faces) {
        const maptest::RTexinfo& info = read.texinfo.at(face.texinfo);
        const std::string& name = read.textures.at(info.texture).name;
        if (name == "stone") continue;
        // Bit 1 of the flags marks a surface without light samples; the offset and the first style
        // slot must say the same.
        EXPECT_EQ(info.flags & 1, 1) << name;
        EXPECT_EQ(face.lightofs, -1);
        EXPECT_EQ(face.styles[0], 255);
        water_faces += name == "*water1";
        sky_faces += name == "sky1";
    }
    // Top and four sides, each seen from above and from within; the bottom is the floor's.
    EXPECT_EQ(water_faces, 10);
    // The tree may cut the sky into several faces, so only a lower limit is sure.
    EXPECT_GE(sky_faces, 1);
    // The point is in the dry corner of the room; the first two ambient levels are those of water
    // and sky.
    const maptest::RLeaf& corner = read.leaves.at(maptest::LeafAt(read, 0, {100, 100, 100}));
    EXPECT_GT(corner.ambient[0], 0);
    EXPECT_GT(corner.ambient[1], 0);
    // Textures keep the order in which they were added, so the sky comes third.
    EXPECT_EQ(read.textures.at(2).width, 256u);
}

TEST(MapBuilder, BrushEntitiesAreSubmodelsAfterTheWorld) {
    kit::Map map = OneRoom();
    kit::BrushEntity door;
    door.keys = {{"classname", "func_door"}};
    // The door stands on the floor and touches the wall at y = 128.
    door.brushes.push_back(kit::BoxBrush({-16, 64, 0}, {16, 128, 96}, "stone"));
    map.brush_entities.push_back(door);
    kit::BrushEntity turner;
    turner.keys = {{"classname", "func_rotating"}};
    turner.origin = {64, -64, 64};
    turner.brushes.push_back(kit::BoxBrush({48, -80, 48}, {80, -48, 80}, "stone"));
    map.brush_entities.push_back(turner);
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::bsp2, "test");
    const RMap read = maptest::ReadMap(built.bsp);
    ExpectConsistent(read);
    ASSERT_EQ(read.models.size(), 3u);
    EXPECT_EQ(read.models[1].firstface, read.models[0].numfaces);
    // All six faces stay, even those against the floor and the wall, because a submodel is not cut
    // by the world's brushes.
    EXPECT_EQ(read.models[1].numfaces, 6);
    EXPECT_EQ(read.models[2].firstface, read.models[0].numfaces + 6);
    // Node 0 is the world's root, so a submodel's tree starts later in the same array.
    EXPECT_GT(read.models[1].headnode[0], 0);
    // Inside the door the answer is the shared solid leaf 0. Its open leaf is numbered past the
    // world's visible leaves, so it has no bit in the visibility rows.
    EXPECT_EQ(maptest::LeafAt(read, 1, {0, 96, 48}), 0);
    EXPECT_GT(maptest::LeafAt(read, 1, {0, 0, 48}), read.models[0].visleafs);
    EXPECT_EQ(maptest::HullContents(read, 1, 1, {0, 96, 48}), kSolid);
    EXPECT_EQ(maptest::HullContents(read, 1, 1, {0, 0, 48}), kEmpty);
    EXPECT_EQ(maptest::HullContents(read, 1, 1, {0, 50, 48}), kSolid);  // within 16 of the door
    // The turner is stored round its origin.
    EXPECT_EQ(read.models[2].mins, (V3{-16, -16, -16}));
    EXPECT_EQ(read.models[2].maxs, (V3{16, 16, 16}));
    EXPECT_NE(read.entities.find("\"classname\" \"func_door\"\n\"model\" \"*1\"\n"), std::string::npos);
    EXPECT_NE(read.entities.find("\"model\" \"*2\"\n\"origin\" \"64 -64 64\"\n"), std::string::npos);
    // The world's light reaches the door's face towards it, and no other.
    for (int i = 0; i < 6; ++i) {
        const maptest::RFace& face = read.faces.at(read.models[1].firstface + i);
        // The light at (0, 0, 64) is in front of the plane y = 64 only: it lies between the sides
        // at x = -16 and 16, and below the top at z = 96.
        EXPECT_EQ(face.lightofs >= 0, FacingNormal(read, face)[1] == -1);
    }
    // The turner is lit where it stands: on its side towards the light at the room's middle.
    for (int i = 0; i < 6; ++i) {
        const maptest::RFace& face = read.faces.at(read.models[2].firstface + i);
        const V3 n = FacingNormal(read, face);
        // Seen from the turner at (64, -64, 64), the light lies towards -x and +y.
        if (n[0] == -1 || n[1] == 1) {
            EXPECT_GE(face.lightofs, 0);
        }
        // The top at z = 80 is above the light at 64, so it looks away from it just as the two far
        // sides do.
        if (n[0] == 1 || n[1] == -1 || n[2] == 1) {
            EXPECT_EQ(face.lightofs, -1);
        }
    }
}

TEST(MapBuilder, RampsArePushedOutAlongTheirSlope) {
    kit::Map map = OneRoom();
    // 128 long and 64 high, climbing towards +x: its top is 32 high at x = 64.
    map.world.push_back(kit::RampBrush({0, -64, 0}, {128, 64, 64}, {1, 0, 0}, "stone"));
    const RMap read = Built(map);
    ExpectConsistent(read);
    bool slope_plane = false;
    // The slope rises 64 over 128, so its normal is (-0.447, 0, 0.894). Type 5 is a slanted plane
    // whose largest component is z.
    for (const maptest::RPlane& p : read.planes) slope_plane = slope_plane || (p.type == 5 && p.normal[0] < 0);
    EXPECT_TRUE(slope_plane);
    EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {64, 0, 30})).contents, kSolid);
    EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {64, 0, 34})).contents, kEmpty);
    // The player box reaches 28.6 units out along the slope's normal (0.894 of a unit upwards per unit).
    EXPECT_EQ(maptest::HullContents(read, 0, 1, {64, 0, 52}), kSolid);
    // The reach is 16 x 0.447 + 24 x 0.894 = 28.6. Straight up that is 28.6 / 0.894 = 32, so over
    // x = 64 the hull's surface lies at 32 + 32 = 64, between the two points.
    EXPECT_EQ(maptest::HullContents(read, 0, 1, {64, 0, 72}), kEmpty);
}

TEST(MapBuilder, LargeFacesAreCutForTheirLightmaps) {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-1024, -1024, 0}, {1024, 1024, 128}, 16, "stone");
    map.lights.push_back({{0, 0, 64}, 300});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    const RMap read = Built(map);
    ExpectConsistent(read);
    int floor_faces = 0;
    for (const maptest::RFace& face : read.faces) {
        if (FacingNormal(read, face)[2] != 1) continue;
        ++floor_faces;
        int mins[2], extents[2];
        maptest::FaceExtents(read, face, mins, extents);
        EXPECT_LE(extents[0], 528);
        EXPECT_LE(extents[1], 528);
    }
    // The floor is 2048 wide, and pieces of at most 528 cannot cover that in three, so it takes at
    // least four each way.
    EXPECT_GE(floor_faces, 16);
}

TEST(MapBuilder, SideFilesHoldEntitiesAndVisibility) {
    const kit::BuiltMap built = kit::BuildMap(OneRoom(), kit::MapVariant::v29, "start");
    const RMap read = maptest::ReadMap(built.bsp);
    // The side file leaves out the zero that ends the entity lump.
    EXPECT_EQ(std::string(built.ent.begin(), built.ent.end()) + '\0', read.entities);
    const kit::Bytes name = {'s', 't', 'a', 'r', 't', '.', 'b', 's', 'p'};
    // A name field of 32, the chunk length, vislen, one byte of visibility, leaflen and two leaves
    // of 28 bytes. The length in the chunk counts what follows it: 4 + 1 + 4 + 56 = 65.
    ASSERT_EQ(built.vis.size(), 32 + 4 + 4 + 1 + 4 + 2 * 28u);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), built.vis.begin()));
    EXPECT_EQ(built.vis[9], 0);
    // The lengths are little-endian and below 256 here, so checking the first byte of each is
    // enough.
    EXPECT_EQ(built.vis[32], 4 + 1 + 4 + 56);  // chunk body length
    EXPECT_EQ(built.vis[36], 1);               // vislen
    EXPECT_EQ(built.vis[40], 0x01);            // leaf 1 sees leaf 1
    EXPECT_EQ(built.vis[41], 56);              // leaflen
    // The leaves are those of the map's own lump.
    const auto [offset, length] = read.lumps[10];
    // The leaves start after 32 + 4 + 4 + 1 + 4 = 45 bytes.
    EXPECT_TRUE(std::equal(built.vis.begin() + 45, built.vis.end(), built.bsp.begin() + offset));
    EXPECT_EQ(length, 56);
}

TEST(MapBuilder, VisibilityCanBeLeftOut) {
    kit::Map map = OneRoom();
    map.visibility = false;
    const RMap read = Built(map);
    EXPECT_EQ(read.lumps[4][1], 0);
    // Without rows each leaf must say -1; an offset of 0 would point into an empty lump.
    for (const maptest::RLeaf& leaf : read.leaves) EXPECT_EQ(leaf.visofs, -1);
}

TEST(MapBuilder, LeakingMapKeepsItsOutside) {
    kit::Map map = OneRoom();
    map.world.erase(map.world.begin());  // the -x wall
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    EXPECT_TRUE(built.leaked);
    const RMap read = maptest::ReadMap(built.bsp);
    ExpectConsistent(read);
    // An entity can reach the outside through the gap, so it stays open instead of being filled as
    // in a sealed room.
    EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {-300, 0, 64})).contents, kEmpty);
}

TEST(MapBuilder, PackedSamplesReadBackThroughTheConsoleFormula) {
    const struct {
        kit::RgbSample in;
        std::array<uint8_t, 3> read;
    } cases[] = {
        {{255, 255, 255}, {248, 230, 252}},
        {{0, 0, 0}, {0, 0, 0}},
        {{200, 100, 50}, {200, 100, 48}},
        {{8, 6, 4}, {8, 6, 4}},
    };
    for (const auto& c : cases) {
        // Red has the top five bits of the first byte and blue the low six of the second. Green is
        // split: three bits end the first byte, two begin the second and come back as 4 and 2. So
        // {200, 100, 50} packs to 203 and 140: 203 & 0xF8 = 200, 96 + 4 = 100, and 12 * 4 = 48.
        // White gives 224 + 6 = 230 for green.
        const auto packed = kit::PackedSample(c.in);
        const uint8_t b0 = packed[0], b1 = packed[1];
        EXPECT_EQ(b0 & 0xF8, c.read[0]);
        EXPECT_EQ(((b0 * 32) + ((b1 / 32) & 6)) & 0xFF, c.read[1]);
        EXPECT_EQ((b1 * 4) & 0xFF, c.read[2]);
    }
}

TEST(MapBuilder, RefusesInputTheFormatCannotHold) {
    // Each change breaks one rule. The long name has exactly 16 characters, which leaves no room
    // for an ending zero in its field, and 255 is the value that marks an unused style slot.
    const struct {
        const char* what;
        void (*change)(kit::Map&);
    } cases[] = {
        {"unknown texture", [](kit::Map& m) { m.world[0].faces[0].texture = "nothing"; }},
        {"side not a multiple of 8", [](kit::Map& m) { m.textures[0] = kit::FlatTexture("stone", 12, 16, 7); }},
        {"pixels missing", [](kit::Map& m) { m.textures[0].pixels.pop_back(); }},
        {"name too long", [](kit::Map& m) { m.textures.push_back(kit::FlatTexture("a_very_long_name", 8, 8, 1)); }},
        {"texture twice", [](kit::Map& m) { m.textures.push_back(m.textures[0]); }},
        {"no world", [](kit::Map& m) { m.world.clear(); }},
        {"light style 255", [](kit::Map& m) { m.lights[0].style = 255; }},
    };
    for (const auto& c : cases) {
        // A fresh room for each case, so one change cannot hide another.
        kit::Map map = OneRoom();
        c.change(map);
        EXPECT_THROW(kit::BuildMap(map, kit::MapVariant::v29, "test"), std::invalid_argument) << c.what;
    }
}

TEST(MapBuilder, PiecesOfAFloorThatTheTreeCutAreJoined) {
    kit::Map map = OneRoom();
    map.world.push_back(kit::BoxBrush({-16, -16, 0}, {16, 16, 128}, "stone"));
    // The pillar takes the middle of the room, so the light and the player start move out of the
    // solid.
    map.lights[0].origin = {64, 64, 64};
    map.entities[0].keys[1].second = "64 64 24";
    const kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
    EXPECT_FALSE(built.leaked);
    const RMap read = maptest::ReadMap(built.bsp);
    ExpectConsistent(read);
    // The floor round the pillar cannot be fewer than four convex faces, and need not be more.
    int floor_faces = 0;
    std::set<int> leaves_seeing_floor;
    for (size_t f = 0; f < read.faces.size(); ++f) {
        if (FacingNormal(read, read.faces[f])[2] != 1) continue;
        ++floor_faces;
        // Leaf 0 is solid and is passed over. A joined face can lie under several leaves, and then
        // each of them has to list it.
        for (size_t leaf = 1; leaf < read.leaves.size(); ++leaf) {
            for (uint32_t i = 0; i < read.leaves[leaf].nummarks; ++i) {
                if (read.marksurfaces[read.leaves[leaf].firstmark + i] == f) leaves_seeing_floor.insert(leaf);
            }
        }
    }
    EXPECT_EQ(floor_faces, 4);
    // Every open leaf over the floor lists the floor faces below it.
    for (const V3& p : {V3{-100, -100, 8}, V3{100, -100, 8}, V3{-100, 100, 8}, V3{100, 100, 8}, V3{0, 100, 8}}) {
        // The points are 8 above the floor, four in the corners and one beside the pillar, so they
        // test leaves on different sides of it.
        EXPECT_TRUE(leaves_seeing_floor.count(maptest::LeafAt(read, 0, p))) << p[0] << " " << p[1];
    }
}

TEST(MapBuilder, FaceSizeDecidesTheLargestExtents) {
    const struct {
        // 2000 is not a multiple of 512: the first floor is cut into 512, 512, 512 and 464 each
        // way, so the largest extent is 512. A face size of 4096 is more than the last floor's
        // 2016, so nothing cuts that one.
        double room_max, face_size;
        int extents;
        bool lit;
    } cases[] = {
        {976, 512, 512, true},     // cut into faces of 512 texels from the aligned edge at -1024
        {976, 2000, 2000, true},   // -1024 .. 976: exactly 2000, the most the engine takes
        {992, 4096, 2016, false},  // -1024 .. 992: 2016, which the engine refuses; left unlit
    };
    for (const auto& c : cases) {
        kit::Map map = OneRoom();
        map.world.clear();
        kit::AddRoom(map.world, {-1024, -1024, 0}, {c.room_max, c.room_max, 128}, 16, "stone");
        map.face_size = c.face_size;
        map.ambient_light = 8;  // so that every face that can be lit is
        // ExpectConsistent is not called here, as its limit of 2000 would reject the last case.
        const RMap read = Built(map);
        int largest = 0;
        bool lit = true;
        for (const maptest::RFace& face : read.faces) {
            if (FacingNormal(read, face)[2] != 1) continue;
            int mins[2], extents[2];
            maptest::FaceExtents(read, face, mins, extents);
            largest = std::max({largest, extents[0], extents[1]});
            // One unlit floor face is enough to clear the flag.
            lit = lit && face.lightofs >= 0;
        }
        EXPECT_EQ(largest, c.extents) << c.face_size;
        EXPECT_EQ(lit, c.lit) << c.face_size;
    }
}

TEST(MapBuilder, TurnedBrushesGiveAConsistentMap) {
    kit::Map map = OneRoom();
    // A pillar turned by 45 degrees round (0, -48): each sloping side 24 from its axis, up to z = 100.
    kit::Brush diamond;
    const double r = std::sqrt(0.5);
    for (const kit::Vec3 n : {kit::Vec3{r, r, 0}, kit::Vec3{-r, r, 0}, kit::Vec3{r, -r, 0}, kit::Vec3{-r, -r, 0}}) {
        // Normals point outwards, and the distance is the axis's own distance along the normal
        // plus 24. For (r, r, 0) that is -48 x 0.707 + 24 = -9.9.
        diamond.faces.push_back({{n, kit::Dot(n, {0, -48, 0}) + 24}, "stone"});
    }
    diamond.faces.push_back({{{0, 0, 1}, 100}, "stone"});
    diamond.faces.push_back({{{0, 0, -1}, 0}, "stone"});
    map.world.push_back(diamond);
    // The ramp climbs towards -y, which adds a slope on another axis than the pillar's sides.
    map.world.push_back(kit::RampBrush({-128, 32, 0}, {-32, 128, 48}, {0, -1, 0}, "stone"));
    // One variant stores bounds as 16-bit numbers and the other as floats, and slanted brushes
    // give corners that are not whole numbers.
    for (const kit::MapVariant variant : {kit::MapVariant::v29, kit::MapVariant::bsp2}) {
        const kit::BuiltMap built = kit::BuildMap(map, variant, "test");
        EXPECT_FALSE(built.leaked);
        const RMap read = maptest::ReadMap(built.bsp);
        ExpectConsistent(read);
        EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {0, -48, 50})).contents, kSolid);
        // 40 along x is 40 x 0.707 - 24 = 4.3 out from the sloping side.
        EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {30, -48, 50})).contents, kSolid);
        EXPECT_EQ(read.leaves.at(maptest::LeafAt(read, 0, {40, -48, 50})).contents, kEmpty);
        // The player box: along x it meets the tip at 24 / 0.707 = 33.9, so solid up to 49.9; across the sloping
        // side its corner reaches 16 x 0.707 x 2 = 22.6 out, so at t (t, t - 48) up to t = 33.0.
        EXPECT_EQ(maptest::HullContents(read, 0, 1, {48, -48, 50}), kSolid);
        // The sloping sides alone would still hold this point: 52 x 0.707 = 36.8 is less than 24 +
        // 22.6 = 46.6. It is empty only if the hull also has a plane across the tip at x = 49.9.
        EXPECT_EQ(maptest::HullContents(read, 0, 1, {52, -48, 50}), kEmpty);
        EXPECT_EQ(maptest::HullContents(read, 0, 1, {30, -18, 50}), kSolid);
        EXPECT_EQ(maptest::HullContents(read, 0, 1, {36, -12, 50}), kEmpty);
    }
}
