#include <gtest/gtest.h>

#include "kit/alias_normals.h"
#include "models/vertex_normals.h"

TEST(VertexNormals, The162NormalsHaveTheFixedEntriesAndMatchTheKitsTable) {
    const auto& table = Mod_VertexNormals();
    const struct {
        int index;
        float x, y, z;
    } fixed[] = {{0, -0.525731f, 0, 0.850651f},
                 {1, -0.442863f, 0.238856f, 0.864188f},
                 {2, -0.295242f, 0, 0.955423f},
                 {3, -0.309017f, 0.5f, 0.809017f},
                 {161, -0.688191f, -0.587785f, -0.425325f}};
    for (const auto& f : fixed) {
        EXPECT_EQ(table[f.index][0], f.x) << f.index;
        EXPECT_EQ(table[f.index][1], f.y) << f.index;
        EXPECT_EQ(table[f.index][2], f.z) << f.index;
    }
    // The kit builds its table on its own; both follow the same rule, so they agree entry by entry.
    const auto& kit = kit::AliasNormals();
    for (int i = 0; i < NUMVERTEXNORMALS; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(table[i][c], kit[i][c], 1e-6) << i;
    // The top of the sphere comes straight after the fixed entries.
    EXPECT_EQ(table[4][2], 1.0f);
}
