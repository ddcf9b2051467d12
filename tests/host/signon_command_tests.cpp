// The sign-on steps a client sends while it joins a level, and kick and give, on a dedicated server with bots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/cmd.h"
#include "core/protocol.h"
#include "dedicated_host.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "server/clients.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

using testing::HasSubstr;

namespace {

// The counters record how often the server runs ClientConnect and PutClientInServer, so a test can
// tell one entry from two. Setting health to 100 leaves a mark on the player's own entity.
constexpr const char* PROGRAM = R"(
var float connects;
var float placed;
func void SetNewParms() {}
func void ClientConnect() { connects += 1; }
func void PutClientInServer() { placed += 1; self.health = 100; }
func void ClientDisconnect() {}
)";

// Each test gets a freshly started server on map keep1 with two connected bots in slots 0 and 1,
// neither of which has sent a sign-on step yet.
struct SignonCommand : testing::Test, DedicatedHost {
    void SetUp() override {
        kit::Map map;
        map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
        kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
        // The length 12 must be given: the text holds zero bytes, and a string built from the bare
        // literal would end after "WAD2".
        scratch.Write("ux1/gfx.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
        scratch.Write("ux1/maps/keep1.bsp", kit::BuildMap(map, kit::MapVariant::v29, "keep1").bsp);
        scratch.Write("ux1/progs.dat", kit::ProgsFromScript(PROGRAM));
        Start("4");
        Console("map keep1\n");
        // The globals and the connect calls below need the server's VM to be the active one, so
        // this guard stays alive to the end of SetUp.
        ActiveKCVM active(&sv.kcvm);
        sv.kcvm.globals[GLOBAL_DEATHMATCH].f = 0;  // a cooperative game, where players may give and kick
        for (int slot : {0, 1}) {
            svs.clients[slot].connection = nullptr;
            SV_ConnectClient(slot);
            std::snprintf(svs.clients[slot].name, sizeof svs.clients[slot].name, "bot%d", slot);
        }
    }

    // The line as client `slot` sends it.
    std::string FromClient(int slot, const char* line) {
        // A client command acts on current_client and current_player, so both are set before the
        // line runs. Whatever it prints is captured and returned, which lets a test expect "" for
        // a silently ignored step.
        ActiveKCVM active(&sv.kcvm);
        current_client = &svs.clients[slot];
        current_player = current_client->edict;
        testing::internal::CaptureStdout();
        Cmd_ExecuteString(line, CMDSRC_CLIENT);
        current_client = nullptr;
        return testing::internal::GetCapturedStdout();
    }
    // The lookup result is used without a check, so the name must be a global of PROGRAM.
    float GlobalFloat(const char* name) {
        ActiveKCVM active(&sv.kcvm);
        return sv.kcvm.globals[ED_LookupGlobalDef(name)->ofs].f;
    }
};

TEST_F(SignonCommand, SpawnEntersThePlayerOnceAndBeginNeedsIt) {
    svclient_t* client = &svs.clients[0];
    EXPECT_EQ(FromClient(0, "begin"), "");
    EXPECT_EQ(client->spawned, 0);  // begin before spawn is ignored

    FromClient(0, "spawn");
    EXPECT_EQ(GlobalFloat("connects"), 1);
    EXPECT_EQ(GlobalFloat("placed"), 1);
    EXPECT_EQ(ED_Float(client->edict, FIELD_HEALTH), 100);
    // This has to stop the test on failure, because the next lines index the first byte and the
    // last two.
    ASSERT_GT(client->reliable.cursize, 6);
    EXPECT_EQ(client->reliable.data[0], svc_time);
    EXPECT_EQ(client->reliable.data[client->reliable.cursize - 2], svc_signonnum);
    EXPECT_EQ(client->reliable.data[client->reliable.cursize - 1], 3);
    EXPECT_EQ(client->signon_stage, 1);

    // A refused second spawn must neither call ClientConnect again nor append to the reliable
    // message, so the size is kept for comparison.
    const int sent = client->reliable.cursize;
    EXPECT_EQ(FromClient(0, "spawn"), "Spawn not valid -- already spawned\n");
    EXPECT_EQ(GlobalFloat("connects"), 1);
    EXPECT_EQ(client->reliable.cursize, sent);
    FromClient(0, "begin");
    EXPECT_EQ(client->spawned, 1);
    EXPECT_EQ(FromClient(0, "prespawn"), "prespawn not valid -- already spawned\n");
}

TEST_F(SignonCommand, TheSignOnStepsAreNotForTheConsole) {
    EXPECT_EQ(Console("prespawn\n"), "prespawn is not valid from the console\n");
    EXPECT_EQ(Console("spawn\n"), "spawn is not valid from the console\n");
    EXPECT_EQ(Console("begin\n"), "begin is not valid from the console\n");
}

TEST_F(SignonCommand, GiveSetsItemsArmourAndAmmunition) {
    edict_t* player = svs.clients[0].edict;
    // Two other armour bits and an unrelated bit are set first. Giving 120 must swap 0x2000 and
    // 0x8000 for 0x4000 and leave bit 1 alone.
    ED_Float(player, FIELD_ITEMS) = 0x2000 | 0x8000 | 1;
    FromClient(0, "give a 120");
    EXPECT_FLOAT_EQ(ED_Float(player, FIELD_ARMORTYPE), 0.6f);
    EXPECT_EQ(ED_Float(player, FIELD_ARMORVALUE), 120);
    EXPECT_EQ(ED_Float(player, FIELD_ITEMS), 0x4000 | 1);
    FromClient(0, "give 6a");
    EXPECT_EQ(ED_Float(player, FIELD_ITEMS), 0x4000 | 0x10 | 1);
    // With weapon 4 in hand, the nails given next must also show up as the current ammunition.
    ED_Float(player, FIELD_WEAPON) = 4;
    FromClient(0, "give n 40");
    EXPECT_EQ(ED_Float(player, FIELD_AMMO_NAILS), 40);
    EXPECT_EQ(ED_Float(player, FIELD_CURRENTAMMO), 40);
    FromClient(0, "give h 7");
    EXPECT_EQ(ED_Float(player, FIELD_HEALTH), 7);
    {
        // The inner block ends this guard before FromClient activates the VM again.
        ActiveKCVM active(&sv.kcvm);
        sv.kcvm.globals[GLOBAL_DEATHMATCH].f = 1;
    }
    FromClient(0, "give h 99");
    EXPECT_EQ(ED_Float(player, FIELD_HEALTH), 7);  // no cheating in deathmatch
}

TEST_F(SignonCommand, KickDropsTheNamedOrNumberedPlayerButNeverTheKicker) {
    FromClient(0, "kick bot0");
    EXPECT_EQ(svs.clients[0].active, 1);
    // The name matches regardless of case, and the words after it do not stop the match.
    FromClient(0, "kick BOT1 out you go");
    EXPECT_EQ(svs.clients[1].active, 0);

    // Numbers after # count from 1: 9 matches no player here, while 1 below drops slot 0.
    Console("kick # 9 nobody\n");
    EXPECT_EQ(svs.clients[0].active, 1);
    Console("kick # 1 go  away\n");
    EXPECT_EQ(svs.clients[0].active, 0);
}

}  // namespace
