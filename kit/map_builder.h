// The map builder: convex brushes, brush entities, point entities and lights in; a map file in one of the four
// variants out, with its side files. The caller gives textures as palette-index images and places everything in
// world units; the builder makes the tree, faces, clipping hulls, visibility and light. Brush faces take their
// texture by name; every name used must be among the map's textures.
//
//     kit::Map map;
//     map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
//     kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
//     map.lights.push_back({{0, 0, 64}, 300});
//     map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
//     kit::BuiltMap built = kit::BuildMap(map, kit::MapVariant::v29, "test");
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/bytes.h"
#include "kit/map_geometry.h"

namespace kit {

// The leaf contents values of the file format.
enum class Contents : int32_t { empty = -1, solid = -2, water = -3, slime = -4, lava = -5, sky = -6 };

// Level 0 of a texture, `width` x `height` palette indices (sides multiples of 8); the builder makes the
// three smaller levels. Names beginning "sky" are skies, "*" liquids, "{" fences, "+0".."+9" animations.
struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Liquids and skies are drawn unlit; a liquid with this set gets a lightmap.
    bool lit_liquid = false;
};

Texture FlatTexture(std::string_view name, int width, int height, uint8_t index);

// One face of a brush: the plane with its normal pointing out of the brush, and how it is textured. The texture is
// projected along the axis nearest to the face normal; the offsets move it in texels.
struct BrushFace {
    Plane plane;
    std::string texture;
    double offset_s = 0, offset_t = 0;
};

struct Brush {
    std::vector<BrushFace> faces;
    Contents contents = Contents::solid;
};

Brush BoxBrush(Vec3 mins, Vec3 maxs, std::string_view texture, Contents contents = Contents::solid);
// A wedge inside the box that climbs from the bottom at one end to the top at the other, towards `rise`, one of
// the four horizontal axis directions: a ramp or a slope.
Brush RampBrush(Vec3 mins, Vec3 maxs, Vec3 rise, std::string_view texture);
// Six solid slabs of `thickness` around the open box mins..maxs.
void AddRoom(std::vector<Brush>& brushes, Vec3 mins, Vec3 maxs, double thickness, std::string_view texture);

using EntityKeys = std::vector<std::pair<std::string, std::string>>;

// A point entity: its keys as they go into the entity text ("classname", "origin", ...).
struct Entity {
    EntityKeys keys;
};

// A door, lift or trigger: its own submodel "*N", numbered in the order given. `origin` is the point that the
// submodel turns about: its geometry is stored relative to it and the entity gets an "origin" key.
struct BrushEntity {
    EntityKeys keys;
    std::vector<Brush> brushes;
    Vec3 origin;
};

// A point light: brightness falls off linearly to zero at `intensity` units; style 0 is the steady light.
struct Light {
    Vec3 origin;
    double intensity = 300;
    Vec3 colour{1, 1, 1};
    int style = 0;
    // Written to the entity text as a point entity of this class, with "origin", "light" and "style" keys;
    // an empty name leaves the light out of it.
    std::string classname;
};

struct Map {
    EntityKeys world_keys;  // "classname" "worldspawn" is written first by the builder
    std::vector<Brush> world;
    std::vector<BrushEntity> brush_entities;
    std::vector<Entity> entities;
    std::vector<Light> lights;
    std::vector<Texture> textures;
    // Light added to every lit face, in sample units (0-255).
    double ambient_light = 0;
    // Faces are cut where their texture coordinates pass a multiple of this many texels. Up to 2000 every face can
    // be lit and loaded; above it a larger face is left unlit, and the engine refuses the map (for its tests).
    double face_size = 512;
    // Without it the visibility lump is empty and every leaf sees every other.
    bool visibility = true;
};

enum class MapVariant { v29, bsp2psb, bsp2, k46 };

// The map file and its side files. `lit` is empty for " 46K", whose samples hold their colour.
struct BuiltMap {
    Bytes bsp;
    Bytes lit;
    Bytes ent;
    Bytes vis;
    // The world's outside could not be filled: an entity or light can reach it, or none stands in the open.
    bool leaked = false;
};

// The room that tests play in: 512 units square and 192 high, of one texture "stone", with a door (a func_door,
// 16 x 64 x 96) standing at its middle and one light near its north wall. Callers add their own entities.
Map DoorRoom();

// `name` is the map's base name ("start"), which the .vis file records. Throws std::invalid_argument for input
// the format cannot hold (an unknown texture, a bad texture size, too large a face for a liquid).
BuiltMap BuildMap(const Map& map, MapVariant variant, std::string_view name);

}  // namespace kit
