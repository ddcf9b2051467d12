/*
 * Decodes a map file into an RMap and answers questions about points, visibility and faces from
 * it. ReadMap settles the variant from the first four bytes, reads the lump table and walks the
 * lumps with a Cursor, widening narrow records into the same fields as wide ones. Children of
 * nodes and clipnodes wait for a second pass, because the 16-bit forms can be told apart only once
 * the record count is known. The functions after it need a finished map and follow its indices
 * with at(), so a bad reference throws.
 */
#include "map_reader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace maptest {

namespace {

// A read position within one lump; it points at the file's bytes without owning them. A record cut
// off by `end` throws instead of running on into the next lump. Copies move independently, which
// ReadTextures relies on.
struct Cursor {
    const kit::Bytes* file;
    size_t at;
    size_t end;

    uint32_t U(int width) {
        if (at + width > end) throw std::runtime_error("record runs past its lump");
        uint32_t v = 0;
        for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>((*file)[at + i]) << (8 * i);
        at += width;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U(4)); }
    // The cast through int16_t extends the sign: bytes 80 FF give -128, not 65408.
    int32_t I16() { return static_cast<int16_t>(U(2)); }
    float F() {
        const uint32_t bits = U(4);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    bool More() const { return at < end; }
};

Cursor LumpCursor(const kit::Bytes& file, const RMap& map, int lump) {
    const auto [offset, length] = map.lumps[lump];
    // The signs are tested before the casts, since a negative offset would turn into a huge
    // size_t. A lump may end exactly at the end of the file, and an empty one gives a cursor with
    // nothing to read.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + length > file.size()) {
        throw std::runtime_error("lump outside the file");
    }
    return {&file, static_cast<size_t>(offset), static_cast<size_t>(offset) + length};
}

V3 ShortOrFloat(Cursor& c, bool floats) {
    V3 v;
    // Both branches meet as float, which holds every 16-bit value exactly.
    for (double& x : v) x = floats ? c.F() : c.I16();
    return v;
}

int32_t NodeChild(uint32_t raw, int format, size_t node_count) {
    // The 16 bits are read as a node number below the node count and otherwise counted down from
    // 65535: 65535 becomes -1 (leaf 0) and 65534 becomes -2 (leaf 1).
    if (format == 0) return raw < node_count ? static_cast<int32_t>(raw) : -1 - static_cast<int32_t>(65535 - raw);
    const int32_t c = static_cast<int32_t>(raw);
    // Format 2 refuses 0 as a child as well, while format 1 accepts it.
    const bool node =
        format == 1 ? (c >= 0 && static_cast<size_t>(c) < node_count) : (c >= 1 && static_cast<size_t>(c) < node_count);
    if (!node && c >= 0) throw std::runtime_error("node child names no node and no leaf");
    return c;  // a leaf's value is already -1 - leaf
}

void ReadTextures(const kit::Bytes& file, RMap& map) {
    Cursor c = LumpCursor(file, map, 2);
    if (!c.More()) return;
    const size_t start = c.at;
    const int32_t count = c.I32();
    for (int32_t i = 0; i < count; ++i) {
        // Offsets in the table count from the start of the lump, so entry 1 is read at start + 8
        // and its texture at start + offset. Both cursors are copies of `c` and keep the lump's
        // end as their limit.
        Cursor entry = c;
        entry.at = start + 4 + 4 * i;
        const int32_t offset = entry.I32();
        Cursor t = c;
        t.at = start + offset;
        RTexture texture;
        for (int k = 0; k < 16; ++k) {
            const char ch = static_cast<char>(t.U(1));
            if (ch) texture.name += ch;
        }
        texture.name = texture.name.c_str();
        texture.width = t.U(4);
        texture.height = t.U(4);
        // Four sizes, each a quarter of the one before: 1 + 1/4 + 1/16 + 1/64 = 85/64 of the area.
        // 16 x 16 gives 256 / 64 * 85 = 340 bytes.
        const size_t pixels = texture.width * texture.height / 64 * 85;
        if (t.at + (map.k46 ? 20 : 16) + pixels > t.end) throw std::runtime_error("texture runs past its lump");
        map.textures.push_back(texture);
    }
}

}  // namespace

RMap ReadMap(const kit::Bytes& file) {
    RMap map;
    // 4 bytes of magic and 15 lumps of 8 bytes each.
    if (file.size() < 124) throw std::runtime_error("short header");
    const std::string magic(file.begin(), file.begin() + 4);
    Cursor header{&file, 0, 124};
    if (magic == "2PSB") {
        map.format = 1;
    } else if (magic == "BSP2") {
        map.format = 2;
    } else if (magic == " 46K") {
        map.k46 = true;
    } else if (header.I32() != 29) {
        throw std::runtime_error("unknown version");
    }
    // Only the test for 29 moves the cursor, so it is set past the magic here for all variants.
    header.at = 4;
    // Braces evaluate their items from left to right, so the offset is read before the length. The
    // records below that call the cursor several times within braces depend on this too; function
    // arguments would give no such order.
    for (auto& lump : map.lumps) lump = {header.I32(), header.I32()};
    // Format 1 has wide indices but keeps 16-bit bounds; format 2 widens both.
    const bool wide = map.format != 0, floats = map.format == 2;

    Cursor c = LumpCursor(file, map, 0);
    map.entities.assign(file.begin() + c.at, file.begin() + c.end);
    for (c = LumpCursor(file, map, 1); c.More();) map.planes.push_back({{c.F(), c.F(), c.F()}, c.F(), c.I32()});
    ReadTextures(file, map);
    for (c = LumpCursor(file, map, 3); c.More();) map.vertices.push_back({c.F(), c.F(), c.F()});
    c = LumpCursor(file, map, 4);
    map.visibility.assign(file.begin() + c.at, file.begin() + c.end);
    std::vector<std::array<uint32_t, 2>> raw_children;
    for (c = LumpCursor(file, map, 5); c.More();) {
        RNode n{};
        n.plane = c.I32();
        raw_children.push_back({c.U(wide ? 4 : 2), c.U(wide ? 4 : 2)});
        n.mins = ShortOrFloat(c, floats);
        n.maxs = ShortOrFloat(c, floats);
        n.firstface = c.U(wide ? 4 : 2);
        n.numfaces = c.U(wide ? 4 : 2);
        map.nodes.push_back(n);
    }
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        for (int k = 0; k < 2; ++k)
            map.nodes[i].children[k] = NodeChild(raw_children[i][k], map.format, map.nodes.size());
    }
    for (c = LumpCursor(file, map, 6); c.More();) {
        RTexinfo t{};
        for (auto& axis : t.vecs) {
            for (float& f : axis) f = c.F();
        }
        t.texture = c.I32();
        t.flags = c.I32();
        map.texinfo.push_back(t);
    }
    for (c = LumpCursor(file, map, 7); c.More();) {
        RFace f{};
        f.plane = wide ? c.I32() : c.I16();
        f.side = wide ? c.I32() : c.I16();
        f.firstedge = c.I32();
        f.numedges = wide ? c.I32() : c.I16();
        f.texinfo = wide ? c.I32() : c.I16();
        for (uint8_t& s : f.styles) s = static_cast<uint8_t>(c.U(1));
        f.lightofs = c.I32();
        map.faces.push_back(f);
    }
    c = LumpCursor(file, map, 8);
    map.lighting.assign(file.begin() + c.at, file.begin() + c.end);
    std::vector<std::array<uint32_t, 2>> raw_clip;
    for (c = LumpCursor(file, map, 9); c.More();) {
        map.clipnodes.push_back({c.I32(), {}});
        raw_clip.push_back({c.U(wide ? 4 : 2), c.U(wide ? 4 : 2)});
    }
    for (size_t i = 0; i < raw_clip.size(); ++i) {
        for (int k = 0; k < 2; ++k) {
            int64_t v = wide ? static_cast<int32_t>(raw_clip[i][k]) : raw_clip[i][k];
            // Negative children are contents, stored in 16 bits as large values: 65534 is no
            // clipnode number, so it becomes -2. Wide children already carry their sign.
            if (!wide && v >= static_cast<int64_t>(raw_clip.size())) v -= 65536;
            map.clipnodes[i].children[k] = static_cast<int32_t>(v);
        }
    }
    for (c = LumpCursor(file, map, 10); c.More();) {
        RLeaf l{};
        l.contents = c.I32();
        l.visofs = c.I32();
        l.mins = ShortOrFloat(c, floats);
        l.maxs = ShortOrFloat(c, floats);
        l.firstmark = c.U(wide ? 4 : 2);
        l.nummarks = c.U(wide ? 4 : 2);
        for (uint8_t& a : l.ambient) a = static_cast<uint8_t>(c.U(1));
        map.leaves.push_back(l);
    }
    for (c = LumpCursor(file, map, 11); c.More();) map.marksurfaces.push_back(c.U(wide ? 4 : 2));
    for (c = LumpCursor(file, map, 12); c.More();) map.edges.push_back({c.U(wide ? 4 : 2), c.U(wide ? 4 : 2)});
    for (c = LumpCursor(file, map, 13); c.More();) map.surfedges.push_back(c.I32());
    for (c = LumpCursor(file, map, 14); c.More();) {
        RModel m{};
        for (double& x : m.mins) x = c.F();
        for (double& x : m.maxs) x = c.F();
        // These three floats are not kept, but must be read to reach the head nodes; the record
        // has 64 bytes.
        for (int k = 0; k < 3; ++k) c.F();
        for (int32_t& h : m.headnode) h = c.I32();
        m.visleafs = c.I32();
        m.firstface = c.I32();
        m.numfaces = c.I32();
        map.models.push_back(m);
    }
    return map;
}

namespace {

double PlaneDistance(const RPlane& plane, V3 p) {
    return plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2] - plane.dist;
}

}  // namespace

int LeafAt(const RMap& map, int model, V3 point) {
    int node = map.models.at(model).headnode[0];
    for (int steps = 0; node >= 0; ++steps) {
        // A damaged tree could lead back to itself; the limit turns an endless walk into a
        // failure.
        if (steps > 10000) throw std::runtime_error("the tree loops");
        const RNode& n = map.nodes.at(node);
        node = n.children[PlaneDistance(map.planes.at(n.plane), point) > 0 ? 0 : 1];
    }
    return -1 - node;
}

int HullContents(const RMap& map, int model, int hull, V3 point) {
    int node = map.models.at(model).headnode[hull];
    for (int steps = 0; node >= 0; ++steps) {
        if (steps > 10000) throw std::runtime_error("the hull loops");
        const RClipnode& n = map.clipnodes.at(node);
        node = n.children[PlaneDistance(map.planes.at(n.plane), point) >= 0 ? 0 : 1];
    }
    // Unlike a node's child, a negative clipnode child is the contents itself, so it is returned
    // without conversion.
    return node;
}

std::vector<bool> VisibleLeaves(const RMap& map, int leaf) {
    const int visleafs = map.models.at(0).visleafs;
    std::vector<bool> seen(visleafs + 1);
    const int32_t offset = map.leaves.at(leaf).visofs;
    if (offset < 0) throw std::runtime_error("leaf without a visibility row");
    int k = 0;
    // A zero byte is followed by a count of zero bytes to skip, and bit k stands for leaf k + 1.
    // The bytes 00 02 01 skip 16 leaves and then mark leaf 17. The last byte may hold bits past
    // visleafs, hence the test on k.
    for (size_t at = offset; k < visleafs;) {
        const uint8_t b = map.visibility.at(at++);
        if (b == 0) {
            k += 8 * map.visibility.at(at++);
            continue;
        }
        for (int bit = 0; bit < 8; ++bit, ++k) {
            if (k < visleafs && (b & (1 << bit))) seen[k + 1] = true;
        }
    }
    return seen;
}

std::vector<V3> FacePoints(const RMap& map, const RFace& face) {
    std::vector<V3> points;
    for (int i = 0; i < face.numedges; ++i) {
        const int32_t e = map.surfedges.at(face.firstedge + i);
        // Takes the start of each directed edge; its end is the next edge's start, so no corner is
        // listed twice.
        points.push_back(map.vertices.at(e >= 0 ? map.edges.at(e)[0] : map.edges.at(-e)[1]));
    }
    return points;
}

void FaceExtents(const RMap& map, const RFace& face, int mins[2], int extents[2]) {
    const RTexinfo& t = map.texinfo.at(face.texinfo);
    for (int j = 0; j < 2; ++j) {
        float low = 3.4028235e38f, high = -3.4028235e38f;
        for (const V3& p : FacePoints(map, face)) {
            const float v =
                static_cast<float>(p[0] * static_cast<double>(t.vecs[j][0]) + p[1] * static_cast<double>(t.vecs[j][1]) +
                                   p[2] * static_cast<double>(t.vecs[j][2]) + t.vecs[j][3]);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Rounds outwards to whole steps of 16: -100 to 100 becomes -7 and 7 steps, so mins is
        // -112 and extents is 224.
        const int bmin = static_cast<int>(std::floor(low / 16)), bmax = static_cast<int>(std::ceil(high / 16));
        mins[j] = 16 * bmin;
        extents[j] = 16 * (bmax - bmin);
    }
}

}  // namespace maptest
