/*
 * Reads a sprite file from front to back with a single ByteReader: the header, then for each frame
 * a kind followed by one picture or a timed group of them. The reader's position is shared by the
 * loaders, so they must run in file order and each must consume exactly its own part. Structures
 * go on the hunk and pictures to model_hooks as textures. currentmodel must be the model passed
 * in, because names and textures are tied to it. Damaged input ends the load through Mod_Refuse or
 * Sys_Error, so no partial result is returned.
 */
#include "models/sprite_model.h"

#include "core/byte_reader.h"
#include "core/errors.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/hooks.h"
#include "models/model.h"
#include "models/model_table.h"

namespace {

constexpr int SPRITE_VERSION = 1;
constexpr int SPRITE_HEADER_SIZE = 36;

// Callers hold the count against the bytes left in the file before they allocate.
template <typename T>
T* HunkArray(int64_t count) {
    return static_cast<T*>(Hunk_Alloc(static_cast<int>(count * static_cast<int64_t>(sizeof(T))), currentbasename));
}

// Reads a 16-byte header and the palette pixels behind it. The number serves the texture name and
// the error messages.
spriteframe_t* Mod_LoadSpriteFrame(ByteReader& reader, int number) {
    const int32_t originx = reader.I32();
    const int32_t originy = reader.I32();
    const int32_t width = reader.I32();
    const int32_t height = reader.I32();
    if (reader.bad) Mod_Refuse("frame %d ends early", number);
    if (width < 0 || height < 0) Mod_Refuse("frame %d is %d x %d", number, width, height);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass the size test.
    const int64_t pixelcount = static_cast<int64_t>(width) * height;
    if (!reader.Has(static_cast<size_t>(pixelcount))) Mod_Refuse("frame %d ends early", number);
    // Must be taken before Take moves the reader past the pixels.
    const uint32_t offset = static_cast<uint32_t>(reader.pos);
    const uint8_t* pixels = reader.Take(static_cast<size_t>(pixelcount)).data();
    auto* frame = HunkArray<spriteframe_t>(1);
    frame->width = width;
    frame->height = height;
    // The edges are distances from the sprite's origin: a 16 x 16 picture with origin -8, 8 gets
    // up 8, down -8, left -8 and right 8.
    frame->up = static_cast<float>(originy);
    frame->down = static_cast<float>(static_cast<int64_t>(originy) - height);
    frame->left = static_cast<float>(originx);
    frame->right = static_cast<float>(static_cast<int64_t>(originx) + width);
    frame->smax = 1.0f;
    frame->tmax = 1.0f;
    char name[64];
    COM_Format(name, sizeof name, "%s:frame%i", currentmodel->name, number);
    frame->texture = model_hooks.LoadTexture({currentmodel, name, width, height, false, pixels, currentmodel->name,
                                              offset, MODTEX_PAD | MODTEX_ALPHA | MODTEX_NOPICMIP});
    return frame;
}

spritegroup_t* LoadSpriteGroup(ByteReader& reader, int frame) {
    const int32_t count = reader.I32();
    if (reader.bad) Mod_Refuse("frame %d ends early", frame);
    if (count < 1) Mod_Refuse("frame group %d has %d pictures", frame, count);
    if (!reader.Has(static_cast<size_t>(count) * 4)) Mod_Refuse("frame %d ends early", frame);
    auto* group = HunkArray<spritegroup_t>(1);
    group->numframes = count;
    group->intervals = HunkArray<float>(count);
    group->frames = HunkArray<spriteframe_t*>(count);
    for (int j = 0; j < count; ++j) {
        group->intervals[j] = reader.F32();
        // Written as a negated comparison so that NaN is refused too.
        if (!(group->intervals[j] > 0)) Sys_Error("Mod_LoadSpriteGroup: interval<=0");
    }
    // The pictures follow the whole list of intervals, hence the second loop. Picture 3 of frame 2
    // is numbered 203.
    for (int j = 0; j < count; ++j) group->frames[j] = Mod_LoadSpriteFrame(reader, frame * 100 + j);
    return group;
}

}  // namespace

void Mod_LoadSpriteModel(model_t* model, const uint8_t* data, int size) {
    ByteReader reader(data, static_cast<size_t>(size));
    if (size < SPRITE_HEADER_SIZE) Mod_Refuse("%d bytes is too short for a sprite header", size);
    reader.Seek(4);
    const int32_t version = reader.I32();
    if (version != SPRITE_VERSION)
        Sys_Error("%s has wrong version number (%i should be %i)", model->name, version, SPRITE_VERSION);
    const int32_t type = reader.I32();
    reader.Take(4);
    const int32_t maxwidth = reader.I32();
    const int32_t maxheight = reader.I32();
    const int32_t numframes = reader.I32();
    const float beamlength = reader.F32();
    const int32_t synctype = reader.I32();
    // Checked before anything is allocated for the frames.
    if (numframes < 1) Sys_Error("Mod_LoadSpriteModel: Invalid # of frames: %d\n", numframes);
    // Each frame needs at least its 4-byte kind, so the file's size limits the count: with 100
    // bytes left, 25 frames pass and 26 are refused.
    if (!reader.Has(static_cast<size_t>(numframes) * 4)) Mod_Refuse("%d frames do not fit the file", numframes);
    auto* sprite = HunkArray<spritemodel_t>(1);
    sprite->frames = HunkArray<spriteframedesc_t>(numframes);
    model->cachelink.data = sprite;
    sprite->type = type;
    sprite->maxwidth = maxwidth;
    sprite->maxheight = maxheight;
    sprite->beamlength = beamlength;
    sprite->numframes = numframes;
    model->syncmode = synctype;
    // Halved as integers, so a width of 33 gives 16. The same half width serves x and y, because
    // the picture can turn about the vertical axis.
    const float w = static_cast<float>(maxwidth / 2), h = static_cast<float>(maxheight / 2);
    model->boundsmin = {{-w, -w, -h}};
    model->boundsmax = {{w, w, h}};
    model->framecount = numframes;
    for (int i = 0; i < numframes; ++i) {
        spriteframedesc_t& desc = sprite->frames[i];
        // The kind decides which of the two pointers is filled; readers must test it before using
        // either.
        desc.kind = reader.I32();
        if (reader.bad) Mod_Refuse("frame %d ends early", i);
        if (desc.kind == 0)
            desc.frame = Mod_LoadSpriteFrame(reader, i);
        else
            desc.group = LoadSpriteGroup(reader, i);
    }
    model->modeltype = MODEL_SPRITE;
}
