// A client joining a dedicated server over UDP, each the real program, the client under its own X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

namespace {

// Resolves the running test's own executable and climbs two directories, so
// /build/tests/connect_tests would give /build/sample. The result does not depend on the working
// directory, but it does depend on the test binary sitting one directory below the parent of
// sample.
std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

}  // namespace

// Server and client each get their own copy of the sample game, so nothing one of them writes to
// its game directory can show up in the other's.
TEST(Connect, AClientJoinsADedicatedServerOverUdpAndFollowsItsServerInfo) {
    VulkanHarness harness;
    const std::filesystem::path servergame = harness.scratch.path / "server";
    const std::filesystem::path clientgame = harness.scratch.path / "client";
    std::filesystem::copy(SampleGame(), servergame, std::filesystem::copy_options::recursive);
    std::filesystem::copy(SampleGame(), clientgame, std::filesystem::copy_options::recursive);
    // The suppression file has to exist before either program starts, because the environment
    // below hands both of them its path.
    harness.scratch.Write("lsan.supp",
                          "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                          "leak:libdbus-1.so\nleak:libLLVM\n");

    // Both programs run under the harness's display, where the desktop bus library opens too.
    const std::vector<std::string> environment = {
        "LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3", "ASAN_OPTIONS=verify_asan_link_order=0",
        "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()};
    // The port is picked at run time, and the same number must reach both the server's -port and
    // the client's +connect.
    const int port = FreeUdpPort();
    runninghalvern_t server = StartHalvern(servergame,
                                           {"-dedicated", "-basedir", servergame.string(), "-port",
                                            std::to_string(port), "+developer", "1", "+map", "start"},
                                           environment);
    // This wait is fatal to the test because a client started before the level is up would have
    // nothing to join.
    ASSERT_TRUE(WaitForOutput(server, "Server spawned.\n", 60)) << server.text;

    runninghalvern_t client =
        StartHalvern(clientgame,
                     {"-basedir", clientgame.string(), "-width", "320", "-height", "240", "-window", "-nosound",
                      "+developer", "1", "+connect", "127.0.0.1:" + std::to_string(port)},
                     environment);
    // From here on the checks are EXPECT, so a failed one still lets the test go on to quit the
    // server and stop the harness. They follow the join in order: connection made, protocol
    // announced, first signon stage.
    EXPECT_TRUE(WaitForOutput(client, "CL_EstablishConnection: connected to 127.0.0.1", 60)) << client.text;
    EXPECT_TRUE(WaitForOutput(client, "Using protocol bru999\n", 30)) << client.text;
    EXPECT_TRUE(WaitForOutput(client, "CL_SignonReply: 1\n", 30)) << client.text;
    EXPECT_TRUE(WaitForOutput(server, "connected", 30)) << server.text;

    SendInput(server, "quit\n");
    EXPECT_EQ(WaitForExit(server), 0) << server.text;
    // The client is sent no quit and its result is dropped, so only the server's exit code counts.
    WaitForExit(client, 1);
    harness.Stop();
}

// One harness and one copy of the game serve all four runs, which follow one another. Each run
// ends itself, since the walk alias finishes with quit.
TEST(Connect, TheLocalClientSignsOnAndWalksUnderEveryProtocol) {
    VulkanHarness harness;
    harness.scratch.Write("lsan.supp",
                          "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                          "leak:libdbus-1.so\nleak:libLLVM\n");
    const std::filesystem::path game = harness.scratch.path / "game";
    std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
    // A key walks forward for about 1.4 s of network ticks and reports where the player stood before and after.
    harness.scratch.Write("game/ux1/walk.cfg",
                          "alias w10 \"wait;wait;wait;wait;wait;wait;wait;wait;wait;wait\"\n"
                          "alias w100 \"w10;w10;w10;w10;w10;w10;w10;w10;w10;w10\"\n"
                          "alias walk \"viewpos;+forward;w100;-forward;w10;viewpos;quit\"\n"
                          "bind F8 walk\n");
    // The setting is the value given to sv_protocol and the banner is the line the client must
    // print for it. The base settings are announced by number alone, so base666 is expected as
    // "Using protocol 666".
    const struct {
        const char* setting;
        const char* banner;
    } cases[] = {
        {"bru999", "Using protocol bru999\n"},
        {"base999", "Using protocol 999\n"},
        {"base666", "Using protocol 666\n"},
        {"base15", "Using protocol 15\n"},
    };
    for (const auto& c : cases) {
        // On the command line walk.cfg comes before the map, so F8 is bound by the time the player
        // can move, and sv_protocol comes before it too, so the level starts under the protocol of
        // this case.
        runninghalvern_t run =
            StartHalvern(game,
                         {"-basedir", game.string(), "-width", "320", "-height", "240", "-window", "-nosound",
                          "+developer", "1", "+exec", "walk.cfg", "+sv_protocol", c.setting, "+map", "start"},
                         {"LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3", "ASAN_OPTIONS=verify_asan_link_order=0",
                          "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
        // Waiting for signon stage 4 keeps the key from being pressed while the client is still
        // joining. The banner comes earlier in the join, so the next check merely searches the
        // text collected by then.
        ASSERT_TRUE(WaitForOutput(run, "CL_SignonReply: 4\n", 60)) << c.setting << run.text;
        EXPECT_NE(run.text.find(c.banner), std::string::npos) << c.setting << run.text;
        // The pointer moves to the middle of a 320 x 240 window before the key is sent. F8 then
        // prints the position, holds forward for 100 waits, lets go, waits 10 more and prints the
        // position again.
        ASSERT_EQ(std::system("xdotool mousemove 160 120 && xdotool key F8"), 0);
        // The exit code is not asked for: under the sanitizers the software driver's unloaded allocations count as
        // leaks. The two positions show that the walk ran to its end.
        WaitForExit(run, 120);
        // One assertion on the second position covers both failures. If no position was printed,
        // first is npos, first + 1 wraps to 0, and the second search fails as well.
        const size_t first = run.text.find("Viewpos: ");
        const size_t second = run.text.find("Viewpos: ", first + 1);
        ASSERT_NE(second, std::string::npos) << c.setting << run.text;
        // Each piece stops short of the first closing bracket, so a line such as "Viewpos: (10 20
        // 30) 0 90" is cut to "Viewpos: (10 20 30". Whatever follows the bracket cannot make the
        // two differ.
        const std::string before = run.text.substr(first, run.text.find(')', first) - first);
        const std::string after = run.text.substr(second, run.text.find(')', second) - second);
        EXPECT_NE(before, after) << c.setting << ": the player did not move";
    }
    harness.Stop();
}
