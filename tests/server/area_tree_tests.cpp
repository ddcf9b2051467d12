/*
 * Tests how edicts are placed in the area tree and what linking them sets off. Each test puts a
 * world into the global test_vm, sets fields on edicts and calls SV_LinkEdict, which works out the
 * absolute box, records the leaves touched and, when asked, runs the touch functions of
 * overlapping triggers. The touch tests load a small script whose globals record which functions
 * ran, and read those globals back afterwards. Fields have to be set before the link, since a
 * later change has no effect on the tree until the edict is linked again.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "allocation_count.h"
#include "collision_fixture.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "models/visibility.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/hull_trace.h"

namespace {

constexpr vec3_t POINT = {{0, 0, 0}};
constexpr vec3_t CUBE_MINS = {{-16, -16, -16}};
constexpr vec3_t CUBE_MAXS = {{16, 16, 16}};

void ExpectVec(const vec3_t& actual, float x, float y, float z) {
    EXPECT_FLOAT_EQ(actual[0], x);
    EXPECT_FLOAT_EQ(actual[1], y);
    EXPECT_FLOAT_EQ(actual[2], z);
}

// An axis of -1 marks a node without a split. Only the first numareanodes entries are in use, so
// the count stops there.
int CountLeafNodes() {
    int count = 0;
    for (int i = 0; i < test_vm.numareanodes; ++i) count += test_vm.areanodes[i].axis == -1;
    return count;
}

// The tree is split ten times whatever the size of the world: 1 + 2 + 4 + ... + 1024 gives 2047
// nodes, of which 1024 are leaves. children[0] is the side above the split, which is why the first
// case expects 1024 there and -1024 in children[1].
TEST(AreaTree, SplitsTheWorldWhereItIsLongestAndOnYWhenSquare) {
    const struct {
        vec3_t mins, maxs;
        int root_axis;
        float root_dist;
        int child_axis;
        float child0_dist, child1_dist;
    } cases[] = {
        // 4096 x 1024: x at 0, then the halves of 2048 x 1024 again on x.
        {{{-2048, -512, 0}}, {{2048, 512, 256}}, 0, 0, 0, 1024, -1024},
        // Square: y first, then each half (1024 x 512) on x.
        {{{-512, -512, 0}}, {{512, 512, 256}}, 1, 0, 0, 0, 0},
        {{{0, 100, 0}}, {{300, 400, 10}}, 1, 250, 0, 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxs[0] - c.mins[0]);
        // Only the bounds of the world model matter here, so a bare model_t will do. It must be in
        // place before the reset, which takes the splits from it.
        std::memset(static_cast<void*>(&test_vm), 0, sizeof test_vm);
        model_t world{};
        world.boundsmin = c.mins;
        world.boundsmax = c.maxs;
        test_vm.worldmodel = &world;
        const ActiveKCVM active(&test_vm);
        SV_ResetCollisionWorld();
        EXPECT_EQ(test_vm.numareanodes, 2047);
        EXPECT_EQ(CountLeafNodes(), 1024);
        const worldsector_t& root = test_vm.areanodes[0];
        EXPECT_EQ(root.axis, c.root_axis);
        EXPECT_EQ(root.dist, c.root_dist);
        EXPECT_EQ(root.children[0]->axis, c.child_axis);
        EXPECT_EQ(root.children[0]->dist, c.child0_dist);
        EXPECT_EQ(root.children[1]->dist, c.child1_dist);
        for (const worldsector_t& node : test_vm.areanodes) {
            // The array may be longer than the part in use, and entries past the count were never
            // set up as lists.
            if (&node - test_vm.areanodes >= test_vm.numareanodes) break;
            // An empty list is a head linked to itself, not a null pointer.
            EXPECT_EQ(node.solid_edicts.next, &node.solid_edicts);
            EXPECT_EQ(node.trigger_edicts.prev, &node.trigger_edicts);
        }
    }
}

// A child is either the number of the next clip node or a content value. Even planes are the upper
// faces, with empty space in front, and odd planes are the lower faces, with empty space behind. A
// point that is outside none of the six falls through to the solid child of node 5.
TEST(AreaTree, TheBoxHullIsSixAxialPlanesAroundSolid) {
    SV_BuildBoxHull();
    const int children[6][2] = {
        {CONTENT_EMPTY, 1}, {2, CONTENT_EMPTY}, {CONTENT_EMPTY, 3},
        {4, CONTENT_EMPTY}, {CONTENT_EMPTY, 5}, {CONTENT_SOLID, CONTENT_EMPTY},
    };
    EXPECT_EQ(box_hull.firstclipnode, 0);
    EXPECT_EQ(box_hull.lastclipnode, 5);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box_hull.clipnodes[i].planenum, i);
        EXPECT_EQ(box_hull.clipnodes[i].children[0], children[i][0]);
        EXPECT_EQ(box_hull.clipnodes[i].children[1], children[i][1]);
        // Planes come in pairs per axis: 0 and 1 on x, 2 and 3 on y, 4 and 5 on z.
        EXPECT_EQ(box_hull.planes[i].type, i / 2);
        EXPECT_EQ(box_hull.planes[i].normal[i / 2], 1);
        EXPECT_EQ(box_hull.planes[i].normal[(i / 2 + 1) % 3], 0);
    }
}

// Boxes are expected around the origin (0, 150, 100). In the first row x runs from 0 - 16 - 1 =
// -17 to 17, and z from 100 - 24 - 1 = 75 to 100 + 32 + 1 = 133. The cube for a turned brush needs
// all of these at once: extensions on, SOLID_BSP, an angle that is not a right angle, and an
// origin inside the box. Each later row takes one of them away and gets the plain widened box.
TEST_F(CollisionTest, AbsoluteBoxesAreWidenedAndTurnedBrushesCoverTheirReach) {
    Start(TestRoom());
    const struct {
        const char* what;
        bool extensions;
        int solid, flags;
        vec3_t mins, maxs, angles;
        vec3_t absmin, absmax;
    } cases[] = {
        {"a box grows a unit each way",
         true,
         SOLID_SLIDEBOX,
         0,
         {{-16, -16, -24}},
         {{16, 16, 32}},
         {{0, 0, 0}},
         {{-17, 133, 75}},
         {{17, 167, 133}}},
        {"an item reaches 15 units out, but not up",
         true,
         SOLID_TRIGGER,
         FL_ITEM,
         POINT,
         POINT,
         {{0, 0, 0}},
         {{-15, 135, 100}},
         {{15, 165, 100}}},
        // Corner radius sqrt(12 * 12 + 4 * 4 + 3 * 3) = 13, plus the unit.
        {"a turned brush gets a cube of its corner radius",
         true,
         SOLID_BSP,
         0,
         {{-12, -4, -3}},
         {{12, 4, 3}},
         {{0, 45, 0}},
         {{-14, 136, 86}},
         {{14, 164, 114}}},
        {"at right angles it keeps its box",
         true,
         SOLID_BSP,
         0,
         {{-12, -4, -3}},
         {{12, 4, 3}},
         {{0, 90, 0}},
         {{-13, 145, 96}},
         {{13, 155, 104}}},
        {"without extensions too",
         false,
         SOLID_BSP,
         0,
         {{-12, -4, -3}},
         {{12, 4, 3}},
         {{0, 45, 0}},
         {{-13, 145, 96}},
         {{13, 155, 104}}},
        {"and when its origin is not inside it",
         true,
         SOLID_BSP,
         0,
         {{-12, -4, 0}},
         {{12, 4, 3}},
         {{0, 45, 0}},
         {{-13, 145, 99}},
         {{13, 155, 104}}},
        {"a box that is not a brush",
         true,
         SOLID_BBOX,
         0,
         {{-12, -4, -3}},
         {{12, 4, 3}},
         {{0, 45, 0}},
         {{-13, 145, 96}},
         {{13, 155, 104}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetExtensions(c.extensions);
        edict_t* ed = ED_Alloc();
        ED_SetVec(ed, FIELD_ORIGIN, {{0, 150, 100}});
        ED_SetVec(ed, FIELD_MINS, c.mins);
        ED_SetVec(ed, FIELD_MAXS, c.maxs);
        ED_SetVec(ed, FIELD_ANGLES, c.angles);
        ED_Float(ed, FIELD_SOLID) = static_cast<float>(c.solid);
        ED_Float(ed, FIELD_FLAGS) = static_cast<float>(c.flags);
        // The link writes absmin and absmax from the fields above, so it comes after them. Passing
        // false keeps touch functions out of it.
        SV_LinkEdict(ed, false);
        ExpectVec(ED_Vec(ed, FIELD_ABSMIN), c.absmin[0], c.absmin[1], c.absmin[2]);
        ExpectVec(ED_Vec(ed, FIELD_ABSMAX), c.absmax[0], c.absmax[1], c.absmax[2]);
    }
}

TEST_F(CollisionTest, EdictsLinkIntoTheDeepestNodeThatHoldsThemAndUnlinkCleanly) {
    Start(TestRoom());
    // The room's bounds are square, so the root splits y at 0.
    const worldsector_t* root = &test_vm.areanodes[0];
    ASSERT_EQ(root->axis, 1);
    ASSERT_EQ(root->dist, 0);

    // With the extra unit its box spans y -17 to 17, which crosses the split at 0, so it can go no
    // deeper than the root.
    edict_t* straddling = Spawn({{100, 0, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_BBOX);
    EXPECT_EQ(NodeHolding(straddling), root);
    edict_t* north = Spawn({{100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_BBOX);
    const worldsector_t* node = NodeHolding(north);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(node, root);
    EXPECT_NE(node, root->children[1]);  // south of the split is y below 0

    // The same box leads to the same node, but triggers are kept in a list of their own, so each
    // list starts with its own edict.
    edict_t* trigger = Spawn({{100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_TRIGGER);
    EXPECT_EQ(NodeHolding(trigger), node);
    EXPECT_EQ(node->trigger_edicts.next, &trigger->area);
    EXPECT_EQ(node->solid_edicts.next, &north->area);

    // SOLID_NOT edicts stay out of both lists, and a null area.prev is the sign of an unlinked
    // edict.
    edict_t* ghost = Spawn({{100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_NOT);
    EXPECT_EQ(NodeHolding(ghost), nullptr);
    EXPECT_EQ(ghost->area.prev, nullptr);

    SV_UnlinkFromArea(north);
    EXPECT_EQ(north->area.prev, nullptr);
    EXPECT_EQ(north->area.next, nullptr);
    EXPECT_EQ(NodeHolding(north), nullptr);
    SV_UnlinkFromArea(north);  // twice is harmless

    // Moved across the split, it is found at the root again; the world edict is never linked.
    ED_SetVec(north, FIELD_ORIGIN, {{100, 10, 50}});
    // At y 10 the widened box reaches from -7 to 27 and crosses the split again.
    SV_LinkEdict(north, false);
    EXPECT_EQ(NodeHolding(north), root);
    SV_LinkEdict(EDICT_NUM(0), false);
    EXPECT_EQ(NodeHolding(EDICT_NUM(0)), nullptr);
}

TEST_F(CollisionTest, EntitiesWithAModelRecordTheOpenLeavesTheyTouch) {
    Start(TestRoom());
    const model_t* world = test_vm.worldmodel;
    const vec3_t spot = {{0, 150, 100}};
    edict_t* modelled = ED_Alloc();
    ED_SetVec(modelled, FIELD_ORIGIN, spot);
    // A model index is what makes the link record leaves. The plain edict below stands at the same
    // spot without one and records none.
    ED_Float(modelled, FIELD_MODELINDEX) = 1;
    SV_LinkEdict(modelled, false);
    ASSERT_GE(modelled->num_leafs, 1);
    // Leaves are recorded one below their index in leaflist, so the leaf at index 1 is stored as
    // 0.
    const int leaf = static_cast<int>(Mod_PointInLeaf(spot, world) - world->leaflist) - 1;
    EXPECT_THAT(std::vector<int32_t>(modelled->leafnums, modelled->leafnums + modelled->num_leafs),
                testing::Contains(leaf));

    edict_t* plain = Spawn(spot, POINT, POINT, SOLID_BBOX);
    EXPECT_EQ(plain->num_leafs, 0);

    // Wholly inside the block in the middle: only solid leaves, which are never recorded.
    edict_t* buried = ED_Alloc();
    ED_SetVec(buried, FIELD_ORIGIN, {{0, 0, 32}});
    ED_Float(buried, FIELD_MODELINDEX) = 1;
    SV_LinkEdict(buried, false);
    EXPECT_EQ(buried->num_leafs, 0);

    // A box over the whole room reaches every open leaf, each once.
    edict_t* huge = ED_Alloc();
    ED_SetVec(huge, FIELD_MINS, {{-250, -250, 1}});
    ED_SetVec(huge, FIELD_MAXS, {{250, 250, 190}});
    ED_Float(huge, FIELD_MODELINDEX) = 1;
    SV_LinkEdict(huge, false);
    std::vector<int32_t> leaves(huge->leafnums, huge->leafnums + huge->num_leafs);
    EXPECT_GT(leaves.size(), 1u);
    EXPECT_THAT(leaves, testing::Contains(leaf));
    // Sorting brings equal numbers together, so adjacent_find would find any leaf recorded twice.
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(std::adjacent_find(leaves.begin(), leaves.end()), leaves.end());
}

// Seven pillars along each axis make 49, which break the open space into many leaves. The box
// covers nearly the whole hall, so the count has to stop at the limit and not run past the end of
// leafnums.
TEST_F(CollisionTest, AnEntityKeepsTheFirst32LeavesItTouches) {
    // A hall with a grid of pillars has far more open leaves than that.
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-512, -512, 0}, {512, 512, 128}, 16, "stone");
    for (int x = -384; x <= 384; x += 128)
        for (int y = -384; y <= 384; y += 128)
            map.world.push_back(kit::BoxBrush({x - 8.0, y - 8.0, 0}, {x + 8.0, y + 8.0, 128}, "stone"));
    map.lights.push_back({{64, 64, 64}, 300});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "64 64 24"}}});
    Start(map);
    // Guards the premise: in a map with too few leaves the limit would not be put to the test.
    ASSERT_GT(test_vm.worldmodel->leafcount, 40);
    edict_t* huge = ED_Alloc();
    ED_SetVec(huge, FIELD_MINS, {{-500, -500, 1}});
    ED_SetVec(huge, FIELD_MAXS, {{500, 500, 120}});
    ED_Float(huge, FIELD_MODELINDEX) = 1;
    SV_LinkEdict(huge, false);
    EXPECT_EQ(huge->num_leafs, MAX_ENT_LEAFS);
}

// The three functions add 1, 10 and 100 to touched, so the total tells which of them ran and how
// often. While a touch runs, self is the trigger and other is the edict being linked. The builtin
// numbers 1 and 2 are positions in TOUCH_BUILTINS.
constexpr std::string_view TOUCH_PROGRAM = R"(
builtin void relink(entity e) = 1;
builtin void claim_hunk() = 2;
var float touched;
var float time_seen;
var entity toucher;
var entity touched_trigger;
var entity victim;
var entity chained;
func void count_touch() {
    touched = touched + 1;
    toucher = other;
    touched_trigger = self;
    time_seen = time;
}
func void disable_victim() {
    touched = touched + 10;
    victim.solid = 0;
}
func void relink_chained() {
    touched = touched + 100;
    claim_hunk();
    relink(chained);
}
)";

// Links with touching on, so a touch function that calls it starts a second round of touches
// inside the first.
void RelinkWithTouches() {
    SV_LinkEdict(PR_CheckedEdict(pr_globals[GLOBAL_PARM0].i), true);
}

// Leaves a marked block on the hunk in the middle of a link, so a test can check afterwards that
// the block was neither released nor overwritten.
uint32_t* claimed = nullptr;
void ClaimHunk() {
    claimed = static_cast<uint32_t*>(Hunk_Alloc(64, "claimed"));
    *claimed = 0xC0FFEE;
}

constexpr builtin_t TOUCH_BUILTINS[] = {nullptr, RelinkWithTouches, ClaimHunk};

// The base SetUp must run first because Start needs the file system. The time is set last because
// Start clears test_vm.
struct TouchTest : CollisionTest {
    void SetUp() override {
        CollisionTest::SetUp();
        Start(TestRoom(), TOUCH_PROGRAM, TOUCH_BUILTINS);
        test_vm.time = 12.5;
    }
    edict_t* Trigger(const vec3_t& origin, const char* function) {
        edict_t* trigger = Spawn(origin, CUBE_MINS, CUBE_MAXS, SOLID_TRIGGER);
        ED_Int(trigger, FIELD_TOUCH) = Function(function);
        return trigger;
    }
};

// Widened boxes decide the overlap: the player spans x 103 to 137, the first trigger 83 to 117,
// the second 123 to 157 and the third 163 to 197, so exactly two are touched.
TEST_F(TouchTest, LinkingRunsTheTouchOfEveryTriggerItOverlaps) {
    edict_t* first = Trigger({{100, 150, 50}}, "count_touch");
    edict_t* second = Trigger({{140, 150, 50}}, "count_touch");
    Trigger({{180, 150, 50}}, "count_touch");  // beyond reach
    edict_t* player = Spawn({{120, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_SLIDEBOX);
    EXPECT_EQ(GlobalFloat("touched"), 0);  // linked without touching

    // These stand for the values of a script that is already running. The link changes self and
    // other for each touch and must put both back.
    pr_globals[GLOBAL_SELF].i = 4444;
    pr_globals[GLOBAL_OTHER].i = 5555;
    SV_LinkEdict(player, true);
    EXPECT_EQ(GlobalFloat("touched"), 2);
    EXPECT_EQ(GlobalInt("toucher"), EDICT_TO_PROG(player));
    EXPECT_EQ(GlobalFloat("time_seen"), 12.5f);
    EXPECT_EQ(pr_globals[GLOBAL_SELF].i, 4444);
    EXPECT_EQ(pr_globals[GLOBAL_OTHER].i, 5555);

    // Faces that meet count as touching: the player's box ends at x 83 where the first trigger's begins...
    ED_SetVec(player, FIELD_ORIGIN, {{66, 150, 50}});
    // 66 + 16 + 1 = 83 and 100 - 16 - 1 = 83, so the faces just meet. At 65.5 the player ends at
    // 82.5 and misses.
    SV_LinkEdict(player, true);
    EXPECT_EQ(GlobalFloat("touched"), 3);
    EXPECT_EQ(GlobalInt("touched_trigger"), EDICT_TO_PROG(first));
    // ... and a little further off they are apart.
    ED_SetVec(player, FIELD_ORIGIN, {{65.5f, 150, 50}});
    SV_LinkEdict(player, true);
    EXPECT_EQ(GlobalFloat("touched"), 3);

    // A trigger never touches itself, and one without a touch function is passed over.
    SV_LinkEdict(first, true);
    EXPECT_EQ(GlobalFloat("touched"), 3);
    ED_Int(second, FIELD_TOUCH) = 0;
    ED_SetVec(player, FIELD_ORIGIN, {{120, 150, 50}});
    // Both triggers overlap again, but only the first still has a function, so the count rises by
    // one.
    SV_LinkEdict(player, true);
    EXPECT_EQ(GlobalFloat("touched"), 4);
}

// A node's own list comes before its children, and the upper child before the lower. The trigger
// at y 0 sits at the root and is found first although it was spawned last, followed by y 150 and
// then y -150. The one at x -100 lies outside the probe.
TEST_F(TouchTest, TouchesFindTriggersByBoxInListOrder) {
    edict_t* a = Trigger({{100, 150, 50}}, "count_touch");
    edict_t* b = Trigger({{100, -150, 50}}, "count_touch");
    Trigger({{-100, 150, 50}}, "count_touch");
    edict_t* c = Trigger({{100, 0, 50}}, "count_touch");  // at the root
    edict_t* probe = Spawn({{100, 0, 50}}, {{-10, -200, -10}}, {{10, 200, 10}}, SOLID_SLIDEBOX);
    edict_t* found[8] = {};
    int count = 0;
    SV_TouchLinks(probe, test_vm.areanodes, found, &count, 8);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(found[0], c);
    EXPECT_EQ(found[1], a);
    EXPECT_EQ(found[2], b);

    // New finds go in at count, so the caller has to zero it before each search. With room for two
    // the third find is dropped.
    count = 0;
    SV_TouchLinks(probe, test_vm.areanodes, found, &count, 2);
    EXPECT_EQ(count, 2);
}

// Both triggers share one box and are collected together, so solid has to be looked at again just
// before each call. A total of 11 would mean that the victim ran too.
TEST_F(TouchTest, ATriggerThatATouchFunctionTurnedOffIsSkipped) {
    Trigger({{100, 150, 50}}, "disable_victim");
    edict_t* victim = Trigger({{100, 150, 50}}, "count_touch");
    GlobalInt("victim") = EDICT_TO_PROG(victim);
    edict_t* player = Spawn({{100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_SLIDEBOX);
    SV_LinkEdict(player, true);
    EXPECT_EQ(GlobalFloat("touched"), 10);
}

TEST_F(TouchTest, TouchFunctionsMayLinkAgainAndKeepWhatTheyPutOnTheHunk) {
    Trigger({{100, 150, 50}}, "relink_chained");
    Trigger({{-100, 150, 50}}, "count_touch");
    edict_t* chained = Spawn({{-100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_SLIDEBOX);
    GlobalInt("chained") = EDICT_TO_PROG(chained);
    edict_t* player = Spawn({{100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_SLIDEBOX);
    // The mark must end up higher than this: a link that put the hunk back to its starting mark
    // would throw away the block claimed by the script.
    const int mark = Hunk_LowMark();

    // The inner link collects above the outer one, whose list must survive the store growing under it.
    SV_LinkEdict(player, true);
    // 100 from the player's trigger plus 1 from the trigger that the chained edict touches in the
    // inner link.
    EXPECT_EQ(GlobalFloat("touched"), 101);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(*claimed, 0xC0FFEEu);
    EXPECT_GT(Hunk_LowMark(), mark);
}

TEST_F(TouchTest, LinksAndTracesAllocateNothingOnceWarm) {
    Trigger({{100, 150, 50}}, "relink_chained");
    Trigger({{-100, 150, 50}}, "count_touch");
    edict_t* chained = Spawn({{-100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_SLIDEBOX);
    GlobalInt("chained") = EDICT_TO_PROG(chained);
    edict_t* player = Spawn({{100, 150, 50}}, CUBE_MINS, CUBE_MAXS, SOLID_SLIDEBOX);
    // The first link lets the store for touched triggers grow to its working size, so the loop
    // measures only the steady state.
    SV_LinkEdict(player, true);

    const std::size_t before = HeapAllocations();
    for (int i = 0; i < 100; ++i) {
        SV_LinkEdict(player, true);
        SV_Move({{-200, 150, 50}}, CUBE_MINS, CUBE_MAXS, {{300, 150, 50}}, MOVE_NORMAL, player);
    }
    EXPECT_EQ(HeapAllocations(), before);
    // Each link adds 101, and the warm-up plus 100 rounds make 101 * 101 = 10201. This shows that
    // the nested touches really ran while allocations were being counted.
    EXPECT_EQ(GlobalFloat("touched"), 10201);
}

}  // namespace
