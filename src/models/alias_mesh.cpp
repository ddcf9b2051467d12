/*
 * Turns the triangles of an alias model into two drawable forms and packs the second into bytes
 * for the GPU. The strip builder takes the first unused triangle, measures fans and strips from
 * each of its corners and keeps the longest, sharing its marks and edge index through one search
 * record. The vertex order builder numbers distinct combinations of vertex and texture position,
 * and the byte packer then expands the poses by that numbering, so it has to run after it. Vertex
 * numbers are used as indexes without a check and must be in range on entry.
 */
#include "models/alias_mesh.h"

#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "core/console.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/vertex_normals.h"

namespace {

// A run stops at a triangle with either nonzero mark. TRI_CHOSEN is permanent, while TRI_MEASURED
// lasts only while one candidate run is being measured.
enum : uint8_t { TRI_FREE = 0, TRI_CHOSEN = 1, TRI_MEASURED = 2 };

// Every directed edge (a, b) of the triangles, with the triangles and corners k where vertex[k] = a and
// vertex[k + 1] = b, in triangle order: the next triangle of a run is found without rescanning them all.
using edgekey_t = uint64_t;

// The key is directed: (1, 2) and (2, 1) differ. The cast of b to 32 unsigned bits keeps a
// negative value from spilling into the half that holds a.
edgekey_t EdgeKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// `verts` and `tris` are overwritten by each RunLength call, so a caller that wants to keep a run
// copies them first. `verts` holds two entries more than `tris`.
struct stripsearch_t {
    std::span<const aliastriangle_t> triangles;
    std::vector<uint8_t> used;
    std::unordered_map<edgekey_t, std::vector<int32_t>> edges;  // triangle * 3 + corner
    std::vector<int32_t> verts;
    std::vector<int32_t> tris;
};

// Triangle 5 at corner 2 is stored as 17, from which 17 / 3 and 17 % 3 give both numbers back.
void IndexEdges(stripsearch_t& search) {
    for (size_t j = 0; j < search.triangles.size(); ++j) {
        const aliastriangle_t& t = search.triangles[j];
        for (int k = 0; k < 3; ++k)
            search.edges[EdgeKey(t.vertex[k], t.vertex[(k + 1) % 3])].push_back(static_cast<int32_t>(j * 3 + k));
    }
}

// The first triangle after `start` facing like it that holds the edge m1 -> m2, as triangle * 3 + corner; -1
// when there is none.
int32_t NextOnEdge(const stripsearch_t& search, int start, int32_t facesfront, int32_t m1, int32_t m2) {
    const auto found = search.edges.find(EdgeKey(m1, m2));
    if (found == search.edges.end()) return -1;
    for (int32_t entry : found->second) {
        const int j = entry / 3;
        // Triangles before `start` already belong to a chosen run. A later one that is in use is
        // still returned, and RunLength then ends the run instead of looking for another on the
        // same edge.
        if (j <= start || search.triangles[static_cast<size_t>(j)].facesfront != facesfront) continue;
        return entry;
    }
    return -1;
}

// The length of the strip or fan that starts with this triangle at this corner; the run is left in `verts`
// and `tris`. A strip alternates the edge it grows from; a fan keeps its first vertex.
int RunLength(stripsearch_t& search, int start, int corner, bool fan) {
    const aliastriangle_t& first = search.triangles[static_cast<size_t>(start)];
    search.used[static_cast<size_t>(start)] = TRI_MEASURED;
    search.verts = {first.vertex[corner % 3], first.vertex[(corner + 1) % 3], first.vertex[(corner + 2) % 3]};
    search.tris = {start};
    int length = 1;
    // A neighbour runs along the shared edge in the opposite direction. For vertices 0, 1, 2 at
    // corner 0 a strip looks for 2 -> 1 and a fan for 0 -> 2.
    int32_t m1 = fan ? first.vertex[corner % 3] : first.vertex[(corner + 2) % 3];
    int32_t m2 = fan ? first.vertex[(corner + 2) % 3] : first.vertex[(corner + 1) % 3];
    for (;;) {
        const int32_t entry = NextOnEdge(search, start, first.facesfront, m1, m2);
        if (entry < 0) break;
        const int j = entry / 3, k = entry % 3;
        if (search.used[static_cast<size_t>(j)]) break;
        const int32_t next = search.triangles[static_cast<size_t>(j)].vertex[(k + 2) % 3];
        // `length` is still the count before this triangle. After strip 0, 1, 2 a new vertex 3
        // meets length 1, so the next edge sought is 2 -> 3; at length 2 the other end moves.
        if (fan || (length & 1))
            m2 = next;
        else
            m1 = next;
        search.verts.push_back(next);
        search.tris.push_back(j);
        ++length;
        search.used[static_cast<size_t>(j)] = TRI_MEASURED;
    }
    // Only the run's own triangles were marked; the start stays marked while its runs are measured.
    for (size_t i = 1; i < search.tris.size(); ++i) search.used[static_cast<size_t>(search.tris[i])] = TRI_FREE;
    return length;
}

uint32_t FloatWord(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// Writes the low byte first whatever the host's byte order: 1.0f, 0x3F800000, becomes 00 00 80 3F.
void PutFloat(std::vector<uint8_t>& bytes, size_t offset, float value) {
    const uint32_t word = FloatWord(value);
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

void Mesh_BuildTriangleStrips(aliasmesh_t& mesh, std::span<const aliastriangle_t> triangles,
                              std::span<const aliastexcoord_t> texcoords, int skinwidth, int skinheight) {
    stripsearch_t search{triangles, std::vector<uint8_t>(triangles.size(), TRI_FREE), {}, {}, {}};
    IndexEdges(search);
    mesh.commands.clear();
    mesh.order.clear();
    for (int i = 0; i < static_cast<int>(triangles.size()); ++i) {
        if (search.used[static_cast<size_t>(i)]) continue;
        int bestlength = 0;
        bool bestfan = true;
        std::vector<int32_t> bestverts, besttris;
        for (bool fan : {true, false})
            for (int corner = 0; corner < 3; ++corner) {
                const int length = RunLength(search, i, corner, fan);
                // Only a strictly longer run replaces the best, so on a tie the fan and the lower
                // corner win. A triangle without neighbours becomes a fan with the command -3.
                if (length > bestlength) {
                    bestlength = length;
                    bestfan = fan;
                    bestverts = search.verts;
                    besttris = search.tris;
                }
            }
        for (int32_t t : besttris) search.used[static_cast<size_t>(t)] = TRI_CHOSEN;
        // A run of n triangles has n + 2 vertices: four triangles give 6 as a strip and -6 as a
        // fan.
        mesh.commands.push_back(bestfan ? -(bestlength + 2) : bestlength + 2);
        // NextOnEdge accepts only triangles with the same facing, so the first one speaks for the
        // whole run.
        const bool backfacing = triangles[static_cast<size_t>(besttris[0])].facesfront == 0;
        for (int32_t k : bestverts) {
            mesh.order.push_back(k);
            const aliastexcoord_t& tc = texcoords[static_cast<size_t>(k)];
            double s = tc.s, t = tc.t;
            // Seam vertices of back faces take their texels half a skin further right; in a skin
            // 64 wide, s = 10 becomes 42.
            if (backfacing && tc.onseam) s += skinwidth / 2;
            // The float's bits are stored in the integer list, not its rounded value. Adding 0.5
            // aims at the texel's centre: s = 0 in a width of 64 gives 0.0078125.
            mesh.commands.push_back(static_cast<int32_t>(FloatWord(static_cast<float>((s + 0.5) / skinwidth))));
            mesh.commands.push_back(static_cast<int32_t>(FloatWord(static_cast<float>((t + 0.5) / skinheight))));
        }
    }
    mesh.commands.push_back(0);
    Con_DPrintf2("%3i tri %3i vert %3i cmd\n", static_cast<int>(triangles.size()), static_cast<int>(mesh.order.size()),
                 static_cast<int>(mesh.commands.size()));
}

void Mesh_BuildVertexOrder(aliasmesh_t& mesh, std::span<const aliastriangle_t> triangles,
                           std::span<const aliastexcoord_t> texcoords, int skinwidth) {
    mesh.descs.clear();
    mesh.indexes.clear();
    // Each distinct (vertex, s, t) keeps the number it got first.
    std::map<std::tuple<uint16_t, int, int>, uint16_t> known;
    for (const aliastriangle_t& triangle : triangles)
        for (int32_t corner : triangle.vertex) {
            const uint16_t vertex = static_cast<uint16_t>(corner);
            const aliastexcoord_t& tc = texcoords[vertex];
            int s = tc.s;
            const int t = tc.t;
            if (!triangle.facesfront && tc.onseam) s += skinwidth / 2;
            // The number offered is the size of `descs` before the push, so a new entry must be
            // pushed at once to sit at that position. For a known combination emplace changes
            // nothing and returns the older number.
            const auto [entry, added] =
                known.emplace(std::tuple{vertex, s, t}, static_cast<uint16_t>(mesh.descs.size()));
            if (added) mesh.descs.push_back({static_cast<float>(s), static_cast<float>(t), vertex});
            mesh.indexes.push_back(entry->second);
        }
}

void Mesh_AliasBufferBytes(const aliasmesh_t& mesh, std::span<const trivertx_t> poses, int numverts, int numposes,
                           int skinwidth, int skinheight, std::vector<uint8_t>& vertexbytes,
                           std::vector<uint8_t>& indexbytes) {
    const auto& normals = Mod_VertexNormals();
    const size_t unique = mesh.descs.size();
    // Eight bytes per vertex and pose: 10 distinct vertices in 3 poses put the texture coordinates
    // at 240 and end the buffer at 320.
    const size_t texcoordoffset = unique * static_cast<size_t>(numposes) * 8;
    vertexbytes.assign(texcoordoffset + unique * 8, 0);
    for (int f = 0; f < numposes; ++f)
        for (size_t v = 0; v < unique; ++v) {
            // The source is stepped by the file's vertex count and the output by the distinct
            // count, which differ when a vertex is split or unused.
            const trivertx_t& tv = poses[static_cast<size_t>(f) * static_cast<size_t>(numverts) + mesh.descs[v].vertex];
            uint8_t* out = &vertexbytes[(static_cast<size_t>(f) * unique + v) * 8];
            out[0] = tv.v[0];
            out[1] = tv.v[1];
            out[2] = tv.v[2];
            out[3] = 1;
            // Normals become signed bytes, truncated toward zero: -0.5 gives -63, stored as 193.
            for (int c = 0; c < 3; ++c)
                out[4 + c] = static_cast<uint8_t>(static_cast<int8_t>(static_cast<int>(normals[tv.normal][c] * 127)));
            out[7] = 0;
        }
    for (size_t v = 0; v < unique; ++v) {
        PutFloat(vertexbytes, texcoordoffset + v * 8, (mesh.descs[v].s + 0.5f) / static_cast<float>(skinwidth));
        PutFloat(vertexbytes, texcoordoffset + v * 8 + 4, (mesh.descs[v].t + 0.5f) / static_cast<float>(skinheight));
    }
    indexbytes.resize(mesh.indexes.size() * 2);
    for (size_t i = 0; i < mesh.indexes.size(); ++i) {
        indexbytes[2 * i] = static_cast<uint8_t>(mesh.indexes[i]);
        indexbytes[2 * i + 1] = static_cast<uint8_t>(mesh.indexes[i] >> 8);
    }
}

// The hook reads the handles from the model, so they are cleared only afterwards. Once cleared, a
// second call returns at the first test.
void Mesh_FreeAliasBuffers(model_t* model) {
    if (!model->vertexbuffer) return;
    model_hooks.FreeAliasBuffers(model);
    model->vertexbuffer = model->vertexheap = model->vertexheapblock = nullptr;
    model->indexbuffer = model->indexheap = model->indexheapblock = nullptr;
}
