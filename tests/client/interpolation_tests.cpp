/*
 * Checks where entities stand, and whether they are drawn, between two server messages. Each test
 * sets the two message times and the clock with Messages, places entities with an older and a
 * newer origin, and then runs CL_UpdateVisibleEntities, which moves them and fills cl_visedicts.
 * The attachment tests go on to entities placed relative to a parent, and the last calls
 * CL_FollowAttachment directly. Entities, lights and the clock are globals, so tests that loop
 * over cases call NewMap before each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/attachments.h"
#include "client/chase_camera.h"
#include "client/interpolation.h"
#include "core/cvar.h"
#include "scene/dynamic_lights.h"
#include "scene/entities.h"
#include "scene_fixture.h"

namespace {

// Compares addresses, and only among the first visiblecount entries, since those after them are
// not part of the current list.
bool Listed(const cliententity_t& entity) {
    for (int i = 0; i < visiblecount; i++) {
        if (cl_visedicts[i] == &entity) return true;
    }
    return false;
}

}  // namespace

// The fraction is the time since the older message over the gap: (1.05 - 1.0) / 0.1 = 0.5, so a
// move of 50 gives 25. With messages at 1.0 and 1.5 the span starts at 1.4 instead, and 1.45 is
// again halfway.
TEST(Interpolation, EntitiesStandBetweenTheirLastTwoMessages) {
    const struct {
        double older, newer, now;
        float moved;   // from x 0 to x = moved
        float x;       // where the entity stands
        double clock;  // the client's time afterwards
    } cases[] = {
        {1.0, 1.1, 1.05, 50, 25, 1.05},
        {1.0, 1.1, 1.1, 50, 50, 1.1},
        // Messages half a second apart interpolate over the last tenth only.
        {1.0, 1.5, 1.45, 50, 25, 1.45},
        // A clock far behind the older message is pulled up to it; one far ahead, back to the newer.
        {1.0, 1.1, 0.5, 50, 0, 1.0},
        {1.0, 1.1, 2.0, 50, 50, 1.1},
        // A jump of more than 100 units on an axis is not interpolated.
        {1.0, 1.1, 1.05, 150, 150, 1.05},
        {1.0, 1.1, 1.05, -101, -101, 1.05},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        scene.Messages(c.older, c.newer, c.now);
        cliententity_t& entity = scene.Entity(5, {{0, 0, 0}}, {{c.moved, 0, 0}});
        CL_UpdateVisibleEntities();
        EXPECT_NEAR(entity.origin[0], c.x, 0.01f) << c.older << " " << c.newer << " " << c.now << " " << c.moved;
        EXPECT_NEAR(cl.time, c.clock, 1e-9) << c.now;
        // The limit is strict and holds in both directions: 101 units to the negative side also
        // snaps to the new place and sets the reset flag.
        EXPECT_EQ((entity.interpflags & INTERP_RESETMOVE) != 0, std::fabs(c.moved) > 100) << c.moved;
        EXPECT_TRUE(Listed(entity));
    }
}

// From 350 to 10 is -340 degrees, taken as +20. Halfway gives 350 + 10 = 360 and the end gives
// 370: the result is not wrapped back below 360, so code that compares angles must allow for that.
TEST(Interpolation, AnglesTurnTheShortWayAndNoLerpStandsAtTheNewest) {
    SceneFixture scene;
    scene.Messages(1.0, 1.1, 1.05);
    cliententity_t& entity = scene.Entity(5, {{0, 0, 0}}, {{10, 0, 0}});
    entity.netangles[1] = {{0, 350, 0}};
    entity.netangles[0] = {{0, 10, 0}};
    CL_UpdateVisibleEntities();
    EXPECT_NEAR(entity.angles[1], 360, 0.01f);

    Cvar_Set("cl_nolerp", "1");
    CL_UpdateVisibleEntities();
    EXPECT_NEAR(entity.origin[0], 10, 1e-5f);
    EXPECT_NEAR(entity.angles[1], 370, 1e-5f);  // the newest, reached from 350 the short way
}

TEST(Interpolation, AnEntityMissingFromTheNewestMessageIsDroppedUntilUpdated) {
    SceneFixture scene;
    scene.Messages(1.0, 1.1, 1.05);
    cliententity_t& stale = scene.Entity(5, {{0, 0, 0}}, {{10, 0, 0}});
    // An entity counts as current only if its nettime matches the newest message, here 1.1; 1.0
    // marks one that was last updated by the older message.
    stale.nettime = 1.0;
    cliententity_t& fresh = scene.Entity(6, {{0, 0, 0}}, {{10, 0, 0}});
    const int changes = modelchangecount;
    CL_UpdateVisibleEntities();
    EXPECT_EQ(stale.model, nullptr);
    EXPECT_FALSE(Listed(stale));
    EXPECT_TRUE(Listed(fresh));
    // Dropping the entity clears its model, and that counts as one model change.
    EXPECT_EQ(modelchangecount, changes + 1);
    EXPECT_EQ(visiblecount, 1);
}

// Entity 1 is the player's own here. It is updated like the others but kept off the list until
// chase_active is set.
TEST(Interpolation, ThePlayersOwnEntityShowsOnlyToAChaseCamera) {
    SceneFixture scene;
    scene.Messages(1.0, 1.1, 1.1);
    cliententity_t& player = scene.Entity(1, {{0, 0, 0}}, {{0, 0, 0}});
    CL_UpdateVisibleEntities();
    EXPECT_FALSE(Listed(player));
    Cvar_SetValueQuick(&chase_active, 1);
    CL_UpdateVisibleEntities();
    EXPECT_TRUE(Listed(player));
}

TEST(Interpolation, EffectBitsLightTheEntityUnderItsOwnKey) {
    const struct {
        uint32_t effects;
        float radiusmin, radiusmax;  // the random part adds 0..31
        vec3_t colour;
        float height;  // above the entity
    } cases[] = {
        {0x04, 400, 431, {{1, 1, 1}}, 16},
        {0x08, 200, 231, {{1, 1, 1}}, 0},
        {0x10, 200, 231, {{0.25f, 0.25f, 1}}, 0},
        {0x20, 200, 231, {{1, 0.25f, 0.25f}}, 0},
        // A later bit replaces an earlier one's light.
        {0x04 | 0x20, 200, 231, {{1, 0.25f, 0.25f}}, 0},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        scene.Messages(1.0, 1.1, 1.1);
        cliententity_t& entity = scene.Entity(7, {{5, 5, 5}}, {{5, 5, 5}});
        entity.state.effects = c.effects;
        CL_UpdateVisibleEntities();
        int lights = 0;
        // Lights are found by their owner, the entity number 7; a radius of 0 marks an unused
        // slot.
        for (const dynamiclight_t& l : cl_dlights) lights += l.owner == 7 && l.radius > 0;
        // Two effect bits still give one light, because both use the same key. For 0x04 | 0x20 the
        // red light replaces the white one entirely, including the 16 units of height.
        EXPECT_EQ(lights, 1) << c.effects;
        for (const dynamiclight_t& l : cl_dlights) {
            if (l.owner != 7 || l.radius == 0) continue;
            EXPECT_GE(l.radius, c.radiusmin) << c.effects;
            EXPECT_LE(l.radius, c.radiusmax) << c.effects;
            EXPECT_EQ(l.colour, c.colour) << c.effects;
            EXPECT_EQ(l.origin, (vec3_t{{5, 5, 5 + c.height}})) << c.effects;
        }
    }
}

// A child's origin is an offset from its parent: (10, 0, 5) on a parent at (1000, 500, 0) gives
// (1010, 500, 5). With no turn on either side, the combined angles must come out as zero, within
// rounding.
TEST(Attachments, AnUnturnedChildOfAnUnturnedParentKeepsItsAngles) {
    SceneFixture scene;
    scene.Messages(1.0, 1.1, 1.1);
    scene.Entity(3, {{1000, 500, 0}}, {{1000, 500, 0}});
    cliententity_t& child = scene.Entity(4, {{10, 0, 5}}, {{10, 0, 5}});
    child.state.tag_entity = 3;
    CL_UpdateVisibleEntities();
    EXPECT_EQ(child.origin, (vec3_t{{1010, 500, 5}}));
    EXPECT_NEAR(child.angles[0], 0, 1e-4f);
    EXPECT_NEAR(child.angles[1], 0, 1e-4f);
    EXPECT_NEAR(child.angles[2], 0, 1e-4f);
    EXPECT_TRUE(Listed(child));
}

TEST(Attachments, AChildFollowsItsParentsTurn) {
    SceneFixture scene;
    scene.Messages(1.0, 1.1, 1.1);
    cliententity_t& parent = scene.Entity(3, {{100, 0, 0}}, {{100, 0, 0}});
    // Both messages get the same angles, so the parent has its full turn whatever the fraction.
    parent.netangles[0] = parent.netangles[1] = {{0, 90, 0}};
    cliententity_t& child = scene.Entity(4, {{10, 0, 0}}, {{10, 0, 0}});
    child.state.tag_entity = 3;
    CL_UpdateVisibleEntities();
    // Ten units ahead of a parent that faces +y.
    EXPECT_NEAR(child.origin[0], 100, 1e-3f);
    EXPECT_NEAR(child.origin[1], 10, 1e-3f);
    // The child has no turn of its own, so its yaw of 90 is all the parent's.
    EXPECT_NEAR(child.angles[1], 90, 1e-3f);
}

// Ten parents are the most that are followed; an eleventh hides the child. The limit also ends a
// loop such as 4 -> 5 -> 6 -> 7 -> 4, which has no last parent to find.
TEST(Attachments, LongChainsLoopsAndMissingParentsHideTheEntity) {
    const struct {
        const char* name;
        int links;       // a chain 4 -> 5 -> ... of this many parents
        bool loop;       // the last parent points back at the child
        bool modelless;  // the first parent has no model
        bool shown;
    } cases[] = {
        {"ten links", 10, false, false, true},
        {"eleven links", 11, false, false, false},
        {"a loop", 3, true, false, false},
        {"a parent without a model", 1, false, true, false},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        scene.Messages(1.0, 1.1, 1.1);
        cliententity_t& child = scene.Entity(4, {{1, 0, 0}}, {{1, 0, 0}});
        for (int i = 0; i < c.links; i++) {
            cliententity_t& parent = scene.Entity(5 + i, {{0, 0, 0}}, {{0, 0, 0}});
            // Links entity 4 + i to the parent just made, so the first pass ties the child itself
            // to entity 5.
            cl.entities[4 + i].state.tag_entity = static_cast<uint16_t>(5 + i);
            if (i == c.links - 1 && c.loop) parent.state.tag_entity = 4;
        }
        // Done after the chain is built, because the fixture gives the entities it makes a model.
        if (c.modelless) cl.entities[5].model = nullptr;
        EXPECT_EQ(CL_FollowAttachment(child, 1.0f), c.shown ? 1 : 0) << c.name;
    }
    scene.NewMap();
    cliententity_t& child = scene.Entity(4, {{1, 0, 0}}, {{1, 0, 0}});
    // The largest number the 16-bit field can hold, with no such entity made: the lookup must
    // refuse it and hide the child rather than read past the entities.
    child.state.tag_entity = 65535;
    EXPECT_EQ(CL_FollowAttachment(child, 1.0f), 0);
}
