/*
 * Builds alias models in memory, loads them through ModelFixture and compares the error text, or
 * the model record and its cached header, with values worked out by hand. Hooks set before a load
 * take the renderer's place: they copy textures and buffers into the vectors below and hand back
 * upload numbers instead of texture pointers. The loading tests start from Quad() and change it.
 * The upload vectors are appended to and not emptied here, so checks on upload numbers need them
 * empty when a test starts. The last three tests load no file and call the flag and mesh functions
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "kit/alias_model.h"
#include "model_fixture.h"
#include "models/alias_mesh.h"
#include "models/alias_model.h"
#include "models/hooks.h"
#include "models/model_table.h"

namespace {

// Upload n, counted from 1, is entry n - 1 of uploads, names and pixels alike, so RecordUpload
// must push to the three of them together.
std::vector<modeltexture_t> uploads;
std::vector<std::string> names;
std::vector<std::vector<uint8_t>> pixels;
std::vector<uint8_t> vertexbuffer, indexbuffer;

// The image's bytes are the loader's until the call returns, so they are copied.
texmgrtexture_t* RecordUpload(const modeltexture_t& image) {
    // The stored record still carries the loader's data pointer, so tests read the image from
    // pixels instead.
    uploads.push_back(image);
    pixels.emplace_back(image.data, image.data + image.width * image.height);
    names.push_back(image.name);
    // The handle is the number of uploads so far: the first is 1, which leaves null free to mean
    // no texture. It must not be dereferenced.
    return reinterpret_cast<texmgrtexture_t*>(uploads.size());
}

void RecordBuffers(model_t* model, const uint8_t* vertexbytes, int vertexsize, const uint8_t* indexbytes,
                   int indexsize) {
    vertexbuffer.assign(vertexbytes, vertexbytes + vertexsize);
    indexbuffer.assign(indexbytes, indexbytes + indexsize);
    model->vertexbuffer = &vertexbuffer;
}

int freed = 0;

void CountFree(model_t*) {
    ++freed;
}

kit::AliasVertex Vertex(uint8_t x, uint8_t y, uint8_t z, uint8_t normal) {
    return {x, y, z, normal};
}

// A square of two front-facing triangles on an 8 x 8 skin, one pose.
kit::AliasModel Quad() {
    kit::AliasModel model;
    model.skins.push_back({{std::vector<uint8_t>(64, 5)}, {}, false});
    // Each entry is the seam flag, then s and t; 0 and 7 are the first and last pixel of the skin.
    model.texcoords = {{0, 0, 0}, {0, 7, 0}, {0, 7, 7}, {0, 0, 7}};
    // The leading 1 marks a front-facing triangle. The two share vertices 0 and 2, which lets the
    // mesher join them in one fan around vertex 0.
    model.triangles = {{1, {0, 1, 2}}, {1, {0, 2, 3}}};
    model.frames.push_back(
        {{{"stand", {Vertex(0, 0, 0, 0), Vertex(10, 0, 0, 4), Vertex(10, 10, 0, 2), Vertex(0, 10, 200, 3)}}},
         {},
         false});
    return model;
}

// The error that loading these bytes as an alias model (progs/m.mdl) gives, or "(loaded)".
std::string LoadBytesError(ModelFixture& fixture, const kit::Bytes& bytes) {
    return fixture.LoadBytesError("progs/m.mdl", bytes, Mod_LoadAliasModel);
}

}  // namespace

TEST(AliasModels, AQuadIsOneFanWithBuffersOf64And12BytesAndReloadsAfterAFlush) {
    model_hooks.UploadAliasBuffers = RecordBuffers;
    ModelFixture fixture;
    fixture.dir.Write("ux1/progs/m.mdl", kit::AliasModelFile(Quad()));
    fixture.core.Run("developer 2\n");
    model_t* model = Mod_LoadModel(Mod_FindName("progs/m.mdl"), true);
    // Ten commands: the fan's count word, an s and a t for each of its 4 vertices, and the closing
    // 0, so 1 + 2 x 4 + 1.
    EXPECT_NE(fixture.core.Output().find("meshing progs/m.mdl...\n  2 tri   4 vert  10 cmd\n"), std::string::npos);
    EXPECT_EQ(model->modeltype, MODEL_ALIAS);
    EXPECT_EQ(model->boundsmax, (vec3_t{{10, 10, 200}}));
    // Positions come first, 8 bytes for each of the 4 vertices of the single pose, so the texture
    // coordinates start at 32. Their two floats a vertex bring the buffer to 64 bytes.
    EXPECT_EQ(model->texcoordoffset, 32);
    ASSERT_EQ(vertexbuffer.size(), 64u);
    EXPECT_EQ(indexbuffer, (std::vector<uint8_t>{0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0}));
    // Vertex 1: position 10 0 0, the "w" byte 1, then normal 4 (straight up) times 127.
    EXPECT_EQ(std::vector<uint8_t>(vertexbuffer.begin() + 8, vertexbuffer.begin() + 16),
              (std::vector<uint8_t>{10, 0, 0, 1, 0, 0, 127, 0}));
    // Its texture coordinates (7 + 0.5) / 8 and 0.5 / 8.
    EXPECT_EQ(std::vector<uint8_t>(vertexbuffer.begin() + 40, vertexbuffer.begin() + 48),
              (std::vector<uint8_t>{0x00, 0x00, 0x70, 0x3F, 0x00, 0x00, 0x80, 0x3D}));

    auto* header = static_cast<aliasheader_t*>(Mod_Extradata(model));
    const int32_t* commands = AliasData<int32_t>(header, header->commands);
    EXPECT_EQ(commands[0], -4);
    EXPECT_EQ(commands[9], 0);
    const std::vector<int32_t> before(commands, commands + 10);
    EXPECT_STREQ(AliasData<aliasframe_t>(header, header->frames)[0].name, "stand");

    Cache_Flush_f();
    EXPECT_EQ(model->cachelink.data, nullptr);
    // The header and commands pointers must be fetched again: the flush dropped the block they
    // point into, and Mod_Extradata loads the model once more into a new one. That is also why the
    // commands were copied into a vector before the flush.
    header = static_cast<aliasheader_t*>(Mod_Extradata(model));
    commands = AliasData<int32_t>(header, header->commands);
    EXPECT_EQ(std::vector<int32_t>(commands, commands + 10), before);
    EXPECT_EQ(header->numuniqueverts, 4);

    // An emptied table frees the GPU buffers and leaves no cache block behind for the record that takes its place.
    model_hooks.FreeAliasBuffers = CountFree;
    Mod_EmptyTable();
    EXPECT_EQ(freed, 1);
    model = Mod_LoadModel(Mod_FindName("progs/m.mdl"), true);
    EXPECT_EQ(model, &mod_table[0]);
    Cache_Flush_f();
    EXPECT_EQ(model->cachelink.data, nullptr);
    EXPECT_NE(Mod_Extradata(model), nullptr);
}

TEST(AliasModels, LimitsAreFatalWithTheirNumbers) {
    ModelFixture fixture;
    // Each case starts from a new Quad() and changes what it tests, so no case sees another's
    // damage.
    const auto with = [](auto change) {
        kit::AliasModel model = Quad();
        change(model);
        return kit::AliasModelFile(model);
    };
    // The limits are tried from both sides: 2001 vertices, 4097 triangles, 33 skins and 257 poses
    // are refused, and 2000, 4096, 32 and 256 load. Vertices count from 0, so 4 is the first bad
    // number in a model of 4.
    const struct {
        kit::Bytes file;
        const char* error;
    } cases[] = {
        {with([](kit::AliasModel& m) { m.version = 5; }), "progs/m.mdl has wrong version number (5 should be 6)"},
        {with([](kit::AliasModel& m) { m.texcoords.resize(2001); }),
         "model progs/m.mdl has too many vertices (2001; max = 2000)"},
        {with([](kit::AliasModel& m) {
             m.triangles.resize(4097, {1, {0, 1, 2}});
         }),
         "model progs/m.mdl has too many triangles (4097; max = 4096)"},
        {with([](kit::AliasModel& m) { m.skins.resize(33, m.skins[0]); }),
         "Mod_LoadAliasModel: Invalid # of skins: 33\n"},
        {with([](kit::AliasModel& m) { m.frames.clear(); }), "Mod_LoadAliasModel: Invalid # of frames: 0\n"},
        {with([](kit::AliasModel& m) { m.frames.resize(257, m.frames[0]); }), "posenum >= MAXALIASFRAMES"},
        {with([](kit::AliasModel& m) { m.skins.resize(32, m.skins[0]); }), "(loaded)"},
        {with([](kit::AliasModel& m) {
             m.texcoords.resize(2000);
             m.triangles.resize(4096, {1, {0, 1, 2}});
             // The pose has to grow with the texture coordinates, as the file has one vertex count
             // for both. The 2001 case can leave it at 4, since the limit is reported before the
             // poses are read.
             m.frames[0].poses[0].vertices.resize(2000);
         }),
         "(loaded)"},
        {with([](kit::AliasModel& m) { m.frames.resize(256, m.frames[0]); }), "(loaded)"},
        {with([](kit::AliasModel& m) { m.triangles[1].vertices[2] = 4; }),
         "Mod_LoadModel: progs/m.mdl is damaged (triangle 1 names vertex 4 of 4)"},
        {with([](kit::AliasModel& m) {
             m.skin_width = 0;
             m.skins[0].images[0].clear();
         }),
         "Mod_LoadModel: progs/m.mdl is damaged (its skins are 0 x 8)"},
        {with([](kit::AliasModel& m) {
             m.skins[0] = {{}, {}, true};
         }),
         "Mod_LoadModel: progs/m.mdl is damaged (skin 0 is a group of 0 images)"},
        {with([](kit::AliasModel& m) {
             m.frames[0] = {{}, {}, true};
         }),
         "Mod_LoadModel: progs/m.mdl is damaged (frame 0 is a group of 0 poses)"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadBytesError(fixture, c.file), c.error);
    // The normal index past the table reads as normal 0.
    kit::AliasModel model = Quad();
    model.frames[0].poses[0].vertices[0].normal = 200;
    EXPECT_EQ(LoadBytesError(fixture, kit::AliasModelFile(model)), "(loaded)");
}

TEST(AliasModels, EveryCutIsRefused) {
    ModelFixture fixture;
    kit::AliasModel model = Quad();
    // A group of skins and a group of frames are added so that cuts also fall inside group counts,
    // intervals and later images.
    model.skins.push_back({{std::vector<uint8_t>(64, 1), std::vector<uint8_t>(64, 2)}, {0.1f, 0.2f}, true});
    model.frames.push_back({model.frames[0].poses, {0.1f}, true});
    const kit::Bytes file = kit::AliasModelFile(model);
    // The whole file has to load first, or the refusals below would prove nothing about the cut.
    ASSERT_EQ(LoadBytesError(fixture, file), "(loaded)");
    for (size_t length = 0; length < file.size(); ++length) {
        const std::string error =
            LoadBytesError(fixture, kit::Bytes(file.begin(), file.begin() + static_cast<long>(length)));
        EXPECT_TRUE(error.starts_with("Mod_LoadModel: progs/m.mdl is damaged (")) << length << ": " << error;
    }
}

TEST(AliasModels, SkinGroupsFillFourSlots) {
    model_hooks.LoadTexture = RecordUpload;
    ModelFixture fixture;
    kit::AliasModel model = Quad();
    model.skins.clear();
    // Each image starts with 255, so that no flood fill changes it.
    const auto image = [](uint8_t colour) {
        std::vector<uint8_t> pixels(64, colour);
        pixels[0] = 255;
        return pixels;
    };
    std::vector<std::vector<uint8_t>> two = {image(230), image(231)};
    model.skins.push_back({two, {0.1f, 0.2f}, true});
    std::vector<std::vector<uint8_t>> six;
    for (uint8_t i = 0; i < 6; ++i) six.push_back(image(static_cast<uint8_t>(10 + i)));
    model.skins.push_back({six, {1, 2, 3, 4, 5, 6}, true});
    ASSERT_EQ(LoadBytesError(fixture, kit::AliasModelFile(model)), "(loaded)");
    // Read straight from the cache link: Mod_Extradata could load the model again, and that would
    // record more uploads.
    const auto* header = static_cast<const aliasheader_t*>(Mod_FindName("progs/m.mdl")->cachelink.data);
    // Group one: images 0 and 1 (each with a glow layer, uploads 1-4), then again without glow layers.
    const auto number = [](texmgrtexture_t* t) { return reinterpret_cast<uintptr_t>(t); };
    EXPECT_EQ(number(header->skintextures[0][0]), 1u);
    EXPECT_EQ(number(header->skintextures[0][1]), 3u);
    // Slots 2 and 3 repeat images 0 and 1 and reuse their textures, so nothing is uploaded for
    // them and the next group starts at upload 5.
    EXPECT_EQ(number(header->skintextures[0][2]), 1u);
    EXPECT_EQ(number(header->skintextures[0][3]), 3u);
    EXPECT_EQ(number(header->fullbrighttextures[0][1]), 4u);
    EXPECT_EQ(header->fullbrighttextures[0][2], nullptr);
    // Group two, uploads 5-16 (every image has the fullbright 255 in its corner): images 4, 5, 2, 3.
    const uintptr_t six_slots[4] = {13, 15, 9, 11};
    // Image i goes to slot i % 4 and a later image replaces an earlier one, so images 4 and 5 take
    // slots 0 and 1. The base layer of image i is upload 5 + 2 x i, as a glow layer follows each:
    // image 4 is upload 13.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(number(header->skintextures[1][j]), six_slots[j]) << j;
    EXPECT_EQ(names[0], "progs/m.mdl:frame0_0");
    EXPECT_EQ(names[1], "progs/m.mdl:frame0_0_glow");
    EXPECT_EQ(uploads[0].flags, MODTEX_MIPMAP | MODTEX_PAD | MODTEX_NOBRIGHT);
    EXPECT_EQ(uploads[1].flags, MODTEX_MIPMAP | MODTEX_PAD | MODTEX_FULLBRIGHT);
    EXPECT_EQ(names[14], "progs/m.mdl:frame1_5");
}

TEST(AliasModels, TheBackgroundAtTheTopLeftIsFloodFilledAndCutoutSkinsAreAlphaTested) {
    model_hooks.LoadTexture = RecordUpload;
    ModelFixture fixture;
    kit::AliasModel model = Quad();
    model.flags = MF_CUTOUT | MF_ROTATE;
    // Background 9 around a 2 x 2 block of 20 in the middle; a second skin starts with 255.
    std::vector<uint8_t> skin(64, 9);
    for (int y = 3; y < 5; ++y)
        for (int x = 3; x < 5; ++x) skin[static_cast<size_t>(y * 8 + x)] = 20;
    std::vector<uint8_t> clear(64, 255);
    clear[1] = 9;
    model.skins = {{{skin}, {}, false}, {{clear}, {}, false}};
    ASSERT_EQ(LoadBytesError(fixture, kit::AliasModelFile(model)), "(loaded)");
    // The second skin's 255s are fullbright, so it has a glow layer too.
    ASSERT_EQ(uploads.size(), 3u);
    // No background is left: it becomes index 0 (there is no palette) away from the block, and the block's colour
    // at some of the pixels next to it; the block stays.
    const std::vector<uint8_t>& filled = pixels[0];
    EXPECT_EQ(std::count(filled.begin(), filled.end(), 9), 0);
    EXPECT_EQ(filled[0], 0);
    EXPECT_EQ(filled[3 * 8 + 3], 20);
    EXPECT_EQ(filled[4 * 8 + 4], 20);
    EXPECT_EQ(filled[2 * 8 + 3], 20);
    EXPECT_EQ(pixels[1][1], 9);
    EXPECT_EQ(uploads[0].flags, MODTEX_MIPMAP | MODTEX_PAD | MODTEX_ALPHA);
    // The first skin has no fullbright pixel and stays one texture. The second is split, so its
    // base carries MODTEX_NOBRIGHT and its glow layer MODTEX_FULLBRIGHT.
    EXPECT_EQ(uploads[1].flags, MODTEX_MIPMAP | MODTEX_PAD | MODTEX_ALPHA | MODTEX_NOBRIGHT);
    EXPECT_EQ(uploads[2].flags, MODTEX_MIPMAP | MODTEX_PAD | MODTEX_ALPHA | MODTEX_FULLBRIGHT);
    EXPECT_EQ(Mod_FindName("progs/m.mdl")->modelflags, MF_CUTOUT | MF_ROTATE);
}

TEST(AliasModels, TheNoLerpListAndTheFlameNamesSetRenderFlags) {
    ModelFixture fixture;
    Cvar_RegisterVariable(&r_nolerp_list);
    // The empty entries before and after the name must not upset the search.
    Cvar_Set("r_nolerp_list", ",,progs/flame.mdl,");
    model_t* model = Mod_FindName("progs/flame.mdl");
    model->modeltype = MODEL_ALIAS;
    model->modelflags = 0x7FFF;
    Mod_ApplyModelFlags(model);
    // Of the old 0x7FFF the low byte and 0x4000 survive and the bits 0x3F00 do not; the two render
    // flags are there because of the list and the name.
    EXPECT_EQ(model->modelflags, 0x40FF | MODEL_NOLERP | MODEL_FULLBRIGHT);
    EXPECT_EQ(model->emiteffectnum, -1);
}

TEST(AliasMeshes, FansComeFirstAndTheSeamSplitsBackFacingVertices) {
    // Seam flag, s and t. Vertex 0 alone lies on the seam.
    const aliastexcoord_t texcoords[] = {{1, 0, 0}, {0, 7, 0}, {0, 7, 7}, {0, 0, 7}, {0, 3, 3}};
    const struct {
        std::vector<aliastriangle_t> triangles;
        std::vector<int32_t> counts;  // the count word of each run
        size_t unique;
    } cases[] = {
        {{{1, {0, 1, 2}}}, {-3}, 3},
        {{{1, {0, 1, 2}}, {1, {0, 2, 3}}}, {-4}, 4},
        // The back-facing triangle on the seam gets vertex 0 again, half a skin to the right.
        {{{1, {0, 1, 2}}, {0, {0, 3, 4}}}, {-3, -3}, 6},
    };
    for (const auto& c : cases) {
        aliasmesh_t mesh;
        Mesh_BuildTriangleStrips(mesh, c.triangles, texcoords, 8, 8);
        std::vector<int32_t> counts;
        // A run is its count word and two words a vertex, so after a fan of 4 at index 0 the next
        // run starts at 9. Counts are negative for fans, and a 0 ends the list.
        for (size_t i = 0; mesh.commands[i] != 0; i += 1 + 2 * static_cast<size_t>(std::abs(mesh.commands[i])))
            counts.push_back(mesh.commands[i]);
        EXPECT_EQ(counts, c.counts);
        Mesh_BuildVertexOrder(mesh, c.triangles, texcoords, 8);
        // The third case names 5 vertices but needs 6 entries, as vertex 0 appears with two values
        // of s: 0, and 0 plus half of the skin's width of 8.
        EXPECT_EQ(mesh.descs.size(), c.unique);
        EXPECT_EQ(mesh.indexes.size(), 3 * c.triangles.size());
    }
    const std::vector<aliastriangle_t> seam = {{1, {0, 1, 2}}, {0, {0, 3, 4}}};
    aliasmesh_t mesh;
    Mesh_BuildVertexOrder(mesh, seam, texcoords, 8);
    EXPECT_EQ(mesh.descs[0].s, 0);
    EXPECT_EQ(mesh.descs[3].vertex, 0);
    EXPECT_EQ(mesh.descs[3].s, 4);
}

TEST(AliasModels, WithoutTheRenderersListNoModelIsKeptFromInterpolation) {
    ModelFixture fixture;
    model_t* model = Mod_FindName("progs/flame.mdl");
    model->modeltype = MODEL_ALIAS;
    // r_nolerp_list is not registered in this test, so the flame's name alone sets a flag.
    Mod_ApplyModelFlags(model);
    EXPECT_EQ(model->modelflags, MODEL_FULLBRIGHT);
}
