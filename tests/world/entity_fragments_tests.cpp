/*
 * Checks how entities are linked into the BSP leaves that their boxes touch, and how the fragments
 * of visible leaves then fill the frame's entity list or run particle effects. The tests link
 * entities into a small hand-made tree through the global r_efraglink, then hand each leaf's chain
 * to R_StoreEfrags with a frame number. The client records and the visible list are global too, so
 * both fixtures reset them before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "effects/effect_pools.h"
#include "effects/effect_sets.h"
#include "effects/effect_types.h"
#include "models/model.h"
#include "models/model_table.h"
#include "scene/client_state.h"
#include "scene/entities.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "world/entity_fragments.h"

namespace {

// x < 0 is solid; 0 <= x < 64 is leaf 1; x >= 64 is leaf 2 (split by a plane that is not axial in its type).
struct TwoRooms {
    // Child 0 of a node is the side at or beyond the plane's distance, child 1 the side before it.
    // Leaves hang in the tree as node pointers, so a walk has to recognise a leaf before it reads
    // a plane or children.
    TwoRooms() {
        planes[0] = {{{1, 0, 0}}, 0, 0, 0, {}};
        planes[1] = {{{1, 0, 0}}, 64, 3, 0, {}};
        for (bspleaf_t& leaf : leaves) leaf = {};
        leaves[0].contents = CONTENT_SOLID;
        leaves[1].contents = CONTENT_EMPTY;
        leaves[2].contents = CONTENT_EMPTY;
        nodes[0] = {};
        nodes[0].plane = &planes[0];
        nodes[0].children[0] = &nodes[1];
        nodes[0].children[1] = reinterpret_cast<bspnode_t*>(&leaves[0]);
        nodes[1] = {};
        nodes[1].plane = &planes[1];
        nodes[1].children[0] = reinterpret_cast<bspnode_t*>(&leaves[2]);
        nodes[1].children[1] = reinterpret_cast<bspnode_t*>(&leaves[1]);
    }
    // Links the entity with a box of half-size 8 around x, as the client does for a static entity.
    void Link(cliententity_t& e, float x) {
        e.origin = {{x, 0, 0}};
        // The top node must start as null for each link. The split sets it to the first node whose
        // plane cuts the box, or to the leaf if none does, and leaves it null when the box touches
        // only solid space.
        r_efraglink = {&e, {{x - 8, -8, -8}}, {{x + 8, 8, 8}}, nullptr};
        R_SplitEntityOnNode(&nodes[0]);
        e.linknode = r_efraglink.topnode;
    }
    bspplane_t planes[2];
    bspnode_t nodes[2];
    bspleaf_t leaves[3];
};

struct FragmentsTest : ::testing::Test {
    FragmentsTest() {
        CL_ClearMapRecords(0);
        CL_GrowVisibleEntities(4);
        visiblecount = 0;
        model.modeltype = MODEL_ALIAS;
        // An effect number of -1 means that the model has no effect. The copy below has one, and
        // its flag says that the effect takes the place of the model.
        model.emiteffectnum = -1;
        replaced = model;
        replaced.emiteffectnum = 3;
        replaced.modelflags = MODEL_EFFECTREPLACE;
    }
    CoreFixture core;
    TwoRooms map;
    model_t model = {};
    model_t replaced = {};
};

int Count(const efrag_t* list) {
    int n = 0;
    for (; list; list = list->leafnext) ++n;
    return n;
}

}  // namespace

TEST_F(FragmentsTest, AStraddlingEntityIsInBothLeavesAndListedOncePerFrame) {
    cliententity_t e = {};
    e.model = &model;
    // The box spans 56 to 72: wholly in front of the plane at 0, but cut by the one at 64. That
    // makes nodes[1] the top node.
    map.Link(e, 64);
    EXPECT_EQ(Count(map.leaves[1].efrags), 1);
    EXPECT_EQ(Count(map.leaves[2].efrags), 1);
    EXPECT_EQ(e.linknode, &map.nodes[1]);
    EXPECT_EQ(cl.numefrags, 2);

    R_StoreEfrags(&map.leaves[1].efrags, 1);
    R_StoreEfrags(&map.leaves[2].efrags, 1);
    EXPECT_EQ(visiblecount, 1);
    // A new frame number lists the entity again. The count goes on to 2 because R_StoreEfrags adds
    // to the list and does not clear it.
    R_StoreEfrags(&map.leaves[2].efrags, 2);
    EXPECT_EQ(visiblecount, 2);
}

TEST_F(FragmentsTest, SolidSpaceHoldsNoFragment) {
    cliententity_t inside = {}, wholly = {};
    map.Link(inside, 32);
    EXPECT_EQ(inside.linknode, reinterpret_cast<bspnode_t*>(&map.leaves[1]));
    map.Link(wholly, -100);
    EXPECT_EQ(wholly.linknode, nullptr);
    EXPECT_EQ(map.leaves[0].efrags, nullptr);
    EXPECT_EQ(cl.numefrags, 1);
}

TEST_F(FragmentsTest, AnEmitOnlyModelIsNeverListedAndTheOthersStillAre) {
    cliententity_t torch = {}, flame = {}, barrel = {};
    torch.model = &model;
    flame.model = &replaced;
    barrel.model = &model;
    map.Link(torch, 32);
    map.Link(flame, 32);
    map.Link(barrel, 32);
    // New fragments go to the head of a leaf's chain, so the barrel, linked last, is listed first.
    // The flame between the two is passed over without ending the walk.
    R_StoreEfrags(&map.leaves[1].efrags, 1);
    ASSERT_EQ(visiblecount, 2);
    EXPECT_EQ(cl_visedicts[0], &barrel);
    EXPECT_EQ(cl_visedicts[1], &torch);
    EXPECT_NE(flame.drawnframe, 1u);
}

TEST_F(FragmentsTest, AFullListTakesNoMore) {
    std::vector<cliententity_t> many(6);
    for (cliententity_t& e : many) {
        e.model = &model;
        map.Link(e, 32);
    }
    // The walk runs from many[5] down to many[2] and fills the four places. An entity that found
    // no room is not marked as drawn either.
    R_StoreEfrags(&map.leaves[1].efrags, 1);
    EXPECT_EQ(visiblecount, 4);
    EXPECT_EQ(many[1].drawnframe, 0u);
}

TEST_F(FragmentsTest, FragmentsComeFromTheHunk128AtATime) {
    const int start = Hunk_LowMark();
    efrag_t* first = R_AllocEfrag();
    const int oneblock = Hunk_LowMark();
    EXPECT_GE(oneblock - start, 2048);
    efrag_t* previous = first;
    // Neighbouring addresses and an unmoved low mark show that these 127 come out of the first
    // block; the 129th fragment needs a second one.
    for (int i = 1; i < 128; ++i) {
        efrag_t* next = R_AllocEfrag();
        EXPECT_EQ(next, previous + 1);
        EXPECT_EQ(next->leafnext, nullptr);
        previous = next;
    }
    EXPECT_EQ(Hunk_LowMark(), oneblock);
    R_AllocEfrag();
    EXPECT_GE(Hunk_LowMark() - oneblock, 2048);
    EXPECT_EQ(cl.numefrags, 129);
}

namespace {

// A particle system with one per-second emitter type, "drip", at 10 particles a second.
struct EmitterTest : ::testing::Test {
    EmitterTest() {
        dir.Write("ux1/particles/sample.cfg", "r_part drip\n{\n texture x\n count 10\n die 50\n}\n");
        dir.Write("ux1/default.cfg", "");
        core.StartFiles(dir.path.string());
        host_dedicated = true;
        Cvar_RegisterVariable(&developer);
        PSys_RegisterCvarsAndCommands();
        Mod_Init();
        // The particle set is named after the cvars are registered and before the system starts;
        // only then can "drip" be looked up.
        Cvar_Set("r_particledesc", "sample");
        PSys_Init();
        CL_ClearMapRecords(0);
        CL_GrowVisibleEntities(4);
        visiblecount = 0;
        drip = PSys_FindType("drip");
        model.modeltype = MODEL_BRUSH;
        model.emiteffectnum = -1;
    }
    // With a die of 50, particles far outlast the few frames of 0.1 s, so the length of this list
    // is the total emitted so far.
    static int Drops() {
        int n = 0;
        for (const partparticle_t* p = PSys_Type(PSys_FindType("drip")).particles; p; p = p->next) ++n;
        return n;
    }
    // One frame 0.1 s after the last, with both leaves visible.
    void Frame(int number) {
        // The old time must be saved before the clock moves on. The step of 0.1 s at 10 particles
        // a second is worth one particle for each time the effect runs.
        cl.oldtime = cl.time;
        cl.time += 0.1;
        R_StoreEfrags(&map.leaves[1].efrags, number);
        R_StoreEfrags(&map.leaves[2].efrags, number);
    }
    ScratchDir dir;
    CoreFixture core;
    TwoRooms map;
    model_t model = {};
    int drip = -1;
};

}  // namespace

TEST_F(EmitterTest, AnEmitOnlyModelRunsItsEffectInEveryVisibleLeafAndIsNeverDrawn) {
    ASSERT_GE(drip, 0);
    model.emiteffectnum = drip;
    model.modelflags = MODEL_EFFECTREPLACE;
    cliententity_t fountain = {};
    fountain.model = &model;
    map.Link(fountain, 64);  // in both leaves
    Frame(1);
    // One particle from each of the two leaves; an entity that is not listed is not marked for the
    // frame, so the second leaf runs its effect again.
    EXPECT_EQ(Drops(), 2);
    Frame(2);
    EXPECT_EQ(Drops(), 4);
    EXPECT_EQ(visiblecount, 0);
}

TEST_F(EmitterTest, TheStatesEffectComesFromTheClientsTableAndTheEntityIsDrawn) {
    // The entity's state holds an index into this table, not the effect's own number. Here the
    // entity is listed at the first leaf, so the second skips it and only one particle appears.
    cl.effectprecache[5] = {nullptr, drip};
    cliententity_t torch = {};
    torch.model = &model;
    torch.state.emiteffectnum = 5;
    map.Link(torch, 64);
    Frame(1);
    EXPECT_EQ(Drops(), 1);
    EXPECT_EQ(visiblecount, 1);
}
