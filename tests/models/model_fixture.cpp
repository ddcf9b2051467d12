/*
 * Starts a core over a scratch directory and gives the tests two ways to load a model: by name
 * through the model table, or by handing bytes straight to one loader. Both first clear the table
 * for a new map and drop the hunk to the mark taken at the end of the constructor, so pointers
 * from an earlier level are dead after the next load. Errors thrown by a loader come back as text.
 * The free functions walk a hull and read or patch the words of a map file.
 */
#include "model_fixture.h"

#include "core/cache.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "core/strings.h"
#include "models/model_table.h"

ModelFixture::ModelFixture(std::vector<std::string> arguments,
                           const std::vector<std::pair<std::string, kit::Bytes>>& files) {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
    // These put both game directories in place before the file system starts, so a test can pass
    // "-game mod".
    dir.Write("ux1/default.cfg", "");
    dir.Write("mod/default.cfg", "");
    core.StartFiles(dir.path.string(), std::move(arguments));
    Cvar_RegisterVariable(&developer);
    Mod_Init();
    // Taken after Mod_Init, so that releasing a level keeps what the start-up itself put on the
    // hunk.
    levelmark = Hunk_LowMark();
}

std::string ModelFixture::LoadBytesError(const char* name, const kit::Bytes& bytes,
                                         void (*loader)(model_t* model, const uint8_t* data, int size)) {
    Mod_ClearForNewMap();
    Hunk_FreeToLowMark(levelmark);
    model_t* model = Mod_FindName(name);
    // The record is found by name and can still hold the data of an earlier call, which has to go
    // before the loader runs again.
    if (model->cachelink.data) Cache_Free(&model->cachelink, true);
    // The loader is called without Mod_LoadModel, so the globals that describe the current model
    // are set here.
    currentmodel = model;
    COM_FileBaseName(model->name, currentbasename, sizeof currentbasename);
    const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    try {
        loader(model, exact.data(), static_cast<int>(exact.size()));
    } catch (const HostError& error) {
        return error.what();
    } catch (const SysError& error) {
        return error.what();
    }
    return "(loaded)";
}

kit::Map ModelFixture::RoomWithDoor() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    map.textures.push_back(kit::FlatTexture("door", 16, 16, 12));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    kit::BrushEntity door;
    door.keys = {{"classname", "func_door"}};
    // The door stands on the floor in the middle of the room; the light and the player start at y
    // = 64 are clear of it, as it ends at y = 32.
    door.brushes.push_back(kit::BoxBrush({-8, -32, 0}, {8, 32, 96}, "door"));
    map.brush_entities.push_back(door);
    map.lights.push_back({{0, 64, 64}, 300});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 64 24"}}});
    return map;
}

void ModelFixture::WriteMap(const std::string& name, const kit::Bytes& bsp) {
    dir.Write("ux1/maps/" + name + ".bsp", bsp);
}

model_t* ModelFixture::LoadLevel(const char* name) {
    Mod_ClearForNewMap();
    Hunk_FreeToLowMark(levelmark);
    // With true a missing file is thrown as an error, which LoadError turns into text.
    return Mod_LoadModel(Mod_FindName(name), true);
}

std::string ModelFixture::LoadError(const char* name) {
    try {
        LoadLevel(name);
    } catch (const HostError& error) {
        return error.what();
    } catch (const SysError& error) {
        return error.what();
    }
    return "(loaded)";
}

int HullContents(const model_t* model, int hull, float x, float y, float z) {
    const cliphull_t& h = model->cliphulls[hull];
    int num = h.firstclipnode;
    const vec3_t point = {{x, y, z}};
    // Numbers from 0 up are clipnodes, negative ones are leaf contents and end the walk. A point
    // exactly on a plane (d = 0) takes child 0 here, while Mod_PointInLeaf takes the back child.
    while (num >= 0) {
        const clipnode_t& node = h.clipnodes[num];
        const bspplane_t& plane = h.planes[node.planenum];
        const float d = DotProduct(plane.normal, point) - plane.dist;
        num = node.children[d < 0 ? 1 : 0];
    }
    return num;
}

int32_t ReadInt32(const kit::Bytes& bytes, size_t offset) {
    // The top byte is made unsigned before its shift, as a value from 0x80 up would not fit an int
    // once moved by 24.
    return static_cast<int32_t>(bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
                                static_cast<uint32_t>(bytes.at(offset + 3)) << 24);
}

void WriteInt32(kit::Bytes& bytes, size_t offset, int32_t value) {
    // Shifting the unsigned form gives the two's complement bytes of negative values: -1 is
    // written as four 0xFF.
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void WriteInt16(kit::Bytes& bytes, size_t offset, int16_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

int32_t LumpOffset(const kit::Bytes& bsp, int lump) {
    // The header is a 4-byte version, then 8 bytes per lump, offset first and length second. Lump
    // 8 has its offset at 4 + 64 = 68 and its length at 72.
    return ReadInt32(bsp, 4 + 8 * static_cast<size_t>(lump));
}

int32_t LumpLength(const kit::Bytes& bsp, int lump) {
    return ReadInt32(bsp, 8 + 8 * static_cast<size_t>(lump));
}
