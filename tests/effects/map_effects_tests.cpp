/*
 * Tests effects that depend on the world: decals on surfaces, types that change under water and
 * textures that emit particles. Small maps are built in memory, written as BSP files by the
 * fixture and made the client's world by EnterRoom. That comes before StartMap in each test, and
 * effects run only after both. The clipping and axis tests call the geometry functions directly
 * and need no map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "effect_fixture.h"
#include "effects/decals.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "effects/surface_emitters.h"
#include "kit/map_builder.h"
#include "models/model.h"
#include "models/model_table.h"
#include "scene/camera.h"
#include "scene/client_state.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A closed room with a pool of water in one corner (x and y from 64 to 128, up to z 32).
std::string RoomMap() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    map.textures.push_back(kit::FlatTexture("*water", 16, 16, 9));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.world.push_back(kit::BoxBrush({64, 64, 0}, {128, 128, 32}, "*water", kit::Contents::water));
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    const kit::Bytes bsp = kit::BuildMap(map, kit::MapVariant::v29, "room").bsp;
    // The BSP is binary, but a string built from a range keeps its zero bytes, so the fixture can
    // write it like a text file.
    return std::string(bsp.begin(), bsp.end());
}

// The room as the client's world: entity 0 shows it.
model_t* EnterRoom(const char* path = "maps/room.bsp") {
    // The model table is emptied before the load, so the world is read for this map. The client's
    // records are cleared before entity 0 is filled in, or the clearing would undo it.
    Mod_ClearForNewMap();
    model_t* world = Mod_LoadModel(Mod_FindName(path), true);
    CL_ClearMapRecords(256);
    cl.numentities = 1;
    cl.entities[0].model = world;
    cl.worldmodel = world;
    ++modelchangecount;
    return world;
}

}  // namespace

TEST(Decals, ADecalLiesOnTheFloorItFaces) {
    EffectFixture f(Files{{"ux1/maps/room.bsp", RoomMap()},
                          {"ux1/particles/d.cfg", "r_part mark\n{\n type decal\n texture x\n scale 16\n die 5\n}\n"}});
    EnterRoom();
    f.StartMap("d");
    const int mark = PSys_FindType("mark");
    ASSERT_GE(mark, 0);
    const vec3_t up = {{0, 0, 1}}, down = {{0, 0, -1}};
    // Facing down, away from the floor, the run finds no surface. It still returns 0, because the
    // result tells only that the type exists, not that a decal was placed.
    EXPECT_EQ(PSys_RunEffect({{40, 40, 0}}, &down, 1, mark, nullptr), 0);
    EXPECT_NE(f.Run("r_partinfo").find("0 decals, 8192 free.\n"), std::string::npos);
    // One run facing up leaves two pieces on the floor, and each takes an entry from the pool:
    // 8192 - 2 = 8190.
    EXPECT_EQ(PSys_RunEffect({{40, 40, 0}}, &up, 1, mark, nullptr), 0);
    const std::string info = f.Run("r_partinfo");
    EXPECT_NE(info.find("Type d.mark\t2 decals\n"), std::string::npos) << info;
    EXPECT_NE(info.find("2 decals, 8190 free.\n"), std::string::npos) << info;
    // The floor is at z 0, so every corner has to lie there within the tolerance.
    for (const partdecal_t* d = PSys_Type(mark).decals; d; d = d->next)
        for (const vec3_t& corner : d->corners) EXPECT_NEAR(corner[2], 0, 0.001f);

    // Six seconds pass, more than the decal's 5, and both entries return to the pool.
    f.RunFrames(60, 0.1);
    EXPECT_NE(f.Run("r_partinfo").find("0 decals, 8192 free.\n"), std::string::npos);
}

TEST(Decals, PolygonsClipToAPlaneKeepingPointsOnIt) {
    // Points whose dot product with the normal is at least dist are kept. With normal x and dist
    // 5, the corners at x 10 stay and two cuts are made at x 5, giving 4 points.
    const vec3_t square[4] = {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, {{0, 10, 0}}};
    vec3_t out[8];
    const struct {
        vec3_t normal;
        float dist;
        int count;
    } cases[] = {
        {{{1, 0, 0}}, 5, 4},   // half of it stays: two corners and two cut points
        {{{1, 0, 0}}, 10, 2},  // only the edge on the plane stays
        {{{1, 0, 0}}, 11, 0},  // all outside
        {{{1, 0, 0}}, -1, 4},  // all inside, unchanged
        {{{1, 1, 0}}, 10, 3},  // the corner at the origin cut off along the diagonal through (10, 0) and (0, 10)
    };
    for (const auto& c : cases) {
        vec3_t n = c.normal;
        VectorNormalizeInPlace(n);
        // Normalizing (1, 1, 0) divides it by the square root of 2, so the distance has to shrink
        // alike: 10 becomes about 7.07 and the plane stays the line x + y = 10.
        const float dist = c.dist * (c.normal[1] != 0 ? 0.70710678f : 1.0f);
        EXPECT_EQ(PSys_ClipPolyToPlane(square, n, dist, out), c.count) << c.dist;
    }
}

TEST(Decals, AxesExistForEveryNormal) {
    // The normals are an upright one, a diagonal one with equal components and a negative axis,
    // since a fixed helper direction would be parallel to some normal and give no usable axis.
    const vec3_t normals[] = {{{0, 0, 1}}, {{0.57735027f, 0.57735027f, 0.57735027f}}, {{-1, 0, 0}}};
    for (const vec3_t& n : normals) {
        vec3_t t, s;
        PSys_DecalAxes(n, 30, t, s);
        EXPECT_NEAR(VectorLength(t), 1, 1e-4f);
        EXPECT_NEAR(VectorLength(s), 1, 1e-4f);
        EXPECT_NEAR(DotProduct(t, n), 0, 1e-4f);
        EXPECT_NEAR(DotProduct(s, n), 0, 1e-4f);
    }
}

TEST(Decals, UnderWaterTheLiquidTypesTakeOver) {
    EffectFixture f(Files{{"ux1/maps/room.bsp", RoomMap()},
                          {"ux1/particles/w.cfg",
                           "r_part dry\n{\n texture x\n count 2\n die 5\n inwater wet\n assoc air\n}\n"
                           "r_part wet\n{\n texture x\n count 3\n die 5\n assoc fish\n}\n"
                           "r_part fish\n{\n texture x\n count 4\n die 5\n underwater\n}\n"
                           "r_part air\n{\n texture x\n count 5\n die 5\n notunderwater\n}\n"}});
    EnterRoom();
    f.StartMap("w");
    const int dry = PSys_FindType("dry");
    // In the air dry makes its 2 and its assoc air adds 5. In the pool, with z 16 below the
    // surface at 32, wet replaces dry and its assoc fish adds 4; air stays at 0 because dry's own
    // assoc is not followed.
    const struct {
        vec3_t origin;
        int dry, wet, fish, air;
    } cases[] = {
        {{{0, 0, 64}}, 2, 0, 0, 5},
        {{{96, 96, 16}}, 0, 3, 4, 0},
    };
    for (const auto& c : cases) {
        // No frames run between the cases, so the particles of the first are still there and must
        // be subtracted.
        const int before[4] = {EffectFixture::Particles("dry"), EffectFixture::Particles("wet"),
                               EffectFixture::Particles("fish"), EffectFixture::Particles("air")};
        PSys_RunEffect(c.origin, nullptr, 1, dry, nullptr);
        EXPECT_EQ(EffectFixture::Particles("dry") - before[0], c.dry) << c.origin[0];
        EXPECT_EQ(EffectFixture::Particles("wet") - before[1], c.wet) << c.origin[0];
        EXPECT_EQ(EffectFixture::Particles("fish") - before[2], c.fish) << c.origin[0];
        EXPECT_EQ(EffectFixture::Particles("air") - before[3], c.air) << c.origin[0];
    }
}

namespace {

// A block of lavarock on a stone floor; `keys` go into the worldspawn block.
std::string LavaMap(const kit::EntityKeys& keys) {
    kit::Map map;
    map.world_keys = keys;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    map.textures.push_back(kit::FlatTexture("lavarock", 16, 16, 9));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    // The block's top is at z 8, inside the room, so its lavarock faces are open to the view.
    map.world.push_back(kit::BoxBrush({-64, -64, 0}, {64, 64, 8}, "lavarock"));
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    const kit::Bytes bsp = kit::BuildMap(map, kit::MapVariant::v29, "room").bsp;
    return std::string(bsp.begin(), bsp.end());
}

// The two types differ in name alone, so the counts show which one was chosen and nothing else.
const char* kEmitters =
    "r_part tex_lavarock\n{\n texture x\n count 1\n die 5\n rainfrequency 100\n}\n"
    "r_part smoke\n{\n texture x\n count 1\n die 5\n rainfrequency 100\n}\n";

}  // namespace

TEST(SurfaceEmitters, TexturesEmitTheirEffectNearTheView) {
    // Without a key the texture name with tex_ in front picks the type. A worldspawn key texpart_
    // plus the texture name replaces it, and the last case shows that a leading underscore and
    // capitals are accepted.
    const struct {
        kit::EntityKeys keys;
        const char* emitting;
    } cases[] = {
        {{}, "tex_lavarock"},
        {{{"texpart_lavarock", "smoke"}}, "smoke"},
        {{{"_texpart_LAVAROCK", "smoke"}}, "smoke"},
    };
    Files files = {{"ux1/particles/e.cfg", kEmitters}};
    // The keys are built into the BSP, so each case needs a map of its own. All are written before
    // the fixture starts the file system.
    for (size_t i = 0; i < std::size(cases); ++i)
        files.push_back({"ux1/maps/lava" + std::to_string(i) + ".bsp", LavaMap(cases[i].keys)});
    EffectFixture f(files);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        model_t* world = EnterRoom(("maps/lava" + std::to_string(i) + ".bsp").c_str());
        cl.modelprecache[1] = world;
        f.StartMap("e");
        // Binding looks for types by name and needs the world's textures, so it comes after both
        // EnterRoom and StartMap.
        PSys_BindSurfaceEffects();
        ASSERT_NE(world->emittertriangles, nullptr);

        const vec3_t forward = {{1, 0, 0}}, right = {{0, -1, 0}}, up = {{0, 0, 1}};
        // The camera is 56 units above the top of the block, near enough for it to emit.
        CL_SetCamera({{0, 0, 64}}, {{0, 0, 0}});
        PSys_EmitSurfaceEffects(world, forward, right, up, vec3_origin, 1);
        EXPECT_GT(EffectFixture::Particles(c.emitting), 0) << c.emitting;
        // The type not chosen must have no particles at all, which also needs StartMap to drop
        // those of the previous case.
        const char* other = std::strcmp(c.emitting, "smoke") == 0 ? "tex_lavarock" : "smoke";
        EXPECT_EQ(EffectFixture::Particles(other), 0) << c.emitting;

        // Far from the view nothing spawns.
        const int before = EffectFixture::Particles(c.emitting);
        // From 4000 units up the same call must add nothing, so the count stays equal to before.
        CL_SetCamera({{0, 0, 4000}}, {{0, 0, 0}});
        PSys_EmitSurfaceEffects(world, forward, right, up, vec3_origin, 1);
        EXPECT_EQ(EffectFixture::Particles(c.emitting), before);
        // The emitters hang on this model, so they are freed before the next EnterRoom clears the
        // model table.
        PSys_FreeSurfaceEmitters(world);
    }
}
