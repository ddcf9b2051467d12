/*
 * Checks the vector, angle, plane and matrix helpers against results worked out by hand. Angles
 * are pitch, yaw and roll in degrees, and a positive pitch looks down. Most comparisons allow a
 * small error, since sines and cosines do not come out exact.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/mathlib.h"

namespace {

void ExpectNear(const vec3_t& actual, const vec3_t& expected, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " component " << i;
}

TEST(Mathlib, AnglesGiveTheOrientationVectors) {
    const struct {
        vec3_t angles, forward, right, up;
    } cases[] = {
        {{{0, 90, 0}}, {{0, 1, 0}}, {{1, 0, 0}}, {{0, 0, 1}}},
        {{{30, 0, 0}}, {{0.8660254f, 0, -0.5f}}, {{0, -1, 0}}, {{0.5f, 0, 0.8660254f}}},
        {{{0, 0, 90}}, {{1, 0, 0}}, {{0, 0, -1}}, {{0, -1, 0}}},
    };
    // Yaw 90 turns forward from +x to +y. Pitch 30 gives a forward of cos 30 = 0.866 along x and
    // -sin 30 = -0.5 along z. Roll 90 leaves forward alone and tips the right vector down to -z.
    for (const auto& c : cases) {
        vec3_t forward, right, up;
        AnglesToVectors(c.angles, forward, right, up);
        ExpectNear(forward, c.forward, "forward");
        ExpectNear(right, c.right, "right");
        ExpectNear(up, c.up, "up");
    }
}

TEST(Mathlib, VectorsGiveAnglesWithUpwardsNegative) {
    const vec3_t up = {{0, 0, 1}};
    const vec3_t back = {{-1, 0, 0}};
    const vec3_t left = {{0, -1, 0}};
    const struct {
        vec3_t forward;
        const vec3_t* up;
        vec3_t angles;
    } cases[] = {
        {{{0, 0, 1}}, nullptr, {{-90, 0, 0}}}, {{{0, 0, -1}}, nullptr, {{90, 0, 0}}},
        {{{1, 0, 1}}, nullptr, {{-45, 0, 0}}}, {{{0, 1, 0}}, &up, {{0, 90, 0}}},
        {{{0, 0, 1}}, &back, {{-90, 0, 0}}},   {{{1, 0, 0}}, &left, {{0, 0, 90}}},
    };
    // Without an up vector the roll stays 0. Looking straight up, forward no longer tells the yaw,
    // so it is taken from up: pointing back along -x means yaw 0. With forward along x, an up of
    // -y means a roll of 90, the reverse of the case in the test above.
    for (const auto& c : cases) ExpectNear(VectorToAnglesWithUp(c.forward, c.up), c.angles, "angles");
}

TEST(Mathlib, PerpendicularsAndRotations) {
    ExpectNear(VectorMakePerpendicular({{0, 0, 1}}), {{1, 0, 0}}, "perpendicular of z");
    const vec3_t diagonal = VectorMakePerpendicular({{2, 2, 2}});
    EXPECT_NEAR(DotProduct(diagonal, {{1, 1, 1}}), 0, 1e-6f);
    EXPECT_NEAR(VectorLength(diagonal), 1, 1e-6f);
    EXPECT_GT(diagonal[0], 0) << "axis 0 when every component is 1 or more";

    // The axis comes first, then the vector, then degrees. The three cases run x to y, y to z and
    // z to x, which pins the direction of rotation.
    ExpectNear(VectorRotateAboutAxis({{0, 0, 1}}, {{1, 0, 0}}, 90), {{0, 1, 0}}, "x about z");
    ExpectNear(VectorRotateAboutAxis({{1, 0, 0}}, {{0, 1, 0}}, 90), {{0, 0, 1}}, "y about x");
    ExpectNear(VectorRotateAboutAxis({{0, 1, 0}}, {{0, 0, 1}}, 90), {{1, 0, 0}}, "z about y");
}

TEST(Mathlib, NormalizingReturnsTheFormerLength) {
    vec3_t zero = vec3_origin;
    // A zero vector must stay as it is instead of being divided by its length. It is a copy,
    // because the function writes to its argument.
    EXPECT_EQ(VectorNormalizeInPlace(zero), 0);
    EXPECT_EQ(zero, vec3_origin);
    vec3_t v = {{3, 4, 0}};
    EXPECT_EQ(VectorNormalizeInPlace(v), 5);
    ExpectNear(v, {{0.6f, 0.8f, 0}}, "normalized");
}

TEST(Mathlib, BoxesAreClassifiedAgainstPlanes) {
    const vec3_t mins = {{-1, -1, -1}}, maxs = {{1, 1, 1}};
    const struct {
        vec3_t normal;
        float dist;
        int side;
    } cases[] = {
        {{{1, 0, 0}}, 0.5f, 3},        {{{1, 0, 0}}, 2, 2},           {{{1, 0, 0}}, -2, 1}, {{{-1, 0, 0}}, 2, 2},
        {{{0.6f, -0.8f, 0}}, 1.5f, 2}, {{{0.6f, -0.8f, 0}}, 1.3f, 3}, {{{0, 0, 1}}, 1, 3},
    };
    // The result has bit 1 for a part in front and bit 2 for a part behind, so 3 means the plane
    // cuts the box. For the normal (0.6, -0.8, 0) the farthest corner lies at 0.6 + 0.8 = 1.4: a
    // distance of 1.5 leaves the box behind, 1.3 cuts it. Touching, as in the last case, counts as
    // in front too.
    for (const auto& c : cases) {
        bspplane_t plane = {c.normal, c.dist, 5, 0, {}};
        // BoxOnPlaneSide picks its corners by these bits, so they must match the normal before the
        // call.
        plane.signbits = PlaneSignBits(plane);
        EXPECT_EQ(BoxOnPlaneSide(mins, maxs, plane), c.side) << c.dist;
    }
    // Three signs give values from 0 to 7, so 8 is fatal.
    bspplane_t bad = {{{1, 0, 0}}, 0, 0, 8, {}};
    EXPECT_THROW(BoxOnPlaneSide(mins, maxs, bad), SysError);
}

TEST(Mathlib, RightAnglesAllowAboutAnArcSecond) {
    const struct {
        vec3_t angles;
        bool right;
    } cases[] = {
        {{{0, 90, 180}}, true},      {{{0, -90, 0}}, true},      {{{0, -45, 0}}, false},     {{{0, 45, 0}}, false},
        {{{0, 89.9995f, 0}}, false}, {{{0, 90.0005f, 0}}, true}, {{{270, -360, 720}}, true}, {{{0, 0, 0.001f}}, false},
    };
    // Here a small excess passes and a small shortfall does not: 90.0005 is accepted, 89.9995 is
    // refused. Full turns such as -360 and 720 count as right angles.
    for (const auto& c : cases) EXPECT_EQ(AnglesAreRightAngles(c.angles), c.right) << c.angles[1];
}

TEST(Mathlib, AxisAngleMatricesAreColumnMajor) {
    float m[16];
    // This angle is in radians, unlike the degrees of VectorRotateAboutAxis; 1.5707963 is a
    // quarter turn.
    Matrix4_FromAxisAngle(m, 1.5707963f, 0, 0, 1);
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The first four numbers are the image of the x axis, (0, 1, 0). In row order the -1 would
    // stand at index 1 instead of 4.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;
}

}  // namespace
