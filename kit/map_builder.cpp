/*
 * Makes brushes from boxes and turns a whole map into the bytes of its files. BuildMap fills one
 * BspData that the steps append to: entity text and textures, the world as model 0, a model for
 * each brush entity, then visibility and light, which need the finished leaves and faces.
 * BuildModel calls BuildHull three times, once for the drawing tree and twice for the clipping
 * trees. The entity text names models by position, so brush entities must be built in the order in
 * which they were written there.
 */
#include "kit/map_builder.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "kit/map_emit.h"
#include "kit/map_light.h"
#include "kit/map_lumps.h"
#include "kit/map_vis.h"

namespace kit {

Texture FlatTexture(std::string_view name, int width, int height, uint8_t index) {
    return {std::string(name), width, height, std::vector<uint8_t>(static_cast<size_t>(width * height), index)};
}

Brush BoxBrush(Vec3 mins, Vec3 maxs, std::string_view texture, Contents contents) {
    Brush brush;
    brush.contents = contents;
    for (int axis = 0; axis < 3; ++axis) {
        Plane high, low;
        high.normal[axis] = 1;
        high.dist = maxs[axis];
        low.normal[axis] = -1;
        // The distance is measured along the outward normal, which points down the axis here: a
        // low side at -16 gets distance 16.
        low.dist = -mins[axis];
        brush.faces.push_back({high, std::string(texture)});
        brush.faces.push_back({low, std::string(texture)});
    }
    return brush;
}

Brush RampBrush(Vec3 mins, Vec3 maxs, Vec3 rise, std::string_view texture) {
    // Just the axis and sign of the rise count, not its length; the steepness comes from the box.
    const int axis = rise.x != 0 ? 0 : 1;
    const bool up = rise[axis] > 0;
    Brush brush = BoxBrush(mins, maxs, texture);
    // Replace the top with the slope and drop the low end, where the slope meets the bottom.
    std::erase_if(brush.faces,
                  [&](const BrushFace& f) { return f.plane.normal.z == 1 || f.plane.normal[axis] == (up ? -1 : 1); });
    const double run = maxs[axis] - mins[axis], height = maxs.z - mins.z;
    // The normal leans away from the climb. A ramp 64 long and 32 high towards +x gets (-32, 0,
    // 64) before scaling, at right angles to its slope (64, 0, 32).
    Vec3 normal;
    normal[axis] = up ? -height : height;
    normal.z = run;
    normal = Normalize(normal);
    // A corner of the bottom edge at the low end lies on the slope and so fixes its distance. When
    // the ramp climbs towards the negative side, that end is at maxs.
    Vec3 low_edge = mins;
    if (!up) low_edge[axis] = maxs[axis];
    brush.faces.push_back({{normal, Dot(normal, low_edge)}, std::string(texture)});
    return brush;
}

void AddRoom(std::vector<Brush>& brushes, Vec3 mins, Vec3 maxs, double thickness, std::string_view texture) {
    const Vec3 t{thickness, thickness, thickness};
    const Vec3 outer_mins = mins - t, outer_maxs = maxs + t;
    for (int axis = 0; axis < 3; ++axis) {
        // Both slabs span the full outer box on the other two axes, so they overlap at edges and
        // corners and leave no gaps. With x from -256 to 256 and thickness 16, they fill -272 to
        // -256 and 256 to 272.
        Vec3 low_max = outer_maxs, high_min = outer_mins;
        low_max[axis] = mins[axis];
        high_min[axis] = maxs[axis];
        brushes.push_back(BoxBrush(outer_mins, low_max, texture));
        brushes.push_back(BoxBrush(high_min, outer_maxs, texture));
    }
}

namespace {

// Indexed by hull number. BuildHull grows brushes by entries 1 and 2; entry 0 just keeps the
// numbering, since hull 0 uses the brushes as they are.
const Vec3 kHullMins[3] = {{0, 0, 0}, {-16, -16, -24}, {-32, -32, -24}};
const Vec3 kHullMaxs[3] = {{0, 0, 0}, {16, 16, 32}, {32, 32, 64}};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string VectorText(Vec3 v) {
    return Number(v.x).append(" ").append(Number(v.y)).append(" ").append(Number(v.z));
}

void AppendEntity(std::string& text, const EntityKeys& keys) {
    text += "{\n";
    for (const auto& [key, value] : keys) text.append("\"").append(key).append("\" \"").append(value).append("\"\n");
    text += "}\n";
}

std::string EntityText(const Map& map) {
    std::string text;
    EntityKeys world = {{"classname", "worldspawn"}};
    world.insert(world.end(), map.world_keys.begin(), map.world_keys.end());
    AppendEntity(text, world);
    for (size_t i = 0; i < map.brush_entities.size(); ++i) {
        const BrushEntity& entity = map.brush_entities[i];
        EntityKeys keys = entity.keys;
        // The world is model 0, so the first brush entity is "*1".
        keys.push_back({"model", std::string("*").append(std::to_string(i + 1))});
        if (entity.origin != Vec3{}) keys.push_back({"origin", VectorText(entity.origin)});
        AppendEntity(text, keys);
    }
    for (const Entity& entity : map.entities) AppendEntity(text, entity.keys);
    for (const Light& light : map.lights) {
        // A light without a class name still lights the map and still counts in EntityPoints.
        if (light.classname.empty()) continue;
        EntityKeys keys = {
            {"classname", light.classname}, {"origin", VectorText(light.origin)}, {"light", Number(light.intensity)}};
        if (light.style != 0) keys.push_back({"style", std::to_string(light.style)});
        AppendEntity(text, keys);
    }
    return text;
}

// Where the entities stand: the open space that the outside fill must not reach.
std::vector<Vec3> EntityPoints(const Map& map) {
    std::vector<Vec3> points;
    for (const Entity& entity : map.entities) {
        for (const auto& [key, value] : entity.keys) {
            // An origin counts only if three numbers can be read from it; a key such as "0 0" is
            // passed over. Brush entities add no points.
            Vec3 p;
            if (key == "origin" && std::sscanf(value.c_str(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3)
                points.push_back(p);
        }
    }
    for (const Light& light : map.lights) points.push_back(light.origin);
    return points;
}

struct BuiltTree {
    Tree tree;
    Portals portals;
};

BuiltTree BuildHull(BspData& bsp, const std::vector<Brush>& brushes, Vec3 offset, int hull) {
    std::vector<TreeBrush> tree_brushes;
    for (size_t i = 0; i < brushes.size(); ++i) {
        const Brush& brush = brushes[i];
        // The drawing hull takes brushes of all contents. The clipping hulls take solid and sky
        // alone, with sky made solid, so liquids leave no mark in them.
        if (hull == 0) {
            tree_brushes.push_back(MakeTreeBrush(brush, bsp.planes, static_cast<int>(i), offset));
        } else if (brush.contents == Contents::solid || brush.contents == Contents::sky) {
            Brush solid = brush;
            solid.contents = Contents::solid;
            tree_brushes.push_back(
                ExpandedTreeBrush(solid, bsp.planes, static_cast<int>(i), offset, kHullMins[hull], kHullMaxs[hull]));
        }
    }
    BuiltTree built{BuildTree(std::move(tree_brushes), bsp.planes), {}};
    built.portals = MakePortals(built.tree, bsp.planes);
    return built;
}

BspModel BuildModel(BspData& bsp, const std::vector<Brush>& brushes, Vec3 offset, const TextureTable& textures,
                    double face_size, const std::vector<Vec3>* fill_points, bool& leaked, BuiltTree* world_out,
                    std::vector<int>* leaf_numbers) {
    BspModel model;
    BuiltTree draw = BuildHull(bsp, brushes, offset, 0);
    // The fill must come before MakeFaces, which works from the filled tree. The call stands on
    // the left of || so that it runs even when leaked is already set.
    if (fill_points) leaked = !FillOutside(draw.tree, draw.portals, bsp.planes, *fill_points) || leaked;
    const auto faces = MakeFaces(draw.tree, draw.portals, bsp.planes);
    // Leaf 0 is the shared solid leaf, which EmitDrawTree adds to an empty list, so the first
    // model counts from 1. If the list then holds 9 leaves, visleafs is 8.
    const int first_leaf = static_cast<int>(bsp.leaves.empty() ? 1 : bsp.leaves.size());
    const DrawTreeResult result = EmitDrawTree(bsp, draw.tree, draw.portals, faces, textures, face_size);
    model.headnode[0] = result.headnode;
    model.firstface = result.firstface;
    model.numfaces = result.numfaces;
    model.bounds = draw.tree.bounds;
    model.visleafs = static_cast<int32_t>(bsp.leaves.size()) - first_leaf;
    for (int hull = 1; hull <= 2; ++hull) {
        BuiltTree clip = BuildHull(bsp, brushes, offset, hull);
        // The result is dropped here: whether the map leaks is decided by the drawing hull alone.
        if (fill_points) FillOutside(clip.tree, clip.portals, bsp.planes, *fill_points);
        model.headnode[hull] = EmitClipTree(bsp, clip.tree);
    }
    // The tree is moved out last, after its bounds and faces have been used. BuildMap needs it for
    // the visibility pass.
    if (world_out) *world_out = std::move(draw);
    if (leaf_numbers) *leaf_numbers = result.leaf_numbers;
    return model;
}

}  // namespace

Map DoorRoom() {
    Map map;
    map.textures.push_back(FlatTexture("stone", 16, 16, 7));
    AddRoom(map.world, {-256, -256, 0}, {256, 256, 192}, 16, "stone");
    BrushEntity door;
    door.keys = {{"classname", "func_door"}};
    door.brushes.push_back(BoxBrush({-8, -32, 0}, {8, 32, 96}, "stone"));
    map.brush_entities.push_back(door);
    // Until callers add entities, this light is the one point in the open that the outside fill is
    // given.
    map.lights.push_back({{0, 150, 100}, 300});
    return map;
}

BuiltMap BuildMap(const Map& map, MapVariant variant, std::string_view name) {
    BspData bsp;
    BuiltMap built;
    bsp.entities = EntityText(map);
    const TextureTable textures = AddTextures(bsp, map.textures);
    const std::vector<Vec3> points = EntityPoints(map);
    BuiltTree world;
    std::vector<int> leaf_numbers;
    bsp.models.push_back(
        BuildModel(bsp, map.world, {}, textures, map.face_size, &points, built.leaked, &world, &leaf_numbers));
    const int visleafs = bsp.models[0].visleafs;
    for (const BrushEntity& entity : map.brush_entities) {
        BspModel model = BuildModel(bsp, entity.brushes, entity.origin, textures, map.face_size, nullptr, built.leaked,
                                    nullptr, nullptr);
        // Visibility is computed from the world's tree alone, so submodels report no leaves of
        // their own.
        model.visleafs = 0;
        model.placed = entity.origin;
        bsp.models.push_back(model);
    }
    if (map.visibility) ComputeVisibility(bsp, world.tree, world.portals, leaf_numbers, visleafs);
    LightMap(bsp, map.lights, map.ambient_light);
    built.bsp = WriteBsp(bsp, variant);
    if (variant != MapVariant::k46 && !bsp.light.empty()) built.lit = WriteLit(bsp);
    built.ent = TextBytes(bsp.entities);
    built.vis = WriteVis(bsp, name);
    return built;
}

}  // namespace kit
