/*
 * Turns the finished map into the bytes of its output files. WriteBsp reserves a directory, writes
 * the lumps one after another and then goes back to fill in where each begins and how long it is.
 * The variants share this path and differ in the width of indices, the type of bounds and the form
 * of textures and light samples. Values that must fit a narrow field are checked first, and one
 * that does not fit throws, so no partial file is returned. WriteLit and WriteVis make companion
 * files from the same map data.
 */
#include "kit/map_lumps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kit {

namespace {

// The order is part of the file format: WriteBsp uses these numbers as positions in the directory,
// so entries must not be moved or inserted.
enum Lump {
    kEntities,
    kPlanes,
    kTextures,
    kVertexes,
    kVisibility,
    kNodes,
    kTexinfo,
    kFaces,
    kLighting,
    kClipnodes,
    kLeafs,
    kMarksurfaces,
    kEdges,
    kSurfedges,
    kModels,
    kLumpCount
};

// These variants store most indices in 16 bits. bsp2psb is not among them, though it still has
// 16-bit bounds; only bsp2 has float bounds for nodes and leaves.
bool Narrow(MapVariant variant) {
    return variant == MapVariant::v29 || variant == MapVariant::k46;
}

void Check16(int64_t value, int64_t low, int64_t high, const char* what) {
    if (value < low || value > high) throw std::invalid_argument(std::string("too many for this variant: ") + what);
}

void ShortBounds(ByteWriter& out, const Bounds& bounds) {
    for (int i = 0; i < 3; ++i) out.Int16(static_cast<int64_t>(std::floor(bounds.Empty() ? 0 : bounds.mins[i])));
    for (int i = 0; i < 3; ++i) out.Int16(static_cast<int64_t>(std::ceil(bounds.Empty() ? 0 : bounds.maxs[i])));
}

void FloatBounds(ByteWriter& out, const Bounds& bounds) {
    for (int i = 0; i < 3; ++i) out.Float(static_cast<float>(bounds.Empty() ? 0 : bounds.mins[i]));
    for (int i = 0; i < 3; ++i) out.Float(static_cast<float>(bounds.Empty() ? 0 : bounds.maxs[i]));
}

void WritePlanes(ByteWriter& out, const BspData& bsp) {
    for (const PlaneSet::Entry& entry : bsp.planes.planes) {
        for (int i = 0; i < 3; ++i) out.Float(static_cast<float>(entry.plane.normal[i]));
        out.Float(static_cast<float>(entry.plane.dist));
        out.Int32(entry.type);
    }
}

void WriteTextures(ByteWriter& out, const BspData& bsp, MapVariant variant) {
    const size_t start = out.bytes.size();
    out.Int32(static_cast<int64_t>(bsp.textures.size()));
    const size_t directory = out.bytes.size();
    // Placeholders for the texture offsets, which are known only once each texture's position is
    // reached. The offsets count from the start of the lump, not of the file.
    for (size_t i = 0; i < bsp.textures.size(); ++i) out.Int32(0);
    for (size_t i = 0; i < bsp.textures.size(); ++i) {
        const BspTexture& t = bsp.textures[i];
        out.AlignTo(4);
        out.PatchInt32(directory + 4 * i, static_cast<int64_t>(out.bytes.size() - start));
        out.Name(t.name, 16);
        out.Int32(t.width);
        out.Int32(t.height);
        if (variant == MapVariant::k46) {
            out.Int32(0);  // shift
            for (int j = 0; j < 4; ++j) out.Int32(0);
        } else {
            // The header takes 40 bytes: 16 for the name, 8 for the size and 16 for four offsets.
            // A 64 by 64 texture has its levels at 40, 4136, 5160 and 5416, so pixels must hold
            // the four levels in order without gaps.
            int64_t offset = 40;
            for (int level = 0; level < 4; ++level) {
                out.Int32(offset);
                offset += (t.width >> level) * (t.height >> level);
            }
        }
        out.Raw(t.pixels);
    }
}

void WriteNodes(ByteWriter& out, const BspData& bsp, MapVariant variant) {
    for (const BspNode& node : bsp.nodes) {
        out.Int32(node.plane);
        if (Narrow(variant)) {
            // Unsigned: below the node count a node, else leaf 65535 - value.
            const int64_t count = static_cast<int64_t>(bsp.nodes.size());
            for (int32_t child : node.children) {
                // Leaf 0 is child -1 and becomes 65535; leaf 4 is child -5 and becomes 65531.
                // Leaves count down from the top while nodes count up from 0, and the check keeps
                // the two from meeting: with 40000 nodes the last usable leaf is 25535, as leaf
                // 25536 would be written as 39999 and read as a node.
                const int64_t raw = child >= 0 ? child : 65536 + child;
                Check16(raw, child >= 0 ? 0 : count, child >= 0 ? std::min<int64_t>(count - 1, 65535) : 65535,
                        "nodes and leaves");
                out.Int16(raw);
            }
            ShortBounds(out, node.bounds);
            Check16(node.firstface, 0, 65535, "faces");
            Check16(node.numfaces, 0, 65535, "faces");
            out.Int16(node.firstface);
            out.Int16(node.numfaces);
            continue;
        }
        for (int32_t child : node.children) out.Int32(child);
        if (variant == MapVariant::bsp2) {
            FloatBounds(out, node.bounds);
        } else {
            ShortBounds(out, node.bounds);
        }
        out.Int32(node.firstface);
        out.Int32(node.numfaces);
    }
}

void WriteLeaf(ByteWriter& out, const BspLeaf& leaf, MapVariant variant) {
    out.Int32(leaf.contents);
    out.Int32(leaf.visofs);
    if (variant == MapVariant::bsp2) {
        FloatBounds(out, leaf.bounds);
    } else {
        ShortBounds(out, leaf.bounds);
    }
    if (Narrow(variant)) {
        Check16(leaf.firstmark, 0, 65535, "marksurfaces");
        Check16(leaf.nummarks, 0, 65535, "marksurfaces");
        out.Int16(leaf.firstmark);
        out.Int16(leaf.nummarks);
    } else {
        out.Int32(leaf.firstmark);
        out.Int32(leaf.nummarks);
    }
    for (uint8_t level : leaf.ambient) out.Int8(level);
}

void WriteFaces(ByteWriter& out, const BspData& bsp, MapVariant variant) {
    const int sample_bytes = variant == MapVariant::k46 ? 2 : 1;
    for (const BspFace& face : bsp.faces) {
        // Offsets count samples until here, so sample 100 becomes byte 200 in k46 and byte 100
        // elsewhere. The mark for an unlit face must stay -1 and is not scaled.
        const int64_t lightofs = face.lightofs < 0 ? -1 : static_cast<int64_t>(face.lightofs) * sample_bytes;
        if (Narrow(variant)) {
            Check16(face.plane, 0, 32767, "planes");
            Check16(face.numedges, 0, 32767, "edges");
            Check16(face.texinfo, 0, 32767, "texinfo");
            out.Int16(face.plane);
            out.Int16(face.side);
            out.Int32(face.firstedge);
            out.Int16(face.numedges);
            out.Int16(face.texinfo);
        } else {
            out.Int32(face.plane);
            out.Int32(face.side);
            out.Int32(face.firstedge);
            out.Int32(face.numedges);
            out.Int32(face.texinfo);
        }
        for (uint8_t style : face.styles) out.Int8(style);
        out.Int32(lightofs);
    }
}

void WriteLighting(ByteWriter& out, const BspData& bsp, MapVariant variant) {
    // The bytes written per sample must agree with sample_bytes in WriteFaces, or the faces would
    // point at the wrong light.
    for (const RgbSample& s : bsp.light) {
        if (variant == MapVariant::k46) {
            const auto packed = PackedSample(s);
            out.Int8(packed[0]);
            out.Int8(packed[1]);
        } else {
            // Grey is the mean of the three channels, rounded.
            out.Int8((s.r + s.g + s.b + 1) / 3);
        }
    }
}

void WriteClipnodes(ByteWriter& out, const BspData& bsp, MapVariant variant) {
    // Narrow children at or above the count read as contents, so the count must stay below the lowest of them.
    if (Narrow(variant)) Check16(static_cast<int64_t>(bsp.clipnodes.size()), 0, 65530, "clipnodes");
    for (const BspClipnode& node : bsp.clipnodes) {
        out.Int32(node.plane);
        for (int32_t child : node.children) {
            if (Narrow(variant)) {
                Check16(child, -32768, 65535 - 16, "clipnodes");
                // A negative child shares its 16 bits with a large node number: -2 looks the same
                // as 65534. Hence the limit on the node count above.
                out.Int16(child);
            } else {
                out.Int32(child);
            }
        }
    }
}

void WriteModels(ByteWriter& out, const BspData& bsp) {
    for (const BspModel& model : bsp.models) {
        FloatBounds(out, model.bounds);
        for (int i = 0; i < 3; ++i) out.Float(0);  // origin
        for (int32_t head : model.headnode) out.Int32(head);
        out.Int32(model.visleafs);
        out.Int32(model.firstface);
        out.Int32(model.numfaces);
    }
}

void WriteLump(ByteWriter& out, int lump, const BspData& bsp, MapVariant variant) {
    switch (lump) {
        case kEntities:
            out.Text(bsp.entities);
            // The closing zero byte counts towards the lump's length.
            out.Int8(0);
            break;
        case kPlanes: WritePlanes(out, bsp); break;
        case kTextures: WriteTextures(out, bsp, variant); break;
        case kVertexes:
            for (const auto& v : bsp.vertices) {
                for (float c : v) out.Float(c);
            }
            break;
        case kVisibility: out.Raw(bsp.visibility); break;
        case kNodes: WriteNodes(out, bsp, variant); break;
        case kTexinfo:
            for (const BspTexinfo& t : bsp.texinfo) {
                for (const auto& axis : t.vecs) {
                    for (float c : axis) out.Float(c);
                }
                out.Int32(t.texture);
                out.Int32(t.flags);
            }
            break;
        case kFaces: WriteFaces(out, bsp, variant); break;
        case kLighting: WriteLighting(out, bsp, variant); break;
        case kClipnodes: WriteClipnodes(out, bsp, variant); break;
        case kLeafs:
            for (const BspLeaf& leaf : bsp.leaves) WriteLeaf(out, leaf, variant);
            break;
        case kMarksurfaces:
            for (int32_t mark : bsp.marksurfaces) {
                if (Narrow(variant)) {
                    Check16(mark, 0, 65535, "faces");
                    out.Int16(mark);
                } else {
                    out.Int32(mark);
                }
            }
            break;
        case kEdges:
            for (const auto& e : bsp.edges) {
                for (uint32_t v : e) {
                    if (Narrow(variant)) {
                        Check16(v, 0, 65535, "vertices");
                        out.Int16(v);
                    } else {
                        out.Int32(v);
                    }
                }
            }
            break;
        case kSurfedges:
            // Surfedges keep 32 bits in every variant, so they need no range check.
            for (int32_t e : bsp.surfedges) out.Int32(e);
            break;
        case kModels: WriteModels(out, bsp); break;
    }
}

}  // namespace

std::array<uint8_t, 2> PackedSample(RgbSample s) {
    // The reader takes red from the top five bits of the first byte, the top of green from its low three bits and
    // two more from the top of the second byte, and blue from the second byte's low six bits.
    return {static_cast<uint8_t>((s.r & 0xF8) | (s.g >> 5)),
            static_cast<uint8_t>((((s.g >> 1) & 3) << 6) | (s.b >> 2))};
}

Bytes WriteBsp(const BspData& bsp, MapVariant variant) {
    ByteWriter out;
    // Every variant's mark takes four bytes, so the directory starts at byte 4 in all of them.
    switch (variant) {
        case MapVariant::v29: out.Int32(29); break;
        case MapVariant::bsp2psb: out.Text("2PSB"); break;
        case MapVariant::bsp2: out.Text("BSP2"); break;
        case MapVariant::k46: out.Text(" 46K"); break;
    }
    for (int i = 0; i < 2 * kLumpCount; ++i) out.Int32(0);
    for (int lump = 0; lump < kLumpCount; ++lump) {
        // Padding goes in before the start is noted, so it belongs to no lump and is not part of
        // any length.
        out.AlignTo(4);
        const int32_t start = out.Position();
        WriteLump(out, lump, bsp, variant);
        // Each directory entry is an offset and a length of four bytes each. For kFaces, number 7,
        // they stand at bytes 60 and 64.
        out.PatchInt32(4 + 8 * lump, start);
        out.PatchInt32(8 + 8 * lump, out.Position() - start);
    }
    return out.bytes;
}

Bytes WriteLit(const BspData& bsp) {
    ByteWriter out;
    out.Text("KLIT");
    out.Int32(1);
    // Samples go out in the same order as in the lighting lump, after 8 bytes of header. Sample n
    // therefore starts at byte 8 + 3 * n, and a face whose lightofs is 100 finds its colour at
    // byte 308.
    for (const RgbSample& s : bsp.light) {
        out.Int8(s.r);
        out.Int8(s.g);
        out.Int8(s.b);
    }
    return out.bytes;
}

Bytes WriteVis(const BspData& bsp, std::string_view name) {
    // Sizes come before the data they describe, so the inner parts are built first: the leaves,
    // then the body around them, then the record with its name.
    ByteWriter body;
    body.Int32(static_cast<int64_t>(bsp.visibility.size()));
    body.Raw(bsp.visibility);
    ByteWriter leaves;
    // Leaves always take the v29 form here, whatever variant the map itself is written in, so more
    // marksurfaces than 16 bits can count will throw.
    for (const BspLeaf& leaf : bsp.leaves) WriteLeaf(leaves, leaf, MapVariant::v29);
    body.Int32(leaves.Position());
    body.Raw(leaves.bytes);
    ByteWriter out;
    out.Name(std::string(name) + ".bsp", 32);
    out.Int32(body.Position());
    out.Raw(body.bytes);
    return out.bytes;
}

}  // namespace kit
