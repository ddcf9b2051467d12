// A running core with the model table over a scratch game directory, and the maps the tests load.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kit/map_builder.h"
#include "models/model.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

struct ModelFixture {
    // `files` are written before the file system starts (packs, say).
    explicit ModelFixture(std::vector<std::string> arguments = {},
                          const std::vector<std::pair<std::string, kit::Bytes>>& files = {});

    // The room with a door: a closed 256 x 256 x 128 room and a door block standing in it as submodel *1.
    static kit::Map RoomWithDoor();
    // Writes the map as ux1/maps/NAME.bsp.
    void WriteMap(const std::string& name, const kit::Bytes& bsp);
    // Loads the model as a new level would: the table cleared for a new map and the level's hunk released.
    model_t* LoadLevel(const char* name);
    // The text of the error that loading gives, or "(loaded)".
    std::string LoadError(const char* name);
    // The same for these bytes handed to `loader` as the file `name` of a new level. The bytes sit in a block of
    // exactly their size, so that the sanitizers see a read past the end.
    std::string LoadBytesError(const char* name, const kit::Bytes& bytes,
                               void (*loader)(model_t* model, const uint8_t* data, int size));

    ScratchDir dir;
    CoreFixture core;
    int levelmark = 0;
};

// The leaf contents of hull `hull` at the point, walking its clipnodes.
int HullContents(const model_t* model, int hull, float x, float y, float z);

// The little-endian words of a map file's header and records, for patching.
int32_t ReadInt32(const kit::Bytes& bytes, size_t offset);
void WriteInt32(kit::Bytes& bytes, size_t offset, int32_t value);
void WriteInt16(kit::Bytes& bytes, size_t offset, int16_t value);
// The file offset and length of lump `lump`.
int32_t LumpOffset(const kit::Bytes& bsp, int lump);
int32_t LumpLength(const kit::Bytes& bsp, int lump);
