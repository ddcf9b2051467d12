/*
 * Loads a map without visibility of its own beside good and bad .vis files, and looks at visrows
 * and a leaf's compressed_vis to see whether the file was used. Such a file is a run of chunks,
 * each a 32-byte name, a 4-byte length and a body; Chunk() makes one and Body() takes the header
 * off again. The loader looks for the file when the server hooks name this map, so ServeMapA() has
 * to run before the load.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/pack.h"
#include "model_fixture.h"
#include "models/hooks.h"
#include "models/model_table.h"

namespace {

const char* ServerModel() {
    return "maps/yard.bsp";
}
const char* ServerMap() {
    return "yard";
}

// A running server whose map is maps/yard.bsp.
void ServeMapA() {
    model_hooks.ServerModelName = ServerModel;
    model_hooks.ServerMapName = ServerMap;
}

// The room without visibility of its own, and the .vis file made for it.
struct UnvisedMap {
    kit::Bytes bsp, vis;
};

UnvisedMap Unvised() {
    kit::Map map = ModelFixture::RoomWithDoor();
    // The rows come from the same room built with visibility. They fit the second build because
    // both are made from one map that differs in that setting alone.
    const kit::Bytes vis = kit::BuildMap(map, kit::MapVariant::v29, "yard").vis;
    map.visibility = false;
    return {kit::BuildMap(map, kit::MapVariant::v29, "yard").bsp, vis};
}

kit::Bytes Chunk(const std::string& name, const kit::Bytes& body) {
    // The name must fit in these 32 bytes; what it does not fill stays zero.
    kit::Bytes chunk(32, 0);
    std::copy(name.begin(), name.end(), chunk.begin());
    kit::Bytes length(4);
    WriteInt32(length, 0, static_cast<int32_t>(body.size()));
    chunk.insert(chunk.end(), length.begin(), length.end());
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

kit::Bytes Body(const kit::Bytes& vis) {
    // 36 is the 32-byte name and the 4-byte length. The input must be a single chunk, or the
    // headers of later ones would end up in the body.
    return kit::Bytes(vis.begin() + 36, vis.end());
}

}  // namespace

TEST(ExternalVis, TheServersOwnMapTakesItsRowsFromAVisFile) {
    ServeMapA();
    ModelFixture fixture;
    const UnvisedMap map = Unvised();
    // Lump 4 is the map's own visibility. It is empty, so rows found after the load come from the
    // .vis file.
    ASSERT_EQ(LumpLength(map.bsp, 4), 0);
    fixture.WriteMap("yard", map.bsp);
    kit::Bytes file = Chunk("other.bsp", kit::Bytes(40, 7));
    // The upper-case name still has to match yard.bsp, and the chunk before it must be stepped
    // over by its length.
    const kit::Bytes chunk = Chunk("YARD.BSP", Body(map.vis));
    file.insert(file.end(), chunk.begin(), chunk.end());
    fixture.dir.Write("ux1/maps/yard.vis", file);
    const model_t* world = fixture.LoadLevel("maps/yard.bsp");
    ASSERT_NE(world->visrows, nullptr);
    EXPECT_NE(world->leaflist[1].compressed_vis, nullptr);
    // The server's own world keeps no clip bounds; its doors do.
    EXPECT_EQ(world->clipboundsmax, vec3_origin);
    EXPECT_EQ(Mod_FindName("*1")->clipboundsmax[2], 97);
}

TEST(ExternalVis, ABadVisFileLeavesTheMapsOwnLumps) {
    ServeMapA();
    ModelFixture fixture;
    const UnvisedMap map = Unvised();
    fixture.WriteMap("yard", map.bsp);
    const kit::Bytes body = Body(map.vis);
    kit::Bytes novis(4, 0);  // vislen 0
    kit::Bytes shortleaves = body;
    shortleaves.resize(shortleaves.size() - 5);
    kit::Bytes badleaf = body;
    // The body is a length, the rows, another length and 28-byte leaf records. With 60 bytes of
    // rows, leaf 1 would start at 4 + 60 + 4 + 28 = 96.
    WriteInt32(badleaf, 4 + static_cast<size_t>(ReadInt32(body, 0)) + 4 + 28, 0);  // leaf 1 contents 0
    const struct {
        kit::Bytes file;
        const char* message;
    } cases[] = {
        {Chunk("yard.bsp", novis), "External VIS data failed, using standard vis.\n"},
        {Chunk("yard.bsp", shortleaves), "External VIS data failed, using standard vis.\n"},
        {Chunk("yard.bsp", badleaf), "External VIS data failed, using standard vis.\n"},
        {Chunk("b.bsp", body), "yard.bsp not found in maps/yard.vis\n"},
    };
    fixture.core.Run("developer 1\n");
    for (const auto& c : cases) {
        fixture.dir.Write("ux1/maps/yard.vis", c.file);
        const model_t* world = fixture.LoadLevel("maps/yard.bsp");
        EXPECT_NE(fixture.core.Output().find(c.message), std::string::npos) << c.message;
        // Falling back means the map's own lumps, which hold no visibility here, so both pointers
        // stay null.
        EXPECT_EQ(world->visrows, nullptr);
        EXPECT_EQ(world->leaflist[1].compressed_vis, nullptr);
    }
    // A chunk of length 0 ends the search, even before the map's own chunk.
    kit::Bytes stop = Chunk("x.bsp", {});
    const kit::Bytes good = Chunk("yard.bsp", body);
    stop.insert(stop.end(), good.begin(), good.end());
    fixture.dir.Write("ux1/maps/yard.vis", stop);
    EXPECT_EQ(fixture.LoadLevel("maps/yard.bsp")->visrows, nullptr);
}

TEST(ExternalVis, AMapLoadedWithoutAServerNeverReadsOne) {
    ModelFixture fixture;
    const UnvisedMap map = Unvised();
    fixture.WriteMap("yard", map.bsp);
    // A good file in the same place as in the tests above; what is missing is the server.
    fixture.dir.Write("ux1/maps/yard.vis", map.vis);
    EXPECT_EQ(fixture.LoadLevel("maps/yard.bsp")->visrows, nullptr);
}

TEST(ExternalVis, AVisFileInAPackFindsTheMapInALaterChunk) {
    ServeMapA();
    const UnvisedMap map = Unvised();
    // The chunks start at 0, at 36 + 100 = 136 and at 136 + 36 + 7 = 179, counted from the start
    // of the pack entry and not of the pack.
    kit::Bytes file = Chunk("first.bsp", kit::Bytes(100, 1));
    const kit::Bytes second = Chunk("second.bsp", kit::Bytes(7, 2));
    const kit::Bytes mine = Chunk("yard.bsp", Body(map.vis));
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), mine.begin(), mine.end());
    // Another entry first, so that the .vis data does not start at the pack's own start.
    const std::vector<kit::PackEntry> entries = {{"readme.txt", kit::TextBytes("some text")}, {"ux1.vis", file}};
    ModelFixture fixture({}, {{"ux1/pak0.pak", kit::PackFile(entries)}});
    fixture.WriteMap("yard", map.bsp);
    const model_t* world = fixture.LoadLevel("maps/yard.bsp");
    EXPECT_NE(world->visrows, nullptr);
    EXPECT_NE(world->leaflist[1].compressed_vis, nullptr);
}
