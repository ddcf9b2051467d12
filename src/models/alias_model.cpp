/*
 * Reads an alias model file into one cache block and fills in the model's flags, bounds, textures
 * and GPU buffers. The stages share one load record whose reader moves forward through the file,
 * so header, skins, texture coordinates, triangles and frames have to be read in that order. Sizes
 * are checked against the remaining bytes before they are used for reading or allocating. The
 * block grows by appending, with references kept as offsets, and is copied into the cache when it
 * is complete.
 */
#include "models/alias_model.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/cache.h"
#include "core/console.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/strings.h"
#include "models/alias_mesh.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"
#include "models/vertex_normals.h"

namespace {

constexpr int ALIAS_VERSION = 6;
// The sum of what ReadHeader passes over and reads, from the first four bytes to the last four.
constexpr int ALIAS_HEADER_SIZE = 84;
// Eight bytes of bounding box and sixteen of name, in front of each pose's vertices.
constexpr int FRAME_HEADER_SIZE = 24;
constexpr int MAX_SKIN_HEIGHT = 480;
// Palette indexes from here to 255 make UploadSkin produce a second, glowing texture.
constexpr uint8_t FULLBRIGHT_FIRST = 224;

// The block that goes into the cache, built on the heap: the header first, then what it refers to by offset.
struct aliasblock_t {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(sizeof(aliasheader_t), 0);

    // Valid only until the next Append, whose resize may move the bytes; fetch it again after one.
    aliasheader_t* Header() { return reinterpret_cast<aliasheader_t*>(bytes.data()); }
    // Starts the data at the next multiple of 16, so a block of 100 bytes gets it at 112 with
    // zeros in the gap. Empty data still yields an offset, but is not copied, as its pointer may
    // be null.
    int32_t Append(const void* data, size_t size) {
        const size_t offset = (bytes.size() + 15) & ~size_t{15};
        bytes.resize(offset + size, 0);
        if (size) std::memcpy(bytes.data() + offset, data, size);
        return static_cast<int32_t>(offset);
    }
};

// What the file holds is gathered here before it goes into the block, because the mesh builders
// need texture coordinates, triangles and poses as plain arrays.
struct aliasload_t {
    model_t* model;
    ByteReader reader;
    aliasblock_t block;
    std::vector<aliastexcoord_t> texcoords;
    std::vector<aliastriangle_t> triangles;
    std::vector<aliasframe_t> frames;
    std::vector<trivertx_t> poses;  // every pose's vertices, file order
};

// Takes 64 bits so that products such as 16 * numtris do not overflow, and tests for a negative
// size before the cast would make it huge. Callers read straight after it, relying on Mod_Refuse
// not to return.
void Need(aliasload_t& load, int64_t bytes, const char* what) {
    if (bytes < 0 || !load.reader.Has(static_cast<size_t>(bytes))) Mod_Refuse("the file ends in its %s", what);
}

// Replaces the background that touches the top-left pixel with the colours next to it, so that filtering does
// not bleed it into the model's edges.
void Mod_FloodFillSkin(uint8_t* skin, int width, int height) {
    const uint8_t fill = skin[0];
    // The colour for a background pixel that has no usable neighbour; it stays 0 without a palette
    // or a matching entry.
    int filled = 0;
    if (const uint8_t* palette = model_hooks.Palette())
        for (int i = 0; i < 256; ++i)
            if (palette[4 * i] == 255 && palette[4 * i + 1] == 0 && palette[4 * i + 2] == 0 &&
                palette[4 * i + 3] == 0) {
                filled = i;
                break;
            }
    // The flood needs three distinct meanings: 255 marks a queued pixel, `fill` an untouched one.
    // If `fill` were 255 or equal to `filled`, handled pixels would look untouched and be queued
    // again without end.
    if (fill == filled || fill == 255) return;
    constexpr int QUEUE = 4096;
    struct point_t {
        int16_t x, y;
    };
    std::vector<point_t> queue(QUEUE);
    int in = 0, out = 0;
    queue[in++] = {0, 0};
    while (out != in) {
        const int x = queue[out].x, y = queue[out].y;
        out = (out + 1) % QUEUE;
        uint8_t* pos = skin + x + width * y;
        int colour = filled;
        // A background neighbour is marked when it is queued, so it is queued once. Any other
        // colour is taken over, the last direction tested winning, and finished pixels pass theirs
        // on. With filled = 0, the row 7 7 3 becomes 0 3 3: the first pixel sees only background,
        // the second sees 0 and then 3.
        const auto step = [&](int offset, int dx, int dy) {
            uint8_t& neighbour = pos[offset];
            if (neighbour == fill) {
                neighbour = 255;
                queue[in] = {static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)};
                in = (in + 1) % QUEUE;
            } else if (neighbour != 255) {
                colour = neighbour;
            }
        };
        // These four tests keep `pos[offset]` inside the image and stop a step from wrapping into
        // the next row.
        if (x > 0) step(-1, -1, 0);
        if (x < width - 1) step(1, 1, 0);
        if (y > 0) step(-width, 0, -1);
        if (y < height - 1) step(width, 0, 1);
        *pos = static_cast<uint8_t>(colour);
    }
}

struct skinimages_t {
    texmgrtexture_t* skin;
    texmgrtexture_t* fullbright;
};

// `image` is the flood-filled copy, while `offset` is where its pixels began in the file. Without
// fullbright pixels the second texture is null.
skinimages_t UploadSkin(aliasload_t& load, const uint8_t* image, uint32_t offset, const char* name) {
    const aliasheader_t* header = load.block.Header();
    const size_t size = static_cast<size_t>(header->skinwidth) * static_cast<size_t>(header->skinheight);
    uint32_t flags = MODTEX_MIPMAP | MODTEX_PAD;
    if (load.model->modelflags & MF_CUTOUT) flags |= MODTEX_ALPHA;
    bool fullbrights = false;
    for (size_t i = 0; i < size && !fullbrights; ++i) fullbrights = image[i] >= FULLBRIGHT_FIRST;
    const auto upload = [&](const char* texname, uint32_t texflags) {
        return model_hooks.LoadTexture({load.model, texname, header->skinwidth, header->skinheight, false, image,
                                        load.model->name, offset, texflags});
    };
    if (!fullbrights) return {upload(name, flags), nullptr};
    char glow[64];
    COM_Format(glow, sizeof glow, "%s_glow", name);
    // Both textures come from the same pixels and differ only in name and flags.
    return {upload(name, flags | MODTEX_NOBRIGHT), upload(glow, flags | MODTEX_FULLBRIGHT)};
}

void Mod_LoadAliasSkins(aliasload_t& load) {
    aliasheader_t* header = load.block.Header();
    const int numskins = header->numskins;
    // The count indexes the header's skin arrays below, so it is bounded before anything is
    // stored.
    if (numskins < 1 || numskins > MAX_SKINS) Sys_Error("Mod_LoadAliasModel: Invalid # of skins: %d\n", numskins);
    // Both sizes are divisors of the texture coordinates later, so zero has to be refused as well
    // as negative values.
    if (header->skinwidth < 1 || header->skinheight < 1)
        Mod_Refuse("its skins are %d x %d", header->skinwidth, header->skinheight);
    const int64_t size = static_cast<int64_t>(header->skinwidth) * header->skinheight;
    std::vector<uint8_t> image;
    for (int i = 0; i < numskins; ++i) {
        Need(load, 4, "skins");
        const int32_t type = load.reader.I32();
        int32_t count = 1;
        // A nonzero type is a group: a count, then four bytes per image that are passed over, then
        // the images. A single skin has its pixels directly after the type.
        if (type != 0) {
            Need(load, 4, "skins");
            count = load.reader.I32();
            if (count < 1) Mod_Refuse("skin %d is a group of %d images", i, count);
            Need(load, 4 * static_cast<int64_t>(count), "skins");
            load.reader.Take(4 * static_cast<size_t>(count));
        }
        skinimages_t slots[4] = {};
        for (int j = 0; j < count; ++j) {
            Need(load, size, "skins");
            // Taken before the pixels are, because Take moves the position on.
            const uint32_t offset = static_cast<uint32_t>(load.reader.pos);
            const auto pixels = load.reader.Take(static_cast<size_t>(size));
            // The file's bytes are read-only and the flood fill writes, so it works on a copy.
            image.assign(pixels.begin(), pixels.end());
            Mod_FloodFillSkin(image.data(), load.block.Header()->skinwidth, load.block.Header()->skinheight);
            if (j == 0) {
                // Only the first image of a group keeps its texels in the block. The offset is
                // stored in a separate statement because Append may move the header.
                const int32_t texels = load.block.Append(image.data(), image.size());
                load.block.Header()->skintexels[i] = texels;
            }
            char name[64];
            if (type == 0)
                COM_Format(name, sizeof name, "%s:frame%i", load.model->name, i);
            else
                COM_Format(name, sizeof name, "%s:frame%i_%i", load.model->name, i, j);
            // A group of more than four images keeps the last one for each slot.
            slots[j & 3] = UploadSkin(load, image.data(), offset, name);
        }
        // The appends above may have moved the block, which leaves the earlier pointer dangling.
        header = load.block.Header();
        for (int j = 0; j < 4; ++j) {
            const bool repeated = type != 0 && j >= count;
            // A single skin fills the four slots with the same texture. A group of two images a
            // and b gives a, b, a, b.
            header->skintextures[i][j] = type == 0 ? slots[0].skin : repeated ? slots[j - count].skin : slots[j].skin;
            header->fullbrighttextures[i][j] = type == 0  ? slots[0].fullbright
                                               : repeated ? nullptr
                                                          : slots[j].fullbright;
        }
    }
}

void LoadTexcoordsAndTriangles(aliasload_t& load) {
    const aliasheader_t* header = load.block.Header();
    // Three 32-bit values per vertex, checked before the resize, so the allocation is bounded by
    // the bytes that are really there.
    Need(load, 12 * static_cast<int64_t>(header->numverts), "texture coordinates");
    load.texcoords.resize(static_cast<size_t>(header->numverts));
    for (aliastexcoord_t& tc : load.texcoords) {
        tc.onseam = load.reader.I32();
        tc.s = load.reader.I32();
        tc.t = load.reader.I32();
    }
    // Four 32-bit values per triangle: the facing and three vertex numbers.
    Need(load, 16 * static_cast<int64_t>(header->numtris), "triangles");
    load.triangles.resize(static_cast<size_t>(header->numtris));
    for (size_t i = 0; i < load.triangles.size(); ++i) {
        aliastriangle_t& triangle = load.triangles[i];
        triangle.facesfront = load.reader.I32();
        for (int32_t& vertex : triangle.vertex) {
            vertex = load.reader.I32();
            // The mesh builders index texture coordinates and poses with these numbers without
            // testing them again.
            if (vertex < 0 || vertex >= header->numverts)
                Mod_Refuse("triangle %d names vertex %d of %d", static_cast<int>(i), vertex, header->numverts);
        }
    }
}

trivertx_t ReadVertex(ByteReader& reader) {
    trivertx_t v;
    for (uint8_t& c : v.v) c = reader.U8();
    v.normal = reader.U8();
    // The normal is later an index into the table of vertex normals, so a value past its end is
    // replaced by the first entry.
    if (v.normal >= NUMVERTEXNORMALS) v.normal = 0;
    return v;
}

// Appends one pose to the shared list. Poses of a group pass a null name, and theirs is read past.
void ReadPose(aliasload_t& load, char* name) {
    const int numverts = load.block.Header()->numverts;
    // One check covers the whole pose; with 10 vertices it asks for 64 bytes.
    Need(load, FRAME_HEADER_SIZE + 4 * static_cast<int64_t>(numverts), "frames");
    // The list holds whole poses here, so the division gives their number. ReadHeader has ruled
    // out zero vertices.
    if (load.poses.size() / static_cast<size_t>(numverts) >= MAXALIASFRAMES) Sys_Error("posenum >= MAXALIASFRAMES");
    load.reader.Take(8);
    const auto file = load.reader.Take(16);
    if (name) {
        // Fifteen characters at most, so that the terminator fits even when the file's sixteen
        // have none.
        std::memcpy(name, file.data(), 15);
        name[15] = 0;
    }
    for (int i = 0; i < numverts; ++i) load.poses.push_back(ReadVertex(load.reader));
}

void LoadFrames(aliasload_t& load) {
    const int numframes = load.block.Header()->numframes;
    const size_t numverts = static_cast<size_t>(load.block.Header()->numverts);
    // Every frame takes at least its type and a group's count and box, so a count that the rest of the file
    // cannot hold is refused before anything is allocated for it.
    Need(load, static_cast<int64_t>(numframes) * 16, "frames");
    load.frames.assign(static_cast<size_t>(numframes), aliasframe_t{});
    for (int i = 0; i < numframes; ++i) {
        aliasframe_t& frame = load.frames[static_cast<size_t>(i)];
        Need(load, 4, "frames");
        const int32_t type = load.reader.I32();
        // Poses of all frames lie in one list. After a single frame and a group of three, the next
        // frame starts at pose 4.
        frame.firstpose = static_cast<int32_t>(load.poses.size() / numverts);
        if (type == 0) {
            Need(load, 8, "frames");
            const size_t start = load.reader.pos;
            frame.bboxmin = ReadVertex(load.reader);
            frame.bboxmax = ReadVertex(load.reader);
            // The box just read is also the start of the pose's own header, which ReadPose passes
            // over itself, so the reader goes back to it.
            load.reader.Seek(start);
            frame.numposes = 1;
            ReadPose(load, frame.name);
            continue;
        }
        // Covers the group's count and its two box corners of four bytes each.
        Need(load, 12, "frames");
        const int32_t count = load.reader.I32();
        if (count < 1) Mod_Refuse("frame %d is a group of %d poses", i, count);
        frame.bboxmin = ReadVertex(load.reader);
        frame.bboxmax = ReadVertex(load.reader);
        Need(load, 4 * static_cast<int64_t>(count), "frames");
        frame.numposes = count;
        // The group's first interval stands for the whole group; the other count - 1 are passed
        // over.
        frame.interval = load.reader.F32();
        load.reader.Take(4 * static_cast<size_t>(count - 1));
        for (int j = 0; j < count; ++j) ReadPose(load, nullptr);
    }
}

// Computes three boxes over the vertices of all poses: one for the unturned model, one for turning
// about the vertical axis and one for any rotation.
void Mod_CalcAliasBounds(aliasload_t& load) {
    model_t* model = load.model;
    const aliasheader_t* header = load.block.Header();
    // The box starts inside out, so the first vertex sets both of its ends.
    model->boundsmin = {{FLT_MAX, FLT_MAX, FLT_MAX}};
    model->boundsmax = {{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    float yaw2 = 0, radius2 = 0;
    for (const trivertx_t& tv : load.poses) {
        vec3_t v;
        for (int j = 0; j < 3; ++j) {
            // File positions are bytes; scale and origin turn them into model units. With scale
            // 0.5 and origin -10, 40 becomes 10.
            v[j] = tv.v[j] * header->scale[j] + header->scale_origin[j];
            if (v[j] < model->boundsmin[j]) model->boundsmin[j] = v[j];
            if (v[j] > model->boundsmax[j]) model->boundsmax[j] = v[j];
        }
        // Squared distances are compared, so roots are taken only once at the end. A vertex at (3,
        // 4, 12) gives a yaw radius of 5 and a full radius of 13.
        const float xy = v[0] * v[0] + v[1] * v[1];
        if (xy > yaw2) yaw2 = xy;
        const float xyz = xy + v[2] * v[2];
        if (xyz > radius2) radius2 = xyz;
    }
    const float yaw = std::sqrt(yaw2), radius = std::sqrt(radius2);
    model->rotboundsmin = {{-radius, -radius, -radius}};
    model->rotboundsmax = {{radius, radius, radius}};
    // Turning about the vertical axis leaves heights alone, so z keeps its plain bounds.
    model->yawboundsmin = {{-yaw, -yaw, model->boundsmin[2]}};
    model->yawboundsmax = {{yaw, yaw, model->boundsmax[2]}};
}

// Adds both mesh forms and the poses to the block, then replaces the model's GPU buffers. It needs
// `numposes` in the header and the poses complete.
void BuildMeshes(aliasload_t& load) {
    model_t* model = load.model;
    aliasheader_t* header = load.block.Header();
    const int width = header->skinwidth, height = header->skinheight, numverts = header->numverts;
    const int numposes = header->numposes;
    Con_DPrintf2("meshing %s...\n", model->name);
    aliasmesh_t mesh;
    Mesh_BuildTriangleStrips(mesh, load.triangles, load.texcoords, width, height);
    std::vector<trivertx_t> ordered;
    // Repeats the command vertices for each pose, so the commands can be walked with any pose's
    // stretch of mesh.order.size() vertices. With 10 vertices, vertex 3 of pose 2 is read from 23.
    for (int f = 0; f < numposes; ++f)
        for (int32_t v : mesh.order) ordered.push_back(load.poses[static_cast<size_t>(f * numverts + v)]);
    const int32_t commands = load.block.Append(mesh.commands.data(), mesh.commands.size() * 4);
    const int32_t orderedverts = load.block.Append(ordered.data(), ordered.size() * sizeof(trivertx_t));
    const int32_t vertexes = load.block.Append(load.poses.data(), load.poses.size() * sizeof(trivertx_t));
    Mesh_BuildVertexOrder(mesh, load.triangles, load.texcoords, width);
    const int32_t descs = load.block.Append(mesh.descs.data(), mesh.descs.size() * sizeof(aliasmeshdesc_t));
    const int32_t indexes = load.block.Append(mesh.indexes.data(), mesh.indexes.size() * 2);
    // Offsets are gathered in locals first and stored only now, when no further append can move
    // the header.
    header = load.block.Header();
    header->commands = commands;
    header->numorderverts = static_cast<int32_t>(mesh.order.size());
    header->orderedverts = orderedverts;
    header->vertexes = vertexes;
    header->numuniqueverts = static_cast<int32_t>(mesh.descs.size());
    header->meshdescs = descs;
    header->numindexes = static_cast<int32_t>(mesh.indexes.size());
    header->indexes = indexes;

    // Has to come before the upload, which would overwrite the old handles and leave nothing to
    // release them by.
    Mesh_FreeAliasBuffers(model);
    model->indexoffset = 0;
    model->posedataoffset = 0;
    // Must agree with the layout Mesh_AliasBufferBytes writes: eight bytes per distinct vertex and
    // pose before the texture coordinates.
    model->texcoordoffset = header->numuniqueverts * numposes * 8;
    // The header is already complete here, so a dedicated server misses only the GPU buffers.
    if (host_dedicated || mesh.indexes.empty()) return;
    std::vector<uint8_t> vertexbytes, indexbytes;
    Mesh_AliasBufferBytes(mesh, load.poses, numverts, numposes, width, height, vertexbytes, indexbytes);
    model_hooks.UploadAliasBuffers(model, vertexbytes.data(), static_cast<int>(vertexbytes.size()), indexbytes.data(),
                                   static_cast<int>(indexbytes.size()));
}

// Checks the length once for the whole header, then reads the fields in file order. The counts are
// validated here because later stages allocate, divide and loop by them.
void ReadHeader(aliasload_t& load) {
    model_t* model = load.model;
    ByteReader& reader = load.reader;
    if (reader.bytes.size() < ALIAS_HEADER_SIZE) Mod_Refuse("the file ends in its header");
    reader.Seek(4);
    const int32_t version = reader.I32();
    if (version != ALIAS_VERSION)
        Sys_Error("%s has wrong version number (%i should be %i)", model->name, version, ALIAS_VERSION);
    aliasheader_t* header = load.block.Header();
    for (int j = 0; j < 3; ++j) header->scale[j] = reader.F32();
    for (int j = 0; j < 3; ++j) header->scale_origin[j] = reader.F32();
    reader.Take(4);
    for (int j = 0; j < 3; ++j) header->eyeposition[j] = reader.F32();
    header->numskins = reader.I32();
    header->skinwidth = reader.I32();
    header->skinheight = reader.I32();
    header->numverts = reader.I32();
    header->numtris = reader.I32();
    header->numframes = reader.I32();
    model->syncmode = reader.I32();
    model->modelflags = reader.I32();
    reader.Take(4);
    // Only a warning: a taller skin is still loaded.
    if (header->skinheight > MAX_SKIN_HEIGHT)
        Con_DWarning("model %s has a skin taller than %d", model->name, MAX_SKIN_HEIGHT);
    if (header->numverts <= 0) Sys_Error("model %s has no vertices", model->name);
    if (header->numverts > MAXALIASVERTS)
        Sys_Error("model %s has too many vertices (%d; max = %d)", model->name, header->numverts, MAXALIASVERTS);
    if (header->numtris <= 0) Sys_Error("model %s has no triangles", model->name);
    if (header->numtris > MAXALIASTRIS)
        Sys_Error("model %s has too many triangles (%d; max = %d)", model->name, header->numtris, MAXALIASTRIS);
    if (header->numframes < 1) Sys_Error("Mod_LoadAliasModel: Invalid # of frames: %d\n", header->numframes);
    model->framecount = header->numframes;
}

// Compares whole items between commas, with case and spaces counting, so "a.mdl" does not match
// "progs/a.mdl".
bool InNoLerpList(const char* name) {
    // A dedicated server never registers the list, and so has none.
    if (!(r_nolerp_list.flags & CVAR_REGISTERED)) return false;
    const char* list = r_nolerp_list.string;
    while (*list) {
        const char* end = std::strchr(list, ',');
        const size_t length = end ? static_cast<size_t>(end - list) : std::strlen(list);
        char item[64];
        // An item is cut at 63 characters to fit its buffer with the terminator.
        COM_Format(item, sizeof item, "%.*s", static_cast<int>(length < 63 ? length : 63), list);
        if (item[0] && std::strcmp(item, name) == 0) return true;
        // Steps over the item and its comma. After the last item there is no comma, so the pointer
        // lands on the terminator and the loop ends.
        list += length + (end ? 1 : 0);
    }
    return false;
}

}  // namespace

// The skins are read before Mod_ApplyModelFlags masks the flags, so UploadSkin tests MF_CUTOUT on
// the file's own value.
void Mod_LoadAliasModel(model_t* model, const uint8_t* data, int size) {
    aliasload_t load{model, ByteReader(data, static_cast<size_t>(size)), {}, {}, {}, {}, {}};
    ReadHeader(load);
    Mod_LoadAliasSkins(load);
    LoadTexcoordsAndTriangles(load);
    LoadFrames(load);
    const int32_t frames = load.block.Append(load.frames.data(), load.frames.size() * sizeof(aliasframe_t));
    aliasheader_t* header = load.block.Header();  // only after the block has grown
    // BuildMeshes loops over this count, so it is set before the call.
    header->numposes = static_cast<int32_t>(load.poses.size() / static_cast<size_t>(header->numverts));
    header->frames = frames;
    // Set before the flags are applied, because Mod_ApplyModelFlags tests the type.
    model->modeltype = MODEL_ALIAS;
    Mod_ApplyModelFlags(model);
    Mod_CalcAliasBounds(load);
    BuildMeshes(load);
    // The block's size is final only here. Its references are offsets from its start, so a plain
    // byte copy keeps them valid.
    void* cached = Cache_Alloc(&model->cachelink, static_cast<int>(load.block.bytes.size()), currentbasename);
    std::memcpy(cached, load.block.bytes.data(), load.block.bytes.size());
}

// Also accepts a null model, for which it does nothing.
void Mod_ApplyModelFlags(model_t* model) {
    if (!model) return;
    // Keeps the low eight bits and bit 14, so 0x14003 becomes 0x4003. The flags chosen by name are
    // added after the mask, which would otherwise strip those outside it.
    model->modelflags &= 0x40FF;
    if (model->modeltype == MODEL_ALIAS) {
        if (InNoLerpList(model->name)) model->modelflags |= MODEL_NOLERP;
        for (const char* name : {"progs/flame2.mdl", "progs/flame.mdl", "progs/boss.mdl"})
            if (std::strcmp(model->name, name) == 0) model->modelflags |= MODEL_FULLBRIGHT;
    }
    Mod_ApplyEffects(model);
}
