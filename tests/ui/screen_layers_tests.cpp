/*
 * Checks what is drawn over the game view: centre print, crosshair, pause and connection marks,
 * statistics, frame rate and clock, and the finale. Each test sets cvars, clocks and client state,
 * draws one layer function into a recorded frame and compares its lines, whose coordinates belong
 * to the canvas selected last. All of that state is global, so the fixture sets a known start and
 * the tests or its destructor put values back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/key_events.h"
#include "client/view.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "hud_fixture.h"
#include "render/screen_state.h"
#include "scene/centre_text.h"
#include "ui/hud_pictures.h"
#include "ui/screen.h"
#include "ui/screen_layers.h"
#include "world/view.h"

using Lines = std::vector<std::string>;

namespace {

struct ScreenLayers : HudFixture {
    ScreenLayers() {
        for (cvar_t* var : {&crosshair, &devstats, &scr_showpause, &scr_showfps, &scr_clock, &scr_centertime,
                            &scr_printspeed, &scr_showturtle})
            Cvar_RegisterVariable(var);
        // The lump has to be in the set before PicFromWad asks for it on the line after next.
        lumps.insert("net");
        scr_icons = {};
        scr_icons.net = hud_output.PicFromWad("net");
        key_dest = KEYDEST_GAME;
        // Equal to cl.lastmessagetime below, so the connection starts out fresh and the net
        // picture stays away until a test moves one of them.
        realtime = 10;
        // The centre print loses this much of its remaining time with each drawing of the game
        // layers.
        host_frametime = 0.01;
        cl.lastmessagetime = 10;
        scr_centerprint = {};
    }
    // Cvars outlive the fixture, so a value left set here would add lines to the frames of later
    // tests.
    ~ScreenLayers() {
        for (cvar_t* var : {&crosshair, &devstats, &scr_showfps, &scr_clock}) Cvar_SetValueQuick(var, 0);
        Cvar_SetValueQuick(&scr_printspeed, 8);
    }
};

// The lines that draw characters or strings, in order, without the status bar's.
Lines Text(const Lines& frame, int canvas) {
    Lines found;
    // No canvas yet: text recorded before the first canvas line matches none of the numbers asked
    // for.
    int current = -1;
    for (const std::string& line : frame) {
        if (line.starts_with("canvas ")) current = std::stoi(line.substr(7));
        if (current == canvas && (line.starts_with("char ") || line.starts_with("string "))) found.push_back(line);
    }
    return found;
}

bool Has(const Lines& frame, const std::string& line) {
    return std::find(frame.begin(), frame.end(), line) != frame.end();
}

}  // namespace

TEST(ScreenLayers, CentrePrintIsCentredLinesThatAnIntermissionSpellsOut) {
    constexpr int MENU = 3;
    // Each line is centred on 320 pixels by its full length, even while it is still being spelled
    // out: "ab" starts at (320 - 16) / 2 = 152 and "abcdef" at 136. Short prints begin at y 70,
    // the five-line one at 48, and a crosshair moves the text up by 8. In the last case the budget
    // runs on across the line break: a at 2, b at 1, c at 0.
    const struct {
        const char* text;
        bool crosshair;
        int intermission;
        double elapsed;  // client time since the print began
        Lines lines;
    } cases[] = {
        {"ab\ncdef",
         false,
         0,
         0,
         {"char 152 70 97", "char 160 70 98", "char 144 78 99", "char 152 78 100", "char 160 78 101",
          "char 168 78 102"}},
        {"ab", true, 0, 0, {"char 152 62 97", "char 160 62 98"}},
        {"a\nb\nc\nd\ne",
         false,
         0,
         0,
         {"char 156 48 97", "char 156 56 98", "char 156 64 99", "char 156 72 100", "char 156 80 101"}},
        // A quarter second at 8 a second is a budget of 2: the character drawn at 0 is the last.
        {"abcdef", false, 1, 0.25, {"char 136 70 97", "char 144 70 98", "char 152 70 99"}},
        {"ab\ncd", false, 2, 0.25, {"char 152 70 97", "char 160 70 98", "char 152 78 99"}},
    };
    ScreenLayers screen;
    for (const auto& c : cases) {
        Cvar_SetValueQuick(&crosshair, c.crosshair ? 1 : 0);
        cl.intermission = c.intermission;
        // The print below is stored with start time 5, so the difference is the elapsed time.
        cl.time = 5 + c.elapsed;
        SCR_StoreCenterPrint(c.text, 2, 5);
        EXPECT_EQ(Text(HudFixture::Draw(SCR_DrawCenterString), MENU), c.lines) << c.text;
    }
}

TEST(ScreenLayers, LongCentreLinesShowTheirFirstFortyCharacters) {
    ScreenLayers screen;
    SCR_StoreCenterPrint((std::string(45, 'x') + "\ny").c_str(), 2, 1);
    const Lines frame = HudFixture::Draw(SCR_DrawCenterString);
    // 120 is the code of x. The five characters over the limit are dropped, not wrapped, since y
    // still stands on the second line at 70 + 8 = 78.
    EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](const std::string& l) { return l.ends_with(" 120"); }), 40);
    EXPECT_EQ(frame.back(), "char 156 78 121");
}

TEST(ScreenLayers, CentrePrintLastsItsTimeAndHidesWhilePausedOrInTheConsole) {
    const struct {
        float remaining;
        keydest_t keys;
        bool paused;
        bool shown;
    } cases[] = {
        {1, KEYDEST_GAME, false, true},
        {0.005f, KEYDEST_GAME, false, false},  // runs out this frame
        {1, KEYDEST_CONSOLE, false, false},
        {1, KEYDEST_GAME, true, false},
    };
    ScreenLayers screen;
    for (const auto& c : cases) {
        SCR_StoreCenterPrint("hi", c.remaining, 1);
        key_dest = c.keys;
        cl.paused = c.paused;
        EXPECT_EQ(Has(HudFixture::Draw(SCR_DrawGameLayers), "char 152 70 104"), c.shown) << c.remaining;
        // The time runs down in the hidden cases too, and it is not held at zero: 0.005 becomes
        // -0.005.
        EXPECT_FLOAT_EQ(scr_centerprint.remaining, c.remaining - 0.01f);
    }
}

TEST(ScreenLayers, CrosshairPauseAndStalledConnectionShowTheirMarks) {
    ScreenLayers screen;
    r_refdef.vrect = {16, 8, 288, 160};
    Cvar_SetValueQuick(&crosshair, 1);
    cl.paused = 1;
    // The last message is 0.4 seconds old, which counts as stalled; the 0.2 seconds further down
    // do not.
    cl.lastmessagetime = 9.6f;
    const Lines frame = HudFixture::Draw(SCR_DrawGameLayers);
    EXPECT_EQ(frame[0], "canvas 6");
    // 43 is a plus sign. Half of its 8 pixels to the left and above puts its middle on the canvas
    // origin.
    EXPECT_EQ(frame[1], "char -4 -4 43");
    // Stand-in pictures are 160 x 24.
    EXPECT_TRUE(Has(frame, "pic 80 84 gfx/pause.lmp"));
    EXPECT_TRUE(Has(frame, "pic 80 8 net"));

    // The client is still paused, so the cvar alone removes the picture.
    Cvar_SetValueQuick(&scr_showpause, 0);
    cl.lastmessagetime = 9.8f;
    const Lines quiet = HudFixture::Draw(SCR_DrawGameLayers);
    EXPECT_FALSE(Has(quiet, "pic 80 84 gfx/pause.lmp"));
    EXPECT_FALSE(Has(quiet, "pic 80 8 net"));
    // The destructor does not restore this one, and later tests expect it on.
    Cvar_SetValueQuick(&scr_showpause, 1);
}

TEST(ScreenLayers, DevelopmentStatisticsShowCurrentAndPeak) {
    constexpr int BOTTOM_LEFT = 7;
    ScreenLayers screen;
    Cvar_SetValueQuick(&devstats, 1);
    // The values stand in the order of the rows below, from Edicts to Tempents.
    dev_stats = {600, 1100, 12, 3, 4, 5, 6};
    dev_peakstats = {640, 8000, 20, 30, 40, 50, 60};
    const Lines frame = HudFixture::Draw(SCR_DrawGameLayers);
    // The background fits the text exactly: 19 characters of 8 pixels are 152 wide and nine lines
    // are 72 high.
    EXPECT_TRUE(Has(frame, "fill 0 128 152 72 0"));
    EXPECT_EQ(Text(frame, BOTTOM_LEFT), (Lines{"string 0 128 devstats |Curr Peak", "string 0 136 ---------+---------",
                                               "string 0 144 Edicts   | 600  640", "string 0 152 Packet   |1100 8000",
                                               "string 0 160 Visedicts|  12   20", "string 0 168 Efrags   |   3   30",
                                               "string 0 176 Dlights  |   4   40", "string 0 184 Beams    |   5   50",
                                               "string 0 192 Tempents |   6   60"}));
    dev_stats = dev_peakstats = {};
}

TEST(ScreenLayers, FrameRateMovesUpForTheClock) {
    constexpr int BOTTOM_RIGHT = 8;
    ScreenLayers screen;
    Cvar_SetValueQuick(&scr_showfps, 1);
    // The frame counter is global and may start anywhere, so the test counts from its present
    // value and restores it at the end.
    const int first = r_frame.framenumber;
    HudFixture::Draw(SCR_DrawGameLayers);  // starts a measurement
    realtime += 1;
    r_frame.framenumber = first + 50;
    EXPECT_EQ(Text(HudFixture::Draw(SCR_DrawGameLayers), BOTTOM_RIGHT), Lines{"string 256 192   50 fps"});

    Cvar_SetValueQuick(&scr_clock, 1);
    cl.time = 65.5;
    // No time has passed since the last drawing, so the measured 50 stays. The clock takes the
    // bottom line at 192 and the rate moves up by 8; both end at x 320.
    EXPECT_EQ(Text(HudFixture::Draw(SCR_DrawGameLayers), BOTTOM_RIGHT),
              (Lines{"string 256 184   50 fps", "string 288 192 1:05"}));
    r_frame.framenumber = first;
}

TEST(ScreenLayers, TheFinaleShowsItsPictureAndSpellsOutItsText) {
    ScreenLayers screen;
    cl.intermission = 2;
    cl.time = 5.25;
    SCR_StoreCenterPrint("abcd", 2, 5);
    const Lines frame = HudFixture::Draw(SCR_DrawFinale);
    // Stand-in pictures are 160 wide.
    EXPECT_EQ(frame[1], "pic 80 16 gfx/finale.lmp");
    // A quarter second at 8 characters a second is a budget of 2, which lets the third character
    // through, as in the intermission cases above.
    EXPECT_EQ(Text(frame, 3), (Lines{"char 144 70 97", "char 152 70 98", "char 160 70 99"}));
}
