// Bots made by the server's program: a free slot taken from the top, client commands run as the bot, the slot
// kept over a level change, and dropped again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dedicated_host.h"
#include "server/clients.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

constexpr const char* PROGRAM = R"(
builtin entity spawnclient() = 454;
builtin void clientcommand(entity e, string s) = 440;
builtin float clienttype(entity e) = 455;
builtin void dropclient(entity e) = 453;
var entity bot;
var float kind;
func void worldspawn() {}
func void SetNewParms() {}
func void SetChangeParms() {}
func void ClientConnect() {}
func void PutClientInServer() {}
func void ClientDisconnect() {}
func void t_spawn() { bot = spawnclient(); kind = clienttype(bot); clientcommand(bot, "name Rook"); }
func void t_type() { kind = clienttype(bot); }
func void t_drop() { dropclient(bot); kind = clienttype(bot); }
)";

struct BotTest : testing::Test, DedicatedHost {
    void SetUp() override {
        WriteGame(StoneRoom(), PROGRAM);
        Start("4");
        Console("map keep1\n");
        ActiveKCVM active(&sv.kcvm);
        SV_ConnectClient(0);  // the one player, named by the slot's connection
        std::strcpy(svs.clients[0].name, "player");
        ED_Int(svs.clients[0].edict, FIELD_NETNAME) = PR_RegisterEngineString(svs.clients[0].name);
        svs.clients[0].spawned = 1;
    }
    void Run(const char* function) {
        ActiveKCVM active(&sv.kcvm);
        // The tick served the player last.
        current_client = &svs.clients[0];
        current_player = svs.clients[0].edict;
        testing::internal::CaptureStdout();
        PR_ExecuteProgram(static_cast<int>(ED_LookupFunction(function) - sv.kcvm.functions));
        testing::internal::GetCapturedStdout();
    }
    kcvalue_t& Global(const char* name) {
        ActiveKCVM active(&sv.kcvm);
        return sv.kcvm.globals[ED_LookupGlobalDef(name)->ofs];
    }
    std::string Netname(int slot) {
        ActiveKCVM active(&sv.kcvm);
        return PR_GetString(ED_Int(svs.clients[slot].edict, FIELD_NETNAME));
    }
};

TEST_F(BotTest, ABotTakesTheTopSlotAnswersClientCommandsAndKeepsItUntilDropped) {
    Run("t_spawn");
    EXPECT_EQ(Global("bot").i, 4 * sv.kcvm.edict_size);  // entity 4: the highest free of the four slots
    EXPECT_EQ(Global("kind").f, 2);
    EXPECT_EQ(Netname(3), "Rook");
    EXPECT_STREQ(svs.clients[3].name, "Rook");
    EXPECT_EQ(Netname(0), "player");
    EXPECT_STREQ(svs.clients[0].name, "player");
    EXPECT_EQ(current_player, svs.clients[0].edict);  // the served player is back

    Console("changelevel keep1\n");
    ASSERT_EQ(sv.active, 1);
    EXPECT_EQ(svs.clients[3].active, 1);
    EXPECT_EQ(svs.clients[3].spawned, 1);
    Global("bot").i = 4 * sv.kcvm.edict_size;  // the new level's program starts without it
    Run("t_type");
    EXPECT_EQ(Global("kind").f, 2);

    Run("t_drop");
    EXPECT_EQ(Global("kind").f, 0);
    EXPECT_EQ(svs.clients[3].active, 0);
}

}  // namespace
