#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "halvern_process.h"
#include "render/vulkan_harness.h"

using testing::HasSubstr;

namespace {

// The sample game that the default build writes next to the program.
std::filesystem::path SampleGame() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "sample";
}

// Sends keys through the X server, as a player at the keyboard would, to the window under the pointer.
void Type(const std::string& text) {
    const std::string command =
        "xdotool mousemove 640 512 && xdotool type --delay 20 '" + text + "' && xdotool key Return";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct image_t {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(unsigned x, unsigned y) const { return &rgba[(y * width + x) * 4]; }
    bool Lit(unsigned x, unsigned y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2] > 3 * 128; }
};

image_t ReadPng(const std::filesystem::path& path) {
    image_t image;
    lodepng::decode(image.rgba, image.width, image.height, path.string());
    return image;
}

// The lit pixels of one 8 x 8 character cell, as a bit per pixel.
uint64_t Glyph(const image_t& image, unsigned x, unsigned y) {
    uint64_t bits = 0;
    for (unsigned row = 0; row < 8; ++row) {
        for (unsigned column = 0; column < 8; ++column) bits = bits << 1 | (image.Lit(x + column, y + row) ? 1 : 0);
    }
    return bits;
}

// A copy of the sample game in a scratch directory, with a private X server, the software driver and the
// validation layer for the client that runs on it.
struct ClientGame {
    ClientGame() {
        std::filesystem::copy(SampleGame(), game, std::filesystem::copy_options::recursive);
        harness.scratch.Write("lsan.supp",
                              "leak:libvulkan_lvp.so\nleak:libVkLayer_khronos_validation.so\n"
                              "leak:libdbus-1.so\nleak:libLLVM\n");
    }

    runninghalvern_t Start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {"-width", "320", "-height", "240", "-window"});
        // The driver, the layer and the desktop bus that the window system's text input opens keep allocations until
        // the process ends. They stay loaded from the start (the layer through a pin), so that their unloading leaves
        // their frames nameable; the program's own leaks still count.
        return StartHalvern(game, arguments,
                            {"LD_PRELOAD=libvulkan_lvp.so libdbus-1.so.3 " +
                                 (SampleGame().parent_path() / "tests/halvern_layer_pin.so").string(),
                             "ASAN_OPTIONS=verify_asan_link_order=0",
                             "LSAN_OPTIONS=suppressions=" + (harness.scratch.path / "lsan.supp").string()});
    }

    void Write(const std::string& name, const std::string& text) { harness.scratch.Write("game/" + name, text); }
    std::string Read(const std::string& name) { return harness.scratch.Read("game/" + name); }

    VulkanHarness harness;
    std::filesystem::path game = harness.scratch.path / "game";
};

TEST(Client, TypedCommandsRunAndTheConsoleIsOnTheScreen) {
    ClientGame client;
    runninghalvern_t run = client.Start();
    ASSERT_TRUE(WaitForOutput(run, "execing korva.rc\n", 60)) << run.text;
    // Without a game to show, the console is down and takes the keys.
    Type("echo hello");
    ASSERT_TRUE(WaitForOutput(run, "]echo hello\nhello \n")) << run.text;
    Type("screenshot");
    ASSERT_TRUE(WaitForOutput(run, "Wrote halvern0000.png\n")) << run.text;
    // A window resized from outside draws at its new size from the next frame on.
    ASSERT_EQ(std::system("xdotool search --name Halvern windowsize 400 300"), 0);
    Type("screenshot");
    ASSERT_TRUE(WaitForOutput(run, "Wrote halvern0001.png\n")) << run.text;
    Type("quit");
    EXPECT_EQ(WaitForExit(run), 0) << run.text;

    const image_t resized = ReadPng(client.game / "ux1/halvern0001.png");
    EXPECT_EQ(resized.width, 400u);
    EXPECT_EQ(resized.height, 300u);
    const image_t shot = ReadPng(client.game / "ux1/halvern0000.png");
    ASSERT_EQ(shot.width, 320u);
    ASSERT_EQ(shot.height, 240u);
    // The console's bottom rows, from the top: "]echo hello", "hello ", "]screenshot", the edit line, the version.
    const uint64_t h = Glyph(shot, 8, 208);
    EXPECT_GE(std::popcount(h), 10) << "no text where \"hello\" was printed";
    EXPECT_EQ(Glyph(shot, 56, 200), h) << "the two letters h differ";
    EXPECT_NE(Glyph(shot, 16, 208), h) << "e looks like h";
    EXPECT_EQ(Glyph(shot, 48, 208), 0u) << "the space after hello";
    EXPECT_NE(Glyph(shot, 8, 224), 0u) << "no prompt on the edit line";
    // The console background covers the whole screen: the column left of the text holds its dark stone, not the
    // black of a cleared scene.
    for (unsigned y : {4u, 120u, 236u}) {
        const unsigned char* p = shot.At(3, y);
        EXPECT_GT(p[0] + p[1] + p[2], 0) << "y " << y;
        EXPECT_LT(p[0] + p[1] + p[2], 3 * 128) << "y " << y;
    }
    EXPECT_EQ(client.harness.Stop(), "");
}

TEST(Client, QuitWritesTheBindingsAndArchivedCvarsToConfig) {
    ClientGame client;
    client.Write("ux1/korva.rc", "bind k \"impulse 1\"\nbind MOUSE2 +jump\n+mlook\nstuffcmds\n");
    client.Write("ux1/config.cfg", "old\n");
    runninghalvern_t run = client.Start({"+host_maxfps", "100", "+quit"});
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    const std::string config = client.Read("ux1/config.cfg");
    EXPECT_THAT(config, testing::StartsWith("unbindall\n"
                                            "bind \"k\" \"impulse 1\"\n"
                                            "bind \"MOUSE2\" \"+jump\"\n"));
    EXPECT_THAT(config, HasSubstr("\ncfg_unbindall \"1\"\n"));
    EXPECT_THAT(config, HasSubstr("\nhost_maxfps \"100\"\n"));
    EXPECT_THAT(config, HasSubstr("\nviewsize \"100\"\n"));
    EXPECT_THAT(config, testing::EndsWith("\nvid_restart\n+mlook\n"));
    EXPECT_EQ(client.harness.Stop(), "");
}

TEST(Client, TheHistoryIsReadAtStartAndWrittenBackAtQuit) {
    ClientGame client;
    client.Write("ux1/korva.rc", "stuffcmds\n");
    client.Write("history.txt", "map e1m1\r\n\r\nechoes\nlast line without an end");
    runninghalvern_t run = client.Start({"+quit"});
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    EXPECT_EQ(client.Read("history.txt"), "map e1m1\nechoes\n");
}

}  // namespace

TEST(Client, TheMenusLeadFromTheMainMenuToJoiningATypedAddress) {
    ClientGame client;
    runninghalvern_t run = client.Start({"+bind", "F11", "quit", "+menu_main"});
    ASSERT_TRUE(WaitForOutput(run, "execing korva.rc\n", 60)) << run.text;
    // Multiplayer, Join a Game, TCP/IP, then the address row of the LAN configuration.
    const std::string keys = "xdotool mousemove 640 512 && xdotool key --delay 150 Down Return Return Return Down";
    ASSERT_EQ(std::system(keys.c_str()), 0);
    Type("127.0.0.1:9");
    ASSERT_TRUE(WaitForOutput(run, "trying...\n")) << run.text;
    ASSERT_TRUE(WaitForOutput(run, "Host_Error: CL_Connect: connect failed\n", 60)) << run.text;
    // The LAN configuration has reopened with the reason and holds the keys; a function key's binding still runs.
    ASSERT_EQ(std::system("xdotool mousemove 640 512 && xdotool key F11"), 0);
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    EXPECT_EQ(client.harness.Stop(), "");
}

// The lit pixels of the 24 x 24 cell of a big digit on the status bar: the digit without the bar behind it.
std::vector<bool> Cell(const image_t& image, unsigned x, unsigned y) {
    std::vector<bool> cell;
    for (unsigned row = 0; row < 24; ++row)
        for (unsigned column = 0; column < 24; ++column) cell.push_back(image.Lit(x + column, y + row));
    return cell;
}

// Health 100 on the main row, the bottom 24 lines of a 320-wide bar: two equal zeros after a one, and a face.
bool ShowsHealth100(const image_t& shot) {
    const std::vector<bool> one = Cell(shot, 136, 216), zero = Cell(shot, 160, 216);
    return shot.height == 240 && Cell(shot, 184, 216) == zero && one != zero && Cell(shot, 112, 216) != zero;
}

TEST(Client, TheStatusBarShowsThePlayersHealthInTheGame) {
    ClientGame client;
    runninghalvern_t run = client.Start({"+bind", "F12", "screenshot", "+bind", "F11", "quit", "+viewsize", "110",
                                         "+scr_sbarscale", "1", "+scr_sbaralpha", "1", "+map", "start"});
    ASSERT_TRUE(WaitForOutput(run, "entered the game\n", 120)) << run.text;
    // The server has let the player in; the client's signon ends a few frames later.
    bool shown = false;
    for (int shot = 0; shot < 20 && !shown; shot++) {
        ASSERT_EQ(std::system("xdotool mousemove 640 512 && xdotool key F12"), 0);
        char name[32];
        std::snprintf(name, sizeof name, "halvern%04d.png", shot);
        ASSERT_TRUE(WaitForOutput(run, std::string("Wrote ") + name + "\n")) << run.text;
        shown = ShowsHealth100(ReadPng(client.game / "ux1" / name));
    }
    EXPECT_TRUE(shown);
    ASSERT_EQ(std::system("xdotool key F11"), 0);
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    EXPECT_EQ(client.harness.Stop(), "");
}

// The default bindings' quick save and quick load: the client joins the level that the load restores.
TEST(Client, AQuickLoadJoinsTheRestoredLevel) {
    ClientGame client;
    runninghalvern_t run = client.Start({"+bind", "F11", "quit", "+map", "start"});
    ASSERT_TRUE(WaitForOutput(run, "entered the game\n", 120)) << run.text;
    ASSERT_EQ(std::system("xdotool mousemove 640 512 && xdotool key F6"), 0);
    ASSERT_TRUE(WaitForOutput(run, "done.\n")) << run.text;
    ASSERT_EQ(std::system("xdotool mousemove 640 512 && xdotool key F9"), 0);
    ASSERT_TRUE(WaitForOutput(run, "Loading game from")) << run.text;
    run.text.erase(0, run.text.find("Loading game from"));
    EXPECT_TRUE(WaitForOutput(run, "Using protocol", 60)) << run.text;
    ASSERT_EQ(std::system("xdotool key F11"), 0);
    EXPECT_EQ(WaitForExit(run), 0) << run.text;
    EXPECT_EQ(client.harness.Stop(), "");
}
