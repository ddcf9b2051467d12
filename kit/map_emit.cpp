/*
 * Writes built trees as numbered records, appended to lists that earlier models may already have
 * filled. DrawTreeWriter walks a tree, numbers its nodes and leaves, and hands face drafts to
 * FaceWriter, which cuts and rounds them and holds their points back. Finish writes the edges
 * after the walk, because points from neighbouring faces may still have to be added. EmitDrawTree
 * then lists the faces of each leaf as one run of marksurfaces. EmitClipTree writes nodes alone,
 * with contents values in place of leaves.
 */
#include "kit/map_emit.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "kit/map_tjunctions.h"

namespace kit {

namespace {

// The case of the letters does not matter, so "SKY1" is a sky too. The casts are needed because
// tolower is undefined for negative char values.
bool IsSky(std::string_view name) {
    return name.size() >= 3 && std::tolower(static_cast<unsigned char>(name[0])) == 's' &&
           std::tolower(static_cast<unsigned char>(name[1])) == 'k' &&
           std::tolower(static_cast<unsigned char>(name[2])) == 'y';
}

BspTexture MipLevels(const Texture& texture) {
    if (texture.width <= 0 || texture.height <= 0 || texture.width % 8 != 0 || texture.height % 8 != 0 ||
        texture.pixels.size() != static_cast<size_t>(texture.width * texture.height) || texture.name.size() > 15) {
        throw std::invalid_argument("bad texture: " + texture.name);
    }
    BspTexture out{texture.name, texture.width, texture.height, texture.pixels};
    // Sides that are multiples of 8 stay whole through three halvings. A 16 x 16 texture gives 256
    // + 64 + 16 + 4 = 340 pixels. Smaller levels take the top left texel of each block, since
    // palette indices cannot be averaged.
    for (int level = 1; level < 4; ++level) {
        const int w = texture.width >> level, h = texture.height >> level;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                out.pixels.push_back(texture.pixels[(y << level) * texture.width + (x << level)]);
        }
    }
    return out;
}

// Corners are matched by exact equality, which works because FaceWriter rounds the points of a
// face before they are looked up.
struct VertexKey {
    float x, y, z;
    auto operator<=>(const VertexKey&) const = default;
};

class FaceWriter {
public:
    FaceWriter(BspData& bsp, const TextureTable& textures, double face_size)
        : bsp_(bsp), textures_(textures), face_size_(face_size) {
        // The lookups are filled from the records already there, so that a later model shares the
        // vertices and edges of earlier ones.
        for (size_t i = 0; i < bsp.vertices.size(); ++i) {
            const auto& v = bsp.vertices[i];
            vertices_[{v[0], v[1], v[2]}] = static_cast<uint32_t>(i);
        }
        for (size_t i = 1; i < bsp.edges.size(); ++i) edges_[{bsp.edges[i][0], bsp.edges[i][1]}] = static_cast<int>(i);
        // Edge 0 is a placeholder: a reversed edge is written as a negative number, and 0 has no
        // negative. The loop above skips it for the same reason.
        if (bsp.edges.empty()) bsp.edges.push_back({0, 0});
    }

    // The numbers of the faces made from the draft; their edges follow in Finish.
    std::vector<int> Add(const FaceDraft& draft) {
        const auto found = textures_.numbers.find(draft.face->texture);
        if (found == textures_.numbers.end()) throw std::invalid_argument("unknown texture: " + draft.face->texture);
        const Texture& texture = *textures_.textures[found->second];
        const bool sky = IsSky(texture.name);
        const bool liquid = texture.name.starts_with("*");
        // The renderer's limits for the polygons it clips and cuts itself.
        const size_t limit = sky ? 62 : liquid ? 60 : 4096;
        // A face on side 1 looks against the stored plane, so its texture axes must come from the
        // turned normal.
        const Vec3 normal = bsp_.planes.Oriented(draft.plane, draft.side != 0).normal;
        BspTexinfo info{TextureAxes(normal, draft.face->offset_s, draft.face->offset_t), found->second,
                        (sky || (liquid && !texture.lit_liquid)) ? kTexinfoSpecial : 0};
        const int texinfo = TexinfoNumber(info);
        std::vector<int> numbers;
        for (const Winding& piece : SubdivideFace(draft.points, info.vecs, face_size_)) {
            Winding points;
            for (const Vec3& p : piece) {
                // Rounding can bring neighbouring corners together. Repeats are dropped here, and
                // below also where the last point meets the first.
                const Vec3 snapped = Snapped(p);
                if (points.empty() || !(points.back() == snapped)) points.push_back(snapped);
            }
            while (points.size() > 1 && points.back() == points.front()) points.pop_back();
            // A sliver may have shrunk to a line or a point; it gets no face, so a draft can yield
            // fewer numbers than pieces.
            if (points.size() < 3) continue;
            if (points.size() > limit) throw std::invalid_argument("too many points on a face of " + texture.name);
            numbers.push_back(static_cast<int>(bsp_.faces.size()));
            // The edge fields stay 0 until Finish, which pairs face firstface + i with
            // pending_[i]. Faces must therefore be added through here alone between the start of
            // the walk and Finish.
            bsp_.faces.push_back({draft.plane, draft.side, 0, 0, texinfo});
            pending_.push_back(std::move(points));
            limits_.push_back(limit);
        }
        return numbers;
    }

    // Writes the edges of every face added, in order, once their neighbours' corners are on them.
    void Finish(int firstface) {
        AddTJunctionPoints(pending_, limits_);
        for (size_t i = 0; i < pending_.size(); ++i) {
            BspFace& face = bsp_.faces[firstface + i];
            const Winding& points = pending_[i];
            face.firstedge = static_cast<int32_t>(bsp_.surfedges.size());
            face.numedges = static_cast<int32_t>(points.size());
            for (size_t k = 0; k < points.size(); ++k) {
                // The remainder closes the loop: with four points, the last edge runs from point 3
                // to point 0.
                bsp_.surfedges.push_back(Edge(Vertex(points[k]), Vertex(points[(k + 1) % points.size()])));
            }
        }
    }

private:
    int TexinfoNumber(const BspTexinfo& info) {
        for (size_t i = 0; i < bsp_.texinfo.size(); ++i) {
            const BspTexinfo& t = bsp_.texinfo[i];
            if (t.vecs == info.vecs && t.texture == info.texture && t.flags == info.flags) return static_cast<int>(i);
        }
        bsp_.texinfo.push_back(info);
        return static_cast<int>(bsp_.texinfo.size() - 1);
    }

    // Points near a whole number are taken as it; all are kept as the file's floats.
    static Vec3 Snapped(Vec3 p) {
        for (int i = 0; i < 3; ++i) {
            // 63.995 becomes 64, while 63.98 is too far off and is just narrowed to float. After
            // that, the narrowing in Vertex loses nothing.
            const double rounded = std::round(p[i]);
            p[i] = static_cast<float>(std::fabs(p[i] - rounded) < 0.01 ? rounded : p[i]);
        }
        return p;
    }

    uint32_t Vertex(Vec3 p) {
        const VertexKey key{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
        const auto [it, added] = vertices_.try_emplace(key, static_cast<uint32_t>(bsp_.vertices.size()));
        if (added) bsp_.vertices.push_back({key.x, key.y, key.z});
        return it->second;
    }

    int32_t Edge(uint32_t a, uint32_t b) {
        // If a neighbour stored edge 7 from b to a, this face uses it backwards as -7. An edge in
        // the same direction is reused by the lookup below.
        if (const auto it = edges_.find({b, a}); it != edges_.end()) return -it->second;
        const auto [it, added] = edges_.try_emplace({a, b}, static_cast<int>(bsp_.edges.size()));
        if (added) bsp_.edges.push_back({a, b});
        return it->second;
    }

    BspData& bsp_;
    const TextureTable& textures_;
    double face_size_;
    std::map<VertexKey, uint32_t> vertices_;
    std::map<std::pair<uint32_t, uint32_t>, int> edges_;
    std::vector<Winding> pending_;
    std::vector<size_t> limits_;
};

struct DrawTreeWriter {
    BspData& bsp;
    const Tree& tree;
    const Portals& portals;
    const std::vector<std::vector<FaceDraft>>& drafts;
    FaceWriter faces;
    DrawTreeResult result;
    std::vector<std::vector<int>> leaf_faces;  // by tree node

    // Returns the child value of the tree node, and widens `bounds` by what it holds.
    int32_t Emit(int node, Bounds& bounds) {
        const TreeNode& n = tree.nodes[node];
        if (n.IsLeaf()) {
            const Bounds region = LeafBounds(tree, portals, node);
            bounds.Add(region);
            // Solid leaves get no record and share leaf 0, hence child -1, but their region still
            // widens the bounds.
            if (n.contents == Contents::solid) return -1;
            const int number = static_cast<int>(bsp.leaves.size());
            BspLeaf leaf;
            leaf.contents = static_cast<int32_t>(n.contents);
            leaf.bounds = region;
            bsp.leaves.push_back(leaf);
            result.leaf_numbers[node] = number;
            return -1 - number;
        }
        const int number = static_cast<int>(bsp.nodes.size());
        // The slot is taken before the children are emitted, so a parent has a lower number than
        // its children. The record is built apart and stored by index at the end, because the
        // recursion can move the vector's storage.
        bsp.nodes.emplace_back();
        BspNode record;
        record.plane = n.plane;
        // The node's own faces are added before the recursion, so they form one unbroken run from
        // firstface.
        record.firstface = static_cast<int32_t>(bsp.faces.size());
        for (const FaceDraft& draft : drafts[node]) {
            for (int face : faces.Add(draft)) {
                // A draft cut into three pieces lists all three in every leaf it touches.
                for (int leaf : draft.leaves) leaf_faces[leaf].push_back(face);
            }
            record.bounds.Add(draft.points);
        }
        record.numfaces = static_cast<int32_t>(bsp.faces.size()) - record.firstface;
        record.children[0] = Emit(n.children[0], record.bounds);
        record.children[1] = Emit(n.children[1], record.bounds);
        bounds.Add(record.bounds);
        bsp.nodes[number] = record;
        return number;
    }
};

}  // namespace

TextureTable AddTextures(BspData& bsp, const std::vector<Texture>& textures) {
    TextureTable table;
    for (const Texture& texture : textures) {
        if (!table.numbers.try_emplace(texture.name, static_cast<int>(table.textures.size())).second) {
            throw std::invalid_argument("texture given twice: " + texture.name);
        }
        // The table keeps pointers into the caller's vector, which must outlive it and must not be
        // resized meanwhile.
        table.textures.push_back(&texture);
        bsp.textures.push_back(MipLevels(texture));
    }
    return table;
}

DrawTreeResult EmitDrawTree(BspData& bsp, const Tree& tree, const Portals& portals,
                            const std::vector<std::vector<FaceDraft>>& faces, const TextureTable& textures,
                            double face_size) {
    // Leaf 0 must exist before the first real leaf is numbered, as child -1 stands for it in all
    // models.
    if (bsp.leaves.empty()) {
        BspLeaf solid;
        solid.contents = static_cast<int32_t>(Contents::solid);
        bsp.leaves.push_back(solid);
    }
    if (tree.nodes[tree.root].IsLeaf()) throw std::invalid_argument("a model needs at least one brush");
    DrawTreeWriter writer{bsp, tree, portals, faces, FaceWriter(bsp, textures, face_size), {}, {}};
    writer.result.leaf_numbers.assign(tree.nodes.size(), -1);
    writer.leaf_faces.resize(tree.nodes.size());
    writer.result.firstface = static_cast<int>(bsp.faces.size());
    Bounds ignored;
    writer.result.headnode = writer.Emit(tree.root, ignored);
    writer.result.numfaces = static_cast<int>(bsp.faces.size()) - writer.result.firstface;
    writer.faces.Finish(writer.result.firstface);
    // Marksurfaces can be written only now: the walk gathers faces by tree node, and a leaf needs
    // its faces side by side. Nodes and solid leaves hold -1 and are passed over.
    for (size_t node = 0; node < tree.nodes.size(); ++node) {
        const int leaf = writer.result.leaf_numbers[node];
        if (leaf < 0) continue;
        bsp.leaves[leaf].firstmark = static_cast<int32_t>(bsp.marksurfaces.size());
        bsp.leaves[leaf].nummarks = static_cast<int32_t>(writer.leaf_faces[node].size());
        for (int face : writer.leaf_faces[node]) bsp.marksurfaces.push_back(face);
    }
    return writer.result;
}

namespace {

// The contents of a subtree when it is all one, else 0.
int32_t UniformContents(const Tree& tree, int node) {
    const TreeNode& n = tree.nodes[node];
    if (n.IsLeaf()) return static_cast<int32_t>(n.contents);
    const int32_t front = UniformContents(tree, n.children[0]);
    // 0 can stand for mixed because no contents value is 0. A mixed front half settles the answer
    // without a look at the back.
    return front != 0 && front == UniformContents(tree, n.children[1]) ? front : 0;
}

int32_t EmitClipNode(BspData& bsp, const Tree& tree, int node) {
    // A subtree of one contents shrinks to that value: two solid leaves give -2 and no clipnode.
    // Contents are negative, so they cannot be taken for clipnode numbers.
    if (const int32_t uniform = UniformContents(tree, node); uniform != 0) return uniform;
    const TreeNode& n = tree.nodes[node];
    const int32_t number = static_cast<int32_t>(bsp.clipnodes.size());
    // As in the drawing tree, the slot is reserved first and filled by index after the recursion,
    // so the root of a mixed tree gets its first clipnode.
    bsp.clipnodes.emplace_back();
    const int32_t front = EmitClipNode(bsp, tree, n.children[0]);
    const int32_t back = EmitClipNode(bsp, tree, n.children[1]);
    bsp.clipnodes[number] = {n.plane, {front, back}};
    return number;
}

}  // namespace

int EmitClipTree(BspData& bsp, const Tree& tree) {
    return EmitClipNode(bsp, tree, tree.root);
}

}  // namespace kit
