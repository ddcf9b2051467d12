// Turns built trees into the compiled map's records: a drawing tree with its leaves, faces, texinfo, edges and
// vertices, or a clipping tree of contents alone. Each call appends one model's records after those before it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kit/map_faces.h"

namespace kit {

// Texture names to numbers, and the textures' own settings.
struct TextureTable {
    std::map<std::string, int, std::less<>> numbers;
    std::vector<const Texture*> textures;
};

TextureTable AddTextures(BspData& bsp, const std::vector<Texture>& textures);

struct DrawTreeResult {
    int headnode = 0;
    int firstface = 0, numfaces = 0;
    // The leaf number of each tree node, -1 for nodes and solid leaves (which all become leaf 0).
    std::vector<int> leaf_numbers;
};

// Faces are cut where their texture coordinates pass a multiple of `face_size` texels.
DrawTreeResult EmitDrawTree(BspData& bsp, const Tree& tree, const Portals& portals,
                            const std::vector<std::vector<FaceDraft>>& faces, const TextureTable& textures,
                            double face_size);

// The first clipnode of the tree, or its contents when the whole tree is one contents.
int EmitClipTree(BspData& bsp, const Tree& tree);

}  // namespace kit
