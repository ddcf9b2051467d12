// A client joining a dedicated server over UDP, each the real program, the client under its own X server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

namespace {

std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

}  // namespace

TEST(Connect, AClientJoinsADedicatedServerOverUdpAndFollowsItsServerInfo) {
    VulkanHarness harness;
    const std::filesystem::path servergame = harness.scratch.path / "server";
    const std::filesystem::path clientgame = harness.scratch.path / "client";
    std::filesystem::copy(SampleGame(), servergame, std::filesystem::copy_options::recursive);
    std::filesystem::copy(SampleGame(), clientgame, std::filesystem::copy_options::recursive);
    harness.scratch.Write("lsan.supp",
                          "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                          "leak:libdbus-1.so\nleak:libLLVM\n");

    const int port = FreeUdpPort();
    runninghalvern_t server = StartHalvern(servergame, {"-dedicated", "-basedir", servergame.string(), "-port",
                                                        std::to_string(port), "+developer", "1", "+map", "start"});
    ASSERT_TRUE(WaitForOutput(server, "Server spawned.\n", 60)) << server.text;

    runninghalvern_t client =
        StartHalvern(clientgame,
                     {"-basedir", clientgame.string(), "-width", "320", "-height", "240", "-window", "-nosound",
                      "+developer", "1", "+connect", "127.0.0.1:" + std::to_string(port)},
                     {"LD_PRELOAD=libvulkan_lvp.so", "ASAN_OPTIONS=verify_asan_link_order=0",
                      "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
    EXPECT_TRUE(WaitForOutput(client, "CL_EstablishConnection: connected to 127.0.0.1", 60)) << client.text;
    EXPECT_TRUE(WaitForOutput(client, "Using protocol bru999\n", 30)) << client.text;
    EXPECT_TRUE(WaitForOutput(client, "CL_SignonReply: 1\n", 30)) << client.text;
    EXPECT_TRUE(WaitForOutput(server, "connected", 30)) << server.text;

    SendInput(server, "quit\n");
    EXPECT_EQ(WaitForExit(server), 0) << server.text;
    WaitForExit(client, 1);
    harness.Stop();
}
