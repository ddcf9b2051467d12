// A script that runs out of call frames inside a server tick: the frame ends with the program error, the level
// stops with a clean machine (a player's ClientDisconnect still runs), and the next map starts.
#include <gtest/gtest.h>

#include <string>

#include "core/host_state.h"
#include "dedicated_host.h"
#include "host/host.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"

namespace {

// StartFrame is the first frame; rec(n) adds n more.
constexpr const char* PROGRAM = R"(
builtin float cvar(string name) = 45;
var float left;
var float farewells;
func void worldspawn() {}
func float rec(float n) { if (n > 1) rec(n - 1); return 0; }
func void StartFrame() { left = cvar("scratch1"); if (left) rec(left); }
func void ClientDisconnect() { farewells += 1; rec(3); }
)";

struct ScriptErrorTest : testing::Test, DedicatedHost {
    void SetUp() override {
        WriteGame(StoneRoom(), PROGRAM);
        Start();
        host_dedicated = false;  // a listen server: a host error ends only the frame
        Console("host_maxfps 0\n");
    }
    // One frame that runs a network tick.
    std::string Tick() {
        testing::internal::CaptureStdout();
        Host_FrameBody(0.05);
        return testing::internal::GetCapturedStdout();
    }
    float Global(const char* name) {
        PR_SwitchKCVM(&sv.kcvm);
        const float value = sv.kcvm.globals[ED_LookupGlobalDef(name)->ofs].f;
        PR_SwitchKCVM(nullptr);
        return value;
    }
};

TEST_F(ScriptErrorTest, OneFrameTooManyEndsTheLevelAndTheNextMapStarts) {
    Console("map keep1\nscratch1 1022\n");
    ASSERT_EQ(sv.active, 1);
    std::string output = Tick();
    EXPECT_EQ(output.find("Program error"), std::string::npos) << output;
    EXPECT_EQ(sv.active, 1);

    // A player in the game, whose ClientDisconnect runs when the level stops.
    svs.clients[0].active = 1;
    svs.clients[0].spawned = 1;
    Console("scratch1 1023\n");
    output = Tick();
    EXPECT_NE(output.find("stack overflow\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Host_Error: Program error\n"), std::string::npos) << output;
    EXPECT_EQ(sv.active, 0);
    EXPECT_EQ(svs.clients[0].active, 0);
    EXPECT_EQ(Global("farewells"), 1);
    EXPECT_EQ(sv.kcvm.depth, 0);
    EXPECT_EQ(sv.kcvm.localstack_used, 0);

    output = Console("scratch1 0\nmap keep1\n");
    EXPECT_EQ(sv.active, 1) << output;
    output = Tick();
    EXPECT_EQ(output.find("Host_Error"), std::string::npos) << output;
    EXPECT_EQ(sv.active, 1);
}

}  // namespace
