/*
 * Turns a text plan into brushes. Maps_PlanBrushes cuts each row into runs of equal characters and
 * stacks a floor slab, a ceiling or sky above it and, where the kind has one, a liquid box on the
 * floor; rock is one slab over the full height. A single roof follows once the rows are counted.
 * Maps_CellPoint works on the same grid, so lights and entities can be placed by row and column.
 */
#include "maps/floor_plan.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

kit::Brush Box(kit::Vec3 mins, kit::Vec3 maxs, const std::string& texture,
               kit::Contents contents = kit::Contents::solid) {
    return kit::BoxBrush(mins, maxs, texture, contents);
}

// Walls take the wall texture on their sides; floors and ceilings theirs on top and below.
kit::Brush Slab(kit::Vec3 mins, kit::Vec3 maxs, const std::string& sides, const std::string& top,
                const std::string& bottom) {
    kit::Brush brush = Box(mins, maxs, sides);
    for (kit::BrushFace& face : brush.faces) {
        if (face.plane.normal.z == 1) face.texture = top;
        if (face.plane.normal.z == -1) face.texture = bottom;
    }
    return brush;
}

}  // namespace

std::vector<kit::Brush> Maps_PlanBrushes(std::initializer_list<const char*> rows, const CellKinds& kinds) {
    std::vector<kit::Brush> brushes;
    int r = 0;
    for (const char* text : rows) {
        const std::string row = text;
        for (size_t c = 0; c < row.size();) {
            size_t end = c;
            while (end < row.size() && row[end] == row[c]) ++end;
            // Rows count southwards while y falls: a run over columns 3 to 5 of row 2 spans x 192
            // to 384 and y -192 to -128.
            const double x0 = kPlanCell * c, x1 = kPlanCell * end, y0 = -kPlanCell * (r + 1), y1 = -kPlanCell * r;
            if (row[c] == '#') {
                brushes.push_back(Slab({x0, y0, kPlanBottom}, {x1, y1, kPlanTop}, "wall", "floor", "ceiling"));
            } else {
                const auto found = kinds.find(row[c]);
                if (found == kinds.end()) throw std::invalid_argument(std::string("no cell kind for ") + row[c]);
                const CellKind& k = found->second;
                brushes.push_back(
                    Slab({x0, y0, kPlanBottom}, {x1, y1, k.floor}, k.wall_texture, k.floor_texture, "floor"));
                if (k.sky) {
                    brushes.push_back(Box({x0, y0, k.ceiling}, {x1, y1, kPlanTop}, "sky1", kit::Contents::sky));
                } else {
                    brushes.push_back(
                        Slab({x0, y0, k.ceiling}, {x1, y1, kPlanTop}, k.wall_texture, "ceiling", k.ceiling_texture));
                }
                if (k.liquid != kit::Contents::empty) {
                    brushes.push_back(Box({x0, y0, k.floor}, {x1, y1, k.liquid_top}, k.liquid_texture, k.liquid));
                }
            }
            c = end;
        }
        ++r;
    }
    // Sky is open to the outside like any air, so the roof seals the plan from above.
    size_t width = 0;
    // The widest row sets the size of the roof, so a shorter row must still end in rock of its
    // own.
    for (const char* text : rows) width = std::max(width, std::string(text).size());
    brushes.push_back(Box({0, -kPlanCell * r, kPlanTop}, {kPlanCell * width, 0, kPlanTop + 16}, "wall"));
    return brushes;
}

// The height is z itself and is not added to the cell's floor: a point 24 above a floor at -64
// needs -40.
kit::Vec3 Maps_CellPoint(int row, int column, double height) {
    return {kPlanCell * column + kPlanCell / 2, -kPlanCell * row - kPlanCell / 2, height};
}

std::string Maps_VectorText(kit::Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", v.x, v.y, v.z);
    return text;
}
