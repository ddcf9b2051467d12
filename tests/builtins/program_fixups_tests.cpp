// What the server adjusts in a loaded game program, and the builtins a script calls to look into itself.
#include <gtest/gtest.h>

#include <string>

#include "core/message.h"
#include "server/server.h"
#include "server_level.h"

namespace {

// Runs builtins from a loaded game program and checks what reaches the client's reliable buffer or
// the console. The fixture readies slot 0 as an active client with an empty buffer, without which
// the centerprint would have nowhere to go.
constexpr const char* PROGRAM = R"(
builtin entity edict_num(float n) = 459;
builtin void centerprint(entity client, string s, ...) = 90;
builtin void print_all_edicts() = 28;
builtin void print_edict(entity e) = 31;
func void worldspawn() {}
func void t_center() { centerprint(edict_num(1), "hi"); }
func void t_all() { print_all_edicts(); }
func void t_one() { print_edict(world); }
)";

struct ProgramFixups : testing::Test, ServerLevel {
    ProgramFixups() : ServerLevel(PROGRAM) {
        svclient_t* bot = &svs.clients[0];
        bot->active = 1;
        bot->reliable = {true, false, bot->reliable_data, CLIENT_RELIABLE_SIZE, 0};
    }
};

TEST_F(ProgramFixups, AnOldCenterprintNumberStillPrintsWithExtensionsOn) {
    Call("t_center");
    const sizebuf_t& r = svs.clients[0].reliable;
    // One message byte, two letters and the closing zero make 4 bytes; the explicit length keeps
    // that zero in the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data), static_cast<size_t>(r.cursize)),
              std::string("\x1ahi\0", 4));
}

TEST_F(ProgramFixups, EdictsPrintToTheConsole) {
    const std::string all = Call("t_all");
    // The entity count is read from the running level, so the test does not depend on how many the
    // map spawns.
    EXPECT_TRUE(Contains(all, std::to_string(sv.kcvm.num_edicts) + " entities\n")) << all;
    EXPECT_TRUE(Contains(all, "EDICT 1:")) << all;
    EXPECT_TRUE(Contains(Call("t_one"), "worldspawn"));
}

}  // namespace
