#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "halvern_process.h"
#include "start_map.h"
#include "support/scratch_dir.h"

using testing::HasSubstr;

namespace {

const std::string empty_wad("WAD2\0\0\0\0\x0c\0\0\0", 12);

TEST(ServerStart, ADedicatedServerStartsTheStartMapAndTellsWhichRuns) {
    ScratchDir game;
    game.Write("ux1/gfx.wad", empty_wad);
    WriteStartMap(game);
    const processresult_t run = RunHalvern(game.path, {"-dedicated", "+developer", "1"}, "map\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Server using protocol 999+ (BRU-TVK)\n"));
    EXPECT_THAT(run.out, HasSubstr("SpawnServer: start\n"));
    EXPECT_THAT(run.out, HasSubstr("0 entities inhibited\n"));
    EXPECT_THAT(run.out, HasSubstr("Server spawned.\n"));
    EXPECT_THAT(run.out, HasSubstr("Current map: start\n"));
}

TEST(ServerStart, AMissingMapLeavesTheServerInactive) {
    ScratchDir game;
    game.Write("ux1/gfx.wad", empty_wad);
    WriteStartMap(game);
    const processresult_t run =
        RunHalvern(game.path, {"-dedicated", "-protocol", "15"}, "map nowhere.bsp\nmap\nquit\n");
    EXPECT_EQ(run.exitcode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Server using protocol 15+ (BRU-Basekorva)\n"));
    EXPECT_THAT(run.out, HasSubstr("Couldn't spawn server maps/nowhere.bsp\nServer not active\n"));
}

}  // namespace
