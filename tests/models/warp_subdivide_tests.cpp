/*
 * Checks how R_SubdivideWarpPolygon cuts a surface's polygon into grid pieces. Square supplies a
 * surface whose polygon list starts with an empty head; the results are linked behind that head,
 * and Pieces gathers them. One test measures the pieces and their texture coordinates, the other
 * covers a refused vertex count and a grid size of zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "core/errors.h"
#include "model_fixture.h"
#include "models/model_table.h"
#include "models/warp_subdivide.h"

namespace {

struct Square {
    texinfo_t texinfo{};
    surfacepoly_t first{};
    surface_t surface{};

    Square() {
        texinfo.vecs[0][0] = 1;   // s along x
        texinfo.vecs[1][1] = 1;   // t along y
        texinfo.vecs[0][3] = 50;  // offsets are not added
        // The surface points into this same object, so a copied Square would still refer to the
        // original's members.
        surface.texinfo = &texinfo;
        surface.polygon = &first;
    }
    // The pieces after the first polygon.
    std::vector<const surfacepoly_t*> Pieces() const {
        std::vector<const surfacepoly_t*> pieces;
        for (const surfacepoly_t* p = first.next; p; p = p->next) pieces.push_back(p);
        return pieces;
    }
};

const float square256[] = {0, 0, 0, 256, 0, 0, 256, 256, 0, 0, 256, 0};

}  // namespace

TEST(WarpSubdivision, ALiquidPolygonIsCutOnTheGrid) {
    ModelFixture fixture;
    Square square;
    R_SubdivideWarpPolygon(&square.surface, 4, square256);
    const auto pieces = square.Pieces();
    // A 256 square on a 128 grid gives 2 x 2 pieces.
    ASSERT_EQ(pieces.size(), 4u);
    for (const surfacepoly_t* piece : pieces) {
        float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
        for (int i = 0; i < piece->numverts; ++i) {
            const float* v = piece->verts[i];
            minx = std::min(minx, v[0]);
            maxx = std::max(maxx, v[0]);
            miny = std::min(miny, v[1]);
            maxy = std::max(maxy, v[1]);
            // An added offset would make s 50 larger than x.
            EXPECT_EQ(v[3], v[0]);
            EXPECT_EQ(v[4], v[1]);
        }
        EXPECT_EQ(maxx - minx, 128);
        EXPECT_EQ(maxy - miny, 128);
    }
}

TEST(WarpSubdivision, TooManyVerticesAreFatalAndNoGridLeavesThePolygonWhole) {
    ModelFixture fixture;
    Square square;
    std::vector<float> many(61 * 3, 0);
    try {
        R_SubdivideWarpPolygon(&square.surface, 61, many.data());
        ADD_FAILURE() << "no error";
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "numverts = 61");
    }
    Cvar_Set("gl_subdivide_size", "0");
    R_SubdivideWarpPolygon(&square.surface, 4, square256);
    EXPECT_EQ(square.Pieces().size(), 1u);
}
