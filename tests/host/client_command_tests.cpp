// The commands a client sends: the sign-on steps while it joins a level, kick and give, and the player's own
// name, chat, colour, suicide and pause, on a dedicated server with two bots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/cmd.h"
#include "core/protocol.h"
#include "dedicated_host.h"
#include "server/clients.h"
#include "server/player_commands.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

using testing::HasSubstr;

namespace {

// The script counts its own calls in globals, which the tests read back by name to see whether a
// command reached the program. PutClientInServer also sets a health of 100, so the spawn test can
// tell that it ran with the right player as self.
constexpr const char* PROGRAM = R"(
var float connects;
var float placed;
func void SetNewParms() {}
func void ClientConnect() { connects += 1; }
func void PutClientInServer() { placed += 1; self.health = 100; }
func void ClientDisconnect() {}
var float kills;
func void ClientKill() { kills += 1; }
)";

// Fixture with a running map and two of the four slots taken by bots that are connected but not
// yet spawned. A test acts as one of them through FromClient and then looks at three places: what
// the server printed, the slot's own reliable message, and the reliable data shared by all
// clients.
struct SignonCommand : testing::Test, DedicatedHost {
    void SetUp() override {
        WriteGame(StoneRoom(), PROGRAM);
        Start("4");
        Console("map keep1\n");
        // Connecting a client works on the current script machine, so the server's is made current
        // for the rest of SetUp. The map must be loaded first, as that fills sv.kcvm.
        ActiveKCVM active(&sv.kcvm);
        sv.kcvm.globals[GLOBAL_DEATHMATCH].f = 0;  // a cooperative game, where players may give and kick
        for (int slot : {0, 1}) {
            // A slot without a connection is a bot: what it is sent stays in its reliable buffer,
            // where the tests can read it.
            svs.clients[slot].connection = nullptr;
            SV_ConnectClient(slot);
            // The kick, chat and rename tests rely on these names.
            std::snprintf(svs.clients[slot].name, sizeof svs.clients[slot].name, "bot%d", slot);
        }
    }

    // The line as client `slot` sends it.
    std::string FromClient(int slot, const char* line) {
        // The command handlers learn who sent the line from current_client and current_player, so
        // both are set before it runs. The result is what the server printed on its own console;
        // an answer to the player lands in the slot's reliable message instead. current_client is
        // cleared afterwards so that later console lines have no sender.
        ActiveKCVM active(&sv.kcvm);
        current_client = &svs.clients[slot];
        current_player = current_client->edict;
        testing::internal::CaptureStdout();
        Cmd_ExecuteString(line, CMDSRC_CLIENT);
        current_client = nullptr;
        return testing::internal::GetCapturedStdout();
    }
    // The text of the reliable message of `slot` since `from`.
    std::string Reliable(int slot, int from = 0) {
        // Built from pointer and length because messages hold zero bytes, at which a plain C
        // string would end.
        const sizebuf_t& m = svs.clients[slot].reliable;
        return std::string(reinterpret_cast<const char*>(m.data) + from, static_cast<size_t>(m.cursize - from));
    }
    std::string Shared() {
        return std::string(reinterpret_cast<const char*>(sv.shared_reliable.data),
                           static_cast<size_t>(sv.shared_reliable.cursize));
    }
    // Marks both players as in the game without running spawn and begin, and empties their
    // messages. Tests also call it between steps, so that the next check sees new text alone.
    void SpawnBoth() {
        for (int slot : {0, 1}) {
            svs.clients[slot].spawned = 1;
            SZ_Clear(&svs.clients[slot].reliable);
        }
    }
    // The name must be one that PROGRAM declares, since the definition found is used directly. The
    // lookup searches the current machine, hence the scope.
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
    EXPECT_EQ(GlobalFloat("connects"), 0);  // and spawn before the sign-on data

    client->signon_sent = 2;  // as the sign-on data sets it
    FromClient(0, "spawn");
    EXPECT_EQ(GlobalFloat("connects"), 1);
    EXPECT_EQ(GlobalFloat("placed"), 1);
    EXPECT_EQ(ED_Float(client->edict, FIELD_HEALTH), 100);
    // The size is asserted before the checks below index the first byte and the last two.
    ASSERT_GT(client->reliable.cursize, 6);
    EXPECT_EQ(client->reliable.data[0], svc_time);
    EXPECT_EQ(client->reliable.data[client->reliable.cursize - 2], svc_signonnum);
    EXPECT_EQ(client->reliable.data[client->reliable.cursize - 1], 3);
    EXPECT_EQ(client->signon_stage, 1);

    // The repeated spawn comes before begin and must already be refused: the counter stays at 1
    // and the message does not grow, so the program does not enter the player twice.
    const int sent = client->reliable.cursize;
    EXPECT_EQ(FromClient(0, "spawn"), "Spawn not valid -- already spawned\n");
    EXPECT_EQ(GlobalFloat("connects"), 1);
    EXPECT_EQ(client->reliable.cursize, sent);
    FromClient(0, "begin");
    EXPECT_EQ(client->spawned, 1);
    EXPECT_EQ(FromClient(0, "prespawn"), "prespawn not valid -- already spawned\n");
}

TEST_F(SignonCommand, TheSignOnStepsAreNotForTheConsole) {
    // Console runs the same words through the command buffer, not as a client's command, and there
    // each step must refuse.
    EXPECT_EQ(Console("prespawn\n"), "prespawn is not valid from the console\n");
    EXPECT_EQ(Console("spawn\n"), "spawn is not valid from the console\n");
    EXPECT_EQ(Console("begin\n"), "begin is not valid from the console\n");
}

TEST_F(SignonCommand, GiveSetsItemsArmourAndAmmunition) {
    edict_t* player = svs.clients[0].edict;
    // Armour replaces the armour bits already held and leaves the other items alone: 0x2000 |
    // 0x8000 | 1 becomes 0x4000 | 1.
    ED_Float(player, FIELD_ITEMS) = 0x2000 | 0x8000 | 1;
    FromClient(0, "give a 120");
    EXPECT_FLOAT_EQ(ED_Float(player, FIELD_ARMORTYPE), 0.6f);
    EXPECT_EQ(ED_Float(player, FIELD_ARMORVALUE), 120);
    EXPECT_EQ(ED_Float(player, FIELD_ITEMS), 0x4000 | 1);
    FromClient(0, "give 6a");
    EXPECT_EQ(ED_Float(player, FIELD_ITEMS), 0x4000 | 0x10 | 1);
    // With this weapon in hand the nails given must also appear as the current ammunition, so both
    // fields read 40.
    ED_Float(player, FIELD_WEAPON) = 4;
    FromClient(0, "give n 40");
    EXPECT_EQ(ED_Float(player, FIELD_AMMO_NAILS), 40);
    EXPECT_EQ(ED_Float(player, FIELD_CURRENTAMMO), 40);
    FromClient(0, "give h 7");
    EXPECT_EQ(ED_Float(player, FIELD_HEALTH), 7);
    {
        // The block ends this hold on the machine before FromClient takes its own.
        ActiveKCVM active(&sv.kcvm);
        sv.kcvm.globals[GLOBAL_DEATHMATCH].f = 1;
    }
    FromClient(0, "give h 99");
    EXPECT_EQ(ED_Float(player, FIELD_HEALTH), 7);  // no cheating in deathmatch
}

TEST_F(SignonCommand, KickDropsTheNamedOrNumberedPlayerButNeverTheKicker) {
    FromClient(0, "kick bot0");
    EXPECT_EQ(svs.clients[0].active, 1);
    // Names match without regard to case, and the words after the name are the reason given.
    FromClient(0, "kick BOT1 out you go");
    EXPECT_EQ(svs.clients[1].active, 0);

    // Numbers that fit no slot drop nobody; the server has four.
    Console("kick # 9 nobody\n");
    EXPECT_EQ(svs.clients[0].active, 1);
    // Numbers count from 1, so "# 1" is slot 0. The console may drop this player, who could not
    // kick himself above.
    Console("kick # 1 go  away\n");
    EXPECT_EQ(svs.clients[0].active, 0);
}

TEST_F(SignonCommand, RenamesAndColoursReachEveryClientOncePerTick) {
    // The 20 letters are cut to 15.
    EXPECT_EQ(FromClient(0, "name abcdefghijklmnopqrst"), "bot0 renamed to abcdefghijklmno\n");
    EXPECT_STREQ(svs.clients[0].name, "abcdefghijklmno");
    FromClient(0, "name second");
    // The first colour is held to 13, and 20 keeps its low four bits, which gives 4. The byte is
    // 13 * 16 + 4 = 212, or 0xd4, and the team is the second colour plus one, 5.
    FromClient(0, "color 15 20");
    EXPECT_EQ(svs.clients[0].colors, 13 * 16 + 4);
    EXPECT_EQ(ED_Float(svs.clients[0].edict, FIELD_TEAM), 5);
    SZ_Clear(&sv.shared_reliable);
    SV_WritePendingPlayerUpdates();
    // Twelve bytes: the name message with slot 0, "second" and its end, then the colour message
    // with slot 0 and 0xd4. The length is passed because of the zeros inside.
    EXPECT_EQ(Shared(), std::string("\x0d\x00second\0\x11\x00\xd4", 12));  // the last name only
    // Writing clears the pending marks, so a second call adds nothing and the size stays 12.
    SV_WritePendingPlayerUpdates();
    EXPECT_EQ(Shared().size(), 12u);

    // Leaving this placeholder name for a real one is not announced as a rename.
    std::snprintf(svs.clients[1].name, sizeof svs.clients[1].name, "unconnected");
    EXPECT_EQ(FromClient(1, "name fresh"), "");
    // A single value serves for both colours: 3 * 16 + 3 = 51.
    FromClient(1, "color 3");
    EXPECT_EQ(svs.clients[1].colors, 3 * 16 + 3);
}

TEST_F(SignonCommand, ChatReachesSpawnedPlayersWithoutItsQuotes) {
    SpawnBoth();
    FromClient(0, "say \"hello there\"");
    // The literal is split because the b of "bot0" is a hex digit and would be taken into the
    // escape before it. The length is 2 leading bytes, 17 of text, the newline and the final zero.
    EXPECT_EQ(Reliable(1), std::string("\x08\x01"
                                       "bot0: hello there\n\0",
                                       21));
    EXPECT_EQ(Reliable(0), Reliable(1));  // the sender hears it too

    SpawnBoth();
    FromClient(0, ("say " + std::string(300, 'x')).c_str());
    const std::string line = Reliable(1);
    ASSERT_EQ(line.size(), 1 + 255 + 1u);  // svc_print, the cut line, its end
    // The newline must survive the cut, or the next print would run on in the same line.
    EXPECT_EQ(line[line.size() - 2], '\n');

    SpawnBoth();
    FromClient(0, "tell BOT1 psst");
    EXPECT_EQ(Reliable(1), std::string("\x08"
                                       "bot0: BOT1 psst\n\0",
                                       18));
    EXPECT_EQ(Reliable(0), "");

    // A receiver whose message is half full is spared the chat, and stays connected.
    SpawnBoth();
    svclient_t* busy = &svs.clients[1];
    // The size alone is set, one byte past half; no data is needed, since an unchanged size shows
    // that nothing was appended.
    busy->reliable.cursize = busy->reliable.maxsize / 2 + 1;
    FromClient(0, "say flood");
    EXPECT_EQ(busy->reliable.cursize, busy->reliable.maxsize / 2 + 1);
    EXPECT_FALSE(busy->reliable.overflowed);
}

TEST_F(SignonCommand, KillAndPause) {
    SpawnBoth();
    // No health means already dead: the sender is told so, and ClientKill is not called.
    ED_Float(svs.clients[0].edict, FIELD_HEALTH) = 0;
    FromClient(0, "kill");
    EXPECT_EQ(GlobalFloat("kills"), 0);
    EXPECT_EQ(Reliable(0), std::string("\x08"
                                       "Can't suicide -- already dead!\n\0",
                                       33));
    EXPECT_EQ(Reliable(1), "");
    ED_Float(svs.clients[1].edict, FIELD_HEALTH) = 10;
    FromClient(1, "kill");
    EXPECT_EQ(GlobalFloat("kills"), 1);

    SZ_Clear(&sv.shared_reliable);
    // Three toggles end in paused, yet one update of two bytes goes out, carrying the final state.
    FromClient(1, "pause");
    FromClient(1, "pause");
    FromClient(1, "pause");
    EXPECT_EQ(sv.paused, 1);
    SV_WritePendingPlayerUpdates();
    EXPECT_EQ(Shared(), std::string("\x18\x01", 2));
    // With pausing forbidden the refusal goes to the sender alone, and the game keeps the state it
    // had, here paused.
    Console("pausable 0\n");
    SpawnBoth();
    FromClient(1, "pause");
    EXPECT_EQ(sv.paused, 1);
    EXPECT_EQ(Reliable(1), std::string("\x08"
                                       "Pause not allowed.\n\0",
                                       21));
}

TEST_F(SignonCommand, CheatsChangeTheSendersPlayer) {
    SpawnBoth();
    edict_t* player = svs.clients[0].edict;
    // Without a value the command toggles, on and then off; with 1 it sets, so repeating it
    // reports ON twice. The replies take 13 + 14 + 13 + 13 = 53 bytes.
    FromClient(0, "god");
    FromClient(0, "god");
    FromClient(0, "god 1");
    FromClient(0, "god 1");
    EXPECT_EQ(Reliable(0),
              std::string("\x08godmode ON\n\0\x08godmode OFF\n\0\x08godmode ON\n\0\x08godmode ON\n\0", 53));
    EXPECT_EQ(ED_Float(player, FIELD_FLAGS), 0x40);
    EXPECT_EQ(FromClient(0, "god 1 2"), "god [value] : toggle god mode. values: 0 = off, 1 = on\n");

    ED_Float(player, FIELD_MOVETYPE) = 5;  // flying
    FromClient(0, "noclip 0");
    EXPECT_EQ(ED_Float(player, FIELD_MOVETYPE), 3);
    FromClient(0, "setpos 10 20 30");
    EXPECT_EQ(ED_Float(player, FIELD_MOVETYPE), 8);  // setting a position turns noclip on
    EXPECT_EQ(ED_Float(player, FIELD_ORIGIN + 2), 30);
    SpawnBoth();
    FromClient(0, "setpos 1 2");
    EXPECT_NE(Reliable(0).find("current values:\n\0\x08   10 20 30 0 0 0\n"), std::string::npos);

    SpawnBoth();
    FromClient(0, "ping");
    EXPECT_EQ(Reliable(0), std::string("\x08"
                                       "Client ping times:\n\0",
                                       21));  // bots have no ping

    {
        ActiveKCVM active(&sv.kcvm);
        sv.kcvm.globals[GLOBAL_DEATHMATCH].f = 1;
    }
    SpawnBoth();
    // Two values would normally print the usage. Silence here shows that deathmatch is tested
    // before the arguments, and the flag set earlier stays.
    EXPECT_EQ(FromClient(0, "god 0 0"), "");
    FromClient(0, "god");
    EXPECT_EQ(Reliable(0), "");
    EXPECT_EQ(ED_Float(player, FIELD_FLAGS), 0x40);
}

}  // namespace
