// Floor plans for the sample maps: a grid of 64-unit cells drawn as text, each character a kind of cell with its
// floor and ceiling heights, what fills it (a liquid up to a height) and what closes it above (stone or sky).
// Row 0 of the text is the north edge (largest y); column 0 the west edge (smallest x).
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "kit/map_builder.h"

constexpr double kPlanCell = 64;
constexpr double kPlanBottom = -256, kPlanTop = 512;

struct CellKind {
    double floor = 0, ceiling = 192;
    std::string floor_texture = "floor", wall_texture = "wall", ceiling_texture = "ceiling";
    bool sky = false;
    kit::Contents liquid = kit::Contents::empty;
    double liquid_top = 0;
    std::string liquid_texture;
};

using CellKinds = std::map<char, CellKind>;

// The brushes of the plan: '#' is solid rock, every other character must be in `kinds`. Runs of equal cells along
// a row share their brushes.
std::vector<kit::Brush> Maps_PlanBrushes(std::initializer_list<const char*> rows, const CellKinds& kinds);

// The centre of a cell's floor, raised by `height`.
kit::Vec3 Maps_CellPoint(int row, int column, double height);

std::string Maps_VectorText(kit::Vec3 v);
