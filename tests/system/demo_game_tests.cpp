// Demos of the sample game recorded in the middle of a level, and the switch to the game directory whose
// client-side program draws its own status display, both in the real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game_pilot.h"

using testing::HasSubstr;
using testing::Not;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr char kStuffText = 9;
// The console's last lines show over the top of the view for a while; they are what each run printed.
constexpr unsigned kNotifyLines = 4;

// A record of a demo: its length, three view angles, the message.
std::string Record(const std::string& angles, const std::string& message) {
    std::string record;
    const uint32_t length = static_cast<uint32_t>(message.size());
    for (int shift = 0; shift < 32; shift += 8) record.push_back(static_cast<char>((length >> shift) & 0xFF));
    return record + angles + message;
}

// The listing without the angles of the models that turn by themselves: the client turns them by its own clock,
// not by what the server sends.
std::string WithoutTurningAngles(const std::string& listing) {
    std::string kept, line;
    std::istringstream lines(listing);
    while (std::getline(lines, line)) {
        if (line.find("progs/pickup.mdl") != std::string::npos) line = line.substr(0, line.find('['));
        kept += line + "\n";
    }
    return kept;
}

TEST(DemoGame, AMidLevelRecordingPlaysBackToWhatTheClientHeldWhenItStopped) {
    PlayedGame game;
    std::ofstream(game.Path("ux1/autoexec.cfg"), std::ios::app)
        << "bind F10 \"entities; echo end of list; screenshot; stop\"\n";
    // Deathmatch, so that the scores show the player's name, frags and colours; frames that follow the ticks, so
    // that what the client shows is the last message and nothing between two.
    runninghalvern_t run = game.Start({"-listen", "2", "-nosound", "+host_maxfps", "50", "+deathmatch", "1", "+name",
                                       "Tamsin", "+color", "3 4", "+map", "start"});
    ASSERT_TRUE(WaitForOutput(run, "Tamsin entered the game\n", 180)) << run.text;
    FocusWindow();
    std::optional<viewpos_t> at;
    for (int poll = 0; poll < 100 && !(at && at->x != 0); ++poll) at = Viewpos(run, 5);
    ASSERT_TRUE(at && at->x != 0) << run.text;

    // Into the hall, a shot, then the recording starts and the player walks and shoots on.
    ASSERT_TRUE(WalkTowards(run, 288, -224, 16)) << run.text;
    PressKeys("ctrl");
    ASSERT_TRUE(Console(run, "record mid", "recording to ")) << run.text;
    ASSERT_TRUE(WalkTowards(run, 384, -288, 16)) << run.text;
    PressKeys("ctrl");
    for (int poll = 0; poll < 20; ++poll) Viewpos(run);  // the shot's effects fade

    // What the client holds at the end, printed in the frame that stops the recording.
    HoldKey("Tab");
    for (int poll = 0; poll < 3; ++poll) Viewpos(run);
    const size_t before_stop = run.text.size();
    PressKeys("F10");
    const size_t stopped = WaitForOutputAfter(run, before_stop, "Completed demo\n", 60);
    ASSERT_NE(stopped, std::string::npos) << run.text;
    const std::string recorded =
        run.text.substr(before_stop, run.text.find("end of list \n", before_stop) - before_stop);
    EXPECT_THAT(recorded, HasSubstr("progs/player.mdl"));

    // The demo ends in the disconnect record; a record before it asks the playback to print the same.
    std::string demo = ReadFile(game.Path("ux1/mid.dem"));
    ASSERT_GT(demo.size(), 17u);
    ASSERT_EQ(demo.substr(demo.size() - 17, 4), std::string("\x01\0\0\0", 4));
    const std::string angles = demo.substr(demo.size() - 13, 12);
    demo.insert(demo.size() - 17,
                Record(angles, std::string(1, kStuffText) + "entities; echo end of list; screenshot\n" + '\0'));
    WriteFile(game.Path("ux1/mid.dem"), demo);

    // One record a frame, so the printing runs before the disconnect is read.
    const size_t before_playback = run.text.size();
    Console(run, "timedemo mid", "Playing demo from", true);
    const size_t printed = WaitForOutputAfter(run, before_playback, "end of list \n", 120);
    ASSERT_NE(printed, std::string::npos) << run.text;
    ASSERT_NE(WaitForOutputAfter(run, before_playback, " fps\n", 60), std::string::npos) << run.text;
    ReleaseKey("Tab");
    const size_t listing = run.text.find("  0:", before_playback);
    ASSERT_NE(listing, std::string::npos);
    const std::string played = run.text.substr(listing, run.text.find("end of list \n", listing) - listing);
    EXPECT_EQ(WithoutTurningAngles(played), WithoutTurningAngles(recorded.substr(recorded.find("  0:"))));

    // Names, frags and colours on the scores, the statistics on the status bar and the light of the styles in the
    // world: the last frame of the recording and of the playback are one picture.
    const picture_t live = ReadPicture(game.Path("ux1/halvern0000.png"));
    const picture_t replayed = ReadPicture(game.Path("ux1/halvern0001.png"));
    ASSERT_EQ(live.width, 320u);
    EXPECT_EQ(ChangedPixels(live, replayed, 0, kNotifyLines * 8, 320, 240), 0);

    PressKeys("q u i t Return");  // the playback has ended, and the console is down
    EXPECT_EQ(WaitForExit(run, 60), 0) << run.text;
    EXPECT_THAT(run.text, Not(HasSubstr("Host_Error")));
    EXPECT_EQ(game.harness.Stop(), "");
}

// The bottom rows of a 320 x 240 screenshot where the script's health gauge is drawn, in its red.
int HealthGaugePixels(const picture_t& shot) {
    int red = 0;
    for (unsigned y = 200; y < 240; ++y)
        for (unsigned x = 0; x < 320; ++x) {
            const unsigned char* p = shot.At(x, y);
            red += p[0] > 150 && p[1] < 110 && p[2] < 110;
        }
    return red;
}

TEST(DemoGame, GameSwitchesToTheDirectoryWithTheScriptHudAndBack) {
    PlayedGame game;
    runninghalvern_t run = game.Start({"-nosound", "+scr_sbarscale", "1", "+scr_sbaralpha", "1"});
    ASSERT_TRUE(WaitForOutput(run, "execing korva.rc\n", 180)) << run.text;
    FocusWindow();
    PressKeys("m a p space s t a r t Return");  // the console is down while no game runs
    ASSERT_TRUE(WaitForOutput(run, "player entered the game\n", 180)) << run.text;
    const auto level_shot = [&](const std::string& directory, int number) {
        // The console slides away over the first frames of a level.
        std::optional<viewpos_t> at;
        for (int poll = 0; poll < 100 && !(at && at->x != 0); ++poll) at = Viewpos(run, 5);
        for (int poll = 0; poll < 20; ++poll) Viewpos(run);
        return TakeScreenshot(run, game, number, directory);
    };
    const picture_t engine_bar = level_shot("ux1", 0);
    ASSERT_EQ(engine_bar.width, 320u) << run.text;

    // Screenshots go to the game directory, the newest one on the search path.
    ASSERT_TRUE(Console(run, "game hud", "\"game\" changed to \"ux1;hud\"\n")) << run.text;
    ASSERT_TRUE(Console(run, "map start", "player entered the game\n", true)) << run.text;  // the level puts it away
    const picture_t script_hud = level_shot("hud", 0);
    ASSERT_EQ(script_hud.width, 320u) << run.text;
    ASSERT_TRUE(Console(run, "game ux1", "\"game\" changed to \"ux1\"\n")) << run.text;
    ASSERT_TRUE(Console(run, "map start", "player entered the game\n", true)) << run.text;  // the level puts it away
    const picture_t back = level_shot("ux1", 1);
    ASSERT_EQ(back.width, 320u) << run.text;

    // The script draws its gauges along the bottom in place of the engine's bar, and only in its own game.
    EXPECT_GT(HealthGaugePixels(script_hud), 200);
    EXPECT_GT(HealthGaugePixels(script_hud), 4 * HealthGaugePixels(engine_bar));
    EXPECT_GT(HealthGaugePixels(script_hud), 4 * HealthGaugePixels(back));
    EXPECT_GT(ChangedPixels(engine_bar, script_hud, 0, 216, 320, 240), 2000);

    Console(run, "quit", "\n");
    EXPECT_EQ(WaitForExit(run, 60), 0) << run.text;
    EXPECT_THAT(run.text, Not(HasSubstr("Host_Error")));
    EXPECT_EQ(game.harness.Stop(), "");
}

}  // namespace
