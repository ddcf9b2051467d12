/*
 * Cuts sky polygons by six planes through the viewer, so that each piece falls on one cube face,
 * and records the range it covers there. Sky_ClipPoly calls itself once per plane and hands the
 * pieces to Sky_ProjectPoly, which widens the caller's bounds. Those bounds only grow, so
 * Sky_ResetBounds has to run before a new set of polygons and Sky_FaceShown is meaningful after
 * the last one.
 */
#include "world/sky_clip.h"

#include <cfloat>
#include <cmath>

#include "core/errors.h"

namespace {

constexpr float ON_EPSILON = 0.1f;

const vec3_t clip_planes[6] = {{{1, 1, 0}}, {{1, -1, 0}}, {{0, -1, 1}}, {{0, 1, 1}}, {{1, 0, 1}}, {{-1, 0, 1}}};

// Per face: the s, t and depth axes of a direction (1-based, negative for the negated coordinate).
const int direction_to_face[6][3] = {{-2, 3, 1}, {2, 3, -1}, {1, 3, 2}, {-1, 3, -2}, {-2, -1, 3}, {-2, 1, -3}};
// Per face: the direction's x, y and z from (s, t, depth) as 1, 2, 3.
const int face_to_direction[6][3] = {{3, -1, 2}, {-3, 1, 2}, {1, 3, 2}, {-1, -3, 2}, {-2, -1, 3}, {2, -1, -3}};

// Axes count from 1 because 0 has no sign: axis -2 reads -v[1].
float Axis(const vec3_t& v, int axis) {
    return axis > 0 ? v[axis - 1] : -v[-axis - 1];
}

}  // namespace

void Sky_ResetBounds(skyfacebounds_t& b) {
    for (int i = 0; i < 6; ++i) {
        // Inverted bounds: the first projected vertex replaces them, and an untouched face fails
        // the test in Sky_FaceShown.
        b.mins[0][i] = b.mins[1][i] = FLT_MAX;
        b.maxs[0][i] = b.maxs[1][i] = -FLT_MAX;
    }
}

bool Sky_FaceShown(const skyfacebounds_t& b, int face) {
    return b.maxs[0][face] > b.mins[0][face] && b.maxs[1][face] > b.mins[1][face];
}

void Sky_ProjectPoly(skyfacebounds_t& b, int count, const vec3_t* vertices) {
    vec3_t sum = vec3_origin;
    for (int i = 0; i < count; ++i) sum += vertices[i];
    const float ax = std::fabs(sum[0]), ay = std::fabs(sum[1]), az = std::fabs(sum[2]);
    int face;
    if (ax > ay && ax > az)
        face = sum[0] < 0 ? 1 : 0;
    else if (ay > az && ay > ax)
        face = sum[1] < 0 ? 3 : 2;
    else
        face = sum[2] < 0 ? 5 : 4;
    // On face 0, (4, -2, 1) has depth 4 and gives s = 2/4 = 0.5, t = 1/4 = 0.25.
    const int* axes = direction_to_face[face];
    for (int i = 0; i < count; ++i) {
        const float depth = Axis(vertices[i], axes[2]);
        const float s = Axis(vertices[i], axes[0]) / depth, t = Axis(vertices[i], axes[1]) / depth;
        b.mins[0][face] = std::fmin(b.mins[0][face], s);
        b.maxs[0][face] = std::fmax(b.maxs[0][face], s);
        b.mins[1][face] = std::fmin(b.mins[1][face], t);
        b.maxs[1][face] = std::fmax(b.maxs[1][face], t);
    }
}

void Sky_ClipPoly(skyfacebounds_t& b, int count, const vec3_t* vertices, int depth) {
    // Tested at every level of the recursion, so a piece that cuts have grown past the limit is
    // fatal too.
    if (count > SKY_MAX_POLY_VERTS) Sys_Error("Sky_ClipPoly: MAX_CLIP_VERTS");
    if (depth == 6) {
        Sky_ProjectPoly(b, count, vertices);
        return;
    }
    enum { FRONT, BACK, ON };
    float dists[MAX_CLIP_VERTS];
    int sides[MAX_CLIP_VERTS];
    bool front = false, back = false;
    for (int i = 0; i < count; ++i) {
        dists[i] = DotProduct(vertices[i], clip_planes[depth]);
        sides[i] = dists[i] > ON_EPSILON ? FRONT : dists[i] < -ON_EPSILON ? BACK : ON;
        front |= sides[i] == FRONT;
        back |= sides[i] == BACK;
    }
    if (!front || !back) {
        Sky_ClipPoly(b, count, vertices, depth + 1);
        return;
    }
    vec3_t out[2][MAX_CLIP_VERTS];
    int n[2] = {0, 0};
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        // One pass adds at most two vertices to a side, the vertex and a crossing, so 62 entries
        // still fit in 64.
        if (n[0] >= MAX_CLIP_VERTS - 1 || n[1] >= MAX_CLIP_VERTS - 1) Sys_Error("Sky_ClipPoly: MAX_CLIP_VERTS");
        if (sides[i] == ON) {
            out[0][n[0]++] = vertices[i];
            out[1][n[1]++] = vertices[i];
        } else {
            // FRONT and BACK double as the indices 0 and 1 of the two pieces; ON was handled
            // above.
            out[sides[i]][n[sides[i]]++] = vertices[i];
        }
        if (sides[i] == ON || sides[next] == ON || sides[next] == sides[i]) continue;
        // Distances 3 and -1 put the crossing at 3 / 4 of the edge.
        const vec3_t cross = vertices[i] + (vertices[next] - vertices[i]) * (dists[i] / (dists[i] - dists[next]));
        out[0][n[0]++] = cross;
        out[1][n[1]++] = cross;
    }
    Sky_ClipPoly(b, n[0], out[0], depth + 1);
    Sky_ClipPoly(b, n[1], out[1], depth + 1);
}

// Undoes the projection: face 0 with (0.5, 0.25, 1) gives (1, -0.5, 0.25), the direction of (4,
// -2, 1).
vec3_t Sky_FaceDirection(int face, float s, float t, float depth) {
    const float st[3] = {s, t, depth};
    vec3_t v;
    for (int k = 0; k < 3; ++k) {
        const int axis = face_to_direction[face][k];
        v[k] = axis > 0 ? st[axis - 1] : -st[-axis - 1];
    }
    return v;
}
