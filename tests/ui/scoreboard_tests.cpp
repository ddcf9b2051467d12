/*
 * Fills in player scores or level statistics in the global client state, runs a ranking or
 * intermission drawing function and checks the recorded drawing calls, one text line per call.
 * Sorting leaves its result in fragorder and fragordercount, which the tests read through Order().
 * RowsAt and PicsAtRow then pick characters by column and pictures by row out of the recorded
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "hud_fixture.h"
#include "render/vid_state.h"
#include "ui/intermission.h"
#include "ui/scoreboard.h"
#include "ui/screen.h"

using Lines = std::vector<std::string>;

namespace {

// The y of each ranking line, from the frag characters at column x.
std::vector<int> RowsAt(const Lines& frame, int x) {
    std::vector<int> rows;
    for (const std::string& line : frame) {
        int cx = 0, cy = 0, code = 0;
        // Requiring all three conversions rejects lines of other kinds, which would leave the
        // zeros in place.
        if (std::sscanf(line.c_str(), "char %d %d %d", &cx, &cy, &code) == 3 && cx == x) rows.push_back(cy);
    }
    return rows;
}

// The pictures drawn at row y, in order.
Lines PicsAtRow(const Lines& frame, int y) {
    Lines found;
    for (const std::string& line : frame) {
        int px = 0, py = 0;
        if (std::sscanf(line.c_str(), "pic %d %d", &px, &py) == 2 && py == y) found.push_back(line);
    }
    return found;
}

// Just the first fragordercount entries belong to the ranking; anything behind them is not part of
// it.
std::vector<int> Order() {
    return std::vector<int>(fragorder, fragorder + fragordercount);
}

}  // namespace

TEST(Scoreboard, PlayersRankByFragsAndEqualFragsKeepSlotOrder) {
    HudFixture hud;
    hud.SetPlayers({5, 7, 5});
    const Lines frame = HudFixture::Draw(Sbar_DrawDeathmatchRanking);
    EXPECT_EQ(Order(), (std::vector<int>{1, 0, 2}));
    // Column 96 is just left of the units digit at 104, so even one-digit scores put one character
    // per line there.
    EXPECT_EQ(RowsAt(frame, 96), (std::vector<int>{40, 50, 60}));
    // Slot 1's seven frags on the first line, its name in the other half of the character set.
    EXPECT_NE(std::find(frame.begin(), frame.end(), "char 104 40 55"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "char 144 40 240"), frame.end());  // 'p' + 128
    EXPECT_NE(std::find(frame.begin(), frame.end(), "char 72 50 12"), frame.end());    // own slot 0, second
    EXPECT_EQ(frame.back(), "canvas 4");
}

TEST(Scoreboard, EmptyNamesAndSlotsPastMaxclientsStayOut) {
    HudFixture hud;
    hud.SetPlayers({1, 9, 3});
    // Slot 1 has the most frags, so it would lead the order if an empty name did not exclude it.
    hud.scores[1].name[0] = 0;
    Sbar_SortFrags();
    EXPECT_EQ(Order(), (std::vector<int>{2, 0}));
    // Slot 2 still has its name and frags, but now lies past the limit.
    cl.maxclients = 1;
    Sbar_SortFrags();
    EXPECT_EQ(Order(), (std::vector<int>{0}));
}

TEST(Scoreboard, TheMiniRankingCentresThePlayersOwnLine) {
    // With own position 7 the list starts three places above, at 4, whose frags are 19 - 4 = 15.
    // At viewsize 110 just the four lines from y 24 down remain and it starts one place above, at
    // 6, with 13. Position 0 has nobody above it, so the list starts there. Too narrow a window or
    // viewsize 120 draws nothing.
    const struct {
        int width;
        float viewsize;
        int own_position;  // in the ranking
        std::vector<int> rows;
        int first_frags;
    } cases[] = {
        {640, 100, 7, {0, 8, 16, 24, 32, 40}, 15},      // positions 4 to 9
        {640, 100, 0, {0, 8, 16, 24, 32, 40, 48}, 19},  // positions 0 to 6
        {640, 110, 7, {24, 32, 40, 48}, 13},            // positions 6 to 9
        {511, 100, 0, {}, 0},
        {640, 120, 0, {}, 0},
    };
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        // Ten players with frags 19 down to 10 in slot order.
        hud.SetPlayers({19, 18, 17, 16, 15, 14, 13, 12, 11, 10});
        // View entities count from 1 and slots from 0. The frags fall in slot order, so slot and
        // ranking position are the same number.
        cl.viewentity = c.own_position + 1;
        vid.width = c.width;
        Cvar_SetValueQuick(&scr_viewsize, c.viewsize);
        const Lines frame = HudFixture::Draw(Sbar_DrawMiniRanking);
        EXPECT_EQ(RowsAt(frame, 340), c.rows) << c.width << " " << c.viewsize << " " << c.own_position;
        if (!c.rows.empty()) {
            // Every score is from 10 to 19, so the tens digit is the same in each case. to_string
            // turns the character into its code, here "49", which is the form the recorded lines
            // use.
            const std::string tens = "char 340 " + std::to_string(c.rows[0]) + " " + std::to_string('1');
            const std::string units =
                "char 348 " + std::to_string(c.rows[0]) + " " + std::to_string('0' + c.first_frags % 10);
            EXPECT_NE(std::find(frame.begin(), frame.end(), tens), frame.end());
            EXPECT_NE(std::find(frame.begin(), frame.end(), units), frame.end()) << c.first_frags;
        }
    }
}

TEST(Intermission, TheCompletionScreenShowsTimeSecretsAndKills) {
    // 65 seconds is 1:05. Minutes grow to the left from x 200 in steps of 24, so the 100 of 6000
    // seconds starts at 152. A negative time shows as 0:00.
    const struct {
        int seconds;
        Lines time;
    } cases[] = {
        {65, {"pic 200 64 num_1", "pic 224 64 num_colon", "pic 240 64 num_0", "pic 264 64 num_5"}},
        {6000,
         {"pic 152 64 num_1", "pic 176 64 num_0", "pic 200 64 num_0", "pic 224 64 num_colon", "pic 240 64 num_0",
          "pic 264 64 num_0"}},
        {-30, {"pic 200 64 num_0", "pic 224 64 num_colon", "pic 240 64 num_0", "pic 264 64 num_0"}},
    };
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        cl.intermission = 1;
        cl.intermissiontime = c.seconds;
        cl.stats[STAT_FOUNDSECRETS] = 2;
        cl.stats[STAT_TOTALSECRETS] = 3;
        cl.stats[STAT_KILLEDMONSTERS] = 17;
        cl.stats[STAT_TOTALMONSTERS] = 25;
        const Lines frame = hud.Intermission();
        EXPECT_EQ(PicsAtRow(frame, 64), c.time) << c.seconds;
        Lines tally = PicsAtRow(frame, 104);
        for (const std::string& line : PicsAtRow(frame, 144)) tally.push_back(line);
        // Totals end at x 288 whatever their length: 3 is drawn there alone, while 25 starts at
        // 264.
        EXPECT_EQ(tally,
                  (Lines{"pic 200 104 num_2", "pic 224 104 num_slash", "pic 288 104 num_3", "pic 176 144 num_1",
                         "pic 200 144 num_7", "pic 224 144 num_slash", "pic 264 144 num_2", "pic 288 144 num_5"}));
    }
}

TEST(Intermission, DeathmatchShowsTheRankingAndTheBarDrawsNothing) {
    HudFixture hud;
    hud.SetPlayers({2, 4});
    cl.gametype = 1;
    cl.intermission = 1;
    const Lines frame = hud.Intermission();
    EXPECT_EQ(frame.front(), "canvas 3");
    EXPECT_EQ(HudFixture::PicLines(frame, "gfx/ranking.lmp").size(), 1u);
    // The intermission screen has taken over, so the status bar must add nothing on top of it.
    EXPECT_EQ(hud.Hud(), Lines{});
}
