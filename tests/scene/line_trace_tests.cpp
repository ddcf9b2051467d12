#include <gtest/gtest.h>

#include "models/model.h"
#include "scene/client_state.h"
#include "scene/line_trace.h"
#include "support/core_fixture.h"

namespace {

// A model whose one plane splits open space (in front) from the given contents (behind).
struct HalfSpaceModel {
    bspplane_t plane;
    clipnode_t node;
    model_t model{};

    HalfSpaceModel(vec3_t normal, float dist, uint8_t type, int behind = CONTENT_SOLID)
        : plane{normal, dist, type, 0, {}}, node{0, {CONTENT_EMPTY, behind}} {
        model.modeltype = MODEL_BRUSH;
        model.cliphulls[0].clipnodes = &node;
        model.cliphulls[0].planes = &plane;
    }
};

struct TraceFixture {
    CoreFixture core;
    HalfSpaceModel floor{{{0, 0, 1}}, 0, 2};        // the world: solid below z 0
    HalfSpaceModel wall{{{0.6f, 0.8f, 0}}, 50, 3};  // a slanted wall, a non-axial plane
    HalfSpaceModel door{{{1, 0, 0}}, 0, 0};         // solid below x 0 of the door's own frame

    TraceFixture() {
        CL_ClearMapRecords(256);
        cl.numentities = 40;
        cl.entities[0].model = &floor.model;
        ++modelchangecount;
    }
    void PlaceDoor(vec3_t origin) {
        cl.entities[37].model = &door.model;
        cl.entities[37].origin = origin;
        ++modelchangecount;
    }
};

struct Result {
    float fraction;
    vec3_t impact, normal;
    int entity;
};

Result Trace(vec3_t start, vec3_t end) {
    Result r;
    r.fraction = CL_TraceLine(start, end, r.impact, r.normal, &r.entity);
    return r;
}

}  // namespace

TEST(LineTrace, ASegmentInTheAirHitsNothing) {
    TraceFixture f;
    const Result r = Trace({{0, 0, 10}}, {{30, 0, 5}});
    EXPECT_EQ(r.fraction, 1);
    EXPECT_EQ(r.impact, (vec3_t{{30, 0, 5}}));
    EXPECT_EQ(r.normal, (vec3_t{{0, 0, 1}}));
    EXPECT_EQ(r.entity, 0);
}

TEST(LineTrace, AFloorHitStopsAThirtySecondAboveIt) {
    TraceFixture f;
    const Result r = Trace({{0, 0, 10}}, {{0, 0, -10}});
    EXPECT_FLOAT_EQ(r.fraction, 0.4984375f);  // (10 - 1/32) / 20
    EXPECT_FLOAT_EQ(r.impact[2], 0.03125f);
    EXPECT_EQ(r.normal, (vec3_t{{0, 0, 1}}));
    EXPECT_EQ(r.entity, 0);
}

TEST(LineTrace, ASlantedWallGivesItsNormal) {
    TraceFixture f;
    cl.entities[1].model = &f.wall.model;
    ++modelchangecount;
    // Along the wall's normal from 100 units out to 0: the wall stands 50 out.
    const Result r = Trace({{60, 80, 10}}, {{0, 0, 10}});
    EXPECT_FLOAT_EQ(r.fraction, 0.4996875f);  // (50 - 1/32) / 100
    EXPECT_FLOAT_EQ(r.impact[0], 30.01875f);
    EXPECT_FLOAT_EQ(r.impact[1], 40.025f);
    EXPECT_EQ(r.normal, (vec3_t{{0.6f, 0.8f, 0}}));
    EXPECT_EQ(r.entity, 1);
}

TEST(LineTrace, TheNearerOfADoorAndTheWorldIsReportedInWorldCoordinates) {
    TraceFixture f;
    cl.entities[0].model = &f.wall.model;  // the world's wall: solid where 0.6 x + 0.8 y < 50
    f.PlaceDoor({{100, 0, 0}});            // the door's face at x 100
    const Result r = Trace({{200, 0, 0}}, {{0, 0, 0}});
    EXPECT_FLOAT_EQ(r.fraction, 0.49984375f);  // (100 - 1/32) / 200
    EXPECT_FLOAT_EQ(r.impact[0], 100.03125f);
    EXPECT_EQ(r.normal, (vec3_t{{1, 0, 0}}));
    EXPECT_EQ(r.entity, 37);

    // With the door behind the wall, the world's wall is reported.
    f.PlaceDoor({{20, 0, 0}});
    const Result behind = Trace({{200, 0, 0}}, {{0, 0, 0}});
    EXPECT_FLOAT_EQ(behind.fraction, 0.58307292f);  // (70 - 1/32) / 120
    EXPECT_FLOAT_EQ(behind.impact[0], 83.385416f);
    EXPECT_EQ(behind.entity, 0);
}

TEST(LineTrace, ADoorThatLosesItsModelIsDroppedAtTheNextTrace) {
    TraceFixture f;
    f.PlaceDoor({{100, 0, 0}});
    EXPECT_EQ(Trace({{200, 0, 5}}, {{0, 0, 5}}).entity, 37);
    cl.entities[37].model = nullptr;
    ++modelchangecount;
    EXPECT_EQ(Trace({{200, 0, 5}}, {{0, 0, 5}}).fraction, 1);

    // Only loaded brush models count.
    f.door.model.loadstate = 1;
    f.PlaceDoor({{100, 0, 0}});
    EXPECT_EQ(Trace({{200, 0, 5}}, {{0, 0, 5}}).fraction, 1);
    f.door.model.loadstate = 0;
    f.door.model.modeltype = MODEL_ALIAS;
    ++modelchangecount;
    EXPECT_EQ(Trace({{200, 0, 5}}, {{0, 0, 5}}).fraction, 1);
}

TEST(LineTrace, StartingInSolidIsNoHitOnThatModel) {
    TraceFixture f;
    const Result r = Trace({{0, 0, -10}}, {{0, 0, 10}});
    EXPECT_EQ(r.fraction, 1);
    EXPECT_EQ(r.impact, (vec3_t{{0, 0, 10}}));
}

TEST(LineTrace, StartingWithinAThirtySecondOfAWallGivesFractionZero) {
    TraceFixture f;
    f.PlaceDoor({{0, 0, 0}});
    const Result r = Trace({{1, 0, 0.01f}}, {{-1, 0, -10}});
    EXPECT_EQ(r.fraction, 0);
    EXPECT_EQ(r.entity, 0);
    EXPECT_EQ(r.impact, (vec3_t{{1, 0, 0.01f}}));
}

TEST(LineTrace, LiquidsAndSkyDoNotStopIt) {
    TraceFixture f;
    for (int contents : {CONTENT_WATER, CONTENT_SLIME, CONTENT_LAVA, CONTENT_SKY, CONTENT_EMPTY}) {
        HalfSpaceModel liquid{{{0, 0, 1}}, 0, 2, contents};
        cl.entities[0].model = &liquid.model;
        ++modelchangecount;
        EXPECT_EQ(Trace({{0, 0, 10}}, {{0, 0, -10}}).fraction, 1) << contents;
    }
}

TEST(LineTrace, NoWorldYetHitsNothing) {
    TraceFixture f;
    cl.entities[0].model = nullptr;
    ++modelchangecount;
    const Result r = Trace({{0, 0, 10}}, {{0, 0, -10}});
    EXPECT_EQ(r.fraction, 1);
    EXPECT_EQ(r.normal, (vec3_t{{0, 0, 1}}));
}
