/*
 * Sets client statistics, items and cvars, draws the status bar or one of its parts and compares
 * the recorded picture and string lines. The fixture also decides which picture lumps exist, and
 * Sbar_LoadHudPics chooses the HUD style from them, so a test that changes the lumps must load
 * again before it draws. Tables of cases share one fixture and call Reset() between cases where
 * client state matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "hud_fixture.h"
#include "ui/hud_pictures.h"
#include "ui/inventory_row.h"
#include "ui/screen.h"
#include "ui/status_bar.h"

using Lines = std::vector<std::string>;

namespace {

// The big digits drawn on the main row, in order.
Lines Digits(const Lines& frame) {
    // "num_" is also part of "anum_", so digits of both colours are collected.
    Lines digits;
    for (const std::string& line : frame)
        if (line.starts_with("pic ") && line.find("num_") != std::string::npos) digits.push_back(line);
    return digits;
}

bool Draws(const Lines& frame, const std::string& name) {
    return !HudFixture::PicLines(frame, name).empty();
}

}  // namespace

TEST(StatusBar, TheMainRowShowsArmourFaceHealthAndAmmunition) {
    HudFixture hud;
    cl.stats[STAT_HEALTH] = 100;
    cl.stats[STAT_ARMOR] = 25;
    cl.stats[STAT_AMMO] = 10;
    const Lines frame = hud.Hud();
    // Each number is right-aligned in three places of 24 pixels. Health uses 136, 160 and 184; the
    // two-digit armour and ammunition leave their first place empty.
    EXPECT_EQ(Digits(frame), (Lines{"pic 48 24 anum_2", "pic 72 24 anum_5", "pic 136 24 num_1", "pic 160 24 num_0",
                                    "pic 184 24 num_0", "pic 272 24 anum_1", "pic 296 24 anum_0"}));
    EXPECT_EQ(HudFixture::PicLines(frame, "face1"), Lines{"pic 112 24 face1"});
    EXPECT_TRUE(Draws(frame, "sbar"));
    EXPECT_TRUE(Draws(frame, "ibar"));
}

TEST(StatusBar, NumbersKeepThreePlaces) {
    // Too large a number becomes 999, but -1234 keeps just its last three characters, 234, and so
    // loses the minus sign.
    const struct {
        int number;
        Lines digits;
    } cases[] = {
        {150, {"pic 136 24 num_1", "pic 160 24 num_5", "pic 184 24 num_0"}},
        {1234, {"pic 136 24 num_9", "pic 160 24 num_9", "pic 184 24 num_9"}},
        {-5, {"pic 160 24 num_minus", "pic 184 24 num_5"}},
        {-1234, {"pic 136 24 num_2", "pic 160 24 num_3", "pic 184 24 num_4"}},
        {7, {"pic 184 24 num_7"}},
    };
    HudFixture hud;
    for (const auto& c : cases)
        EXPECT_EQ(HudFixture::Draw([&] { Sbar_DrawNumber(136, c.number, 0); }), c.digits) << c.number;
}

TEST(StatusBar, LowArmourHealthAndAmmunitionTurnColourOne) {
    // The limits themselves still count as low: 25 for armour and health, 10 for ammunition. The
    // second case puts armour and ammunition one above and health on its limit, so the digits left
    // over are those of health.
    const struct {
        int armour, health, ammo;
        const char* low;  // the colour-one digits drawn
    } cases[] = {
        {25, 26, 10, "anum_2 anum_5 anum_1 anum_0 "},
        {26, 25, 11, "anum_2 anum_5 "},
    };
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        cl.stats[STAT_ARMOR] = c.armour;
        cl.stats[STAT_HEALTH] = c.health;
        cl.stats[STAT_AMMO] = c.ammo;
        std::string low;
        // Keeps what follows the last space of each line, which is the picture name without its
        // position.
        for (const std::string& line : Digits(hud.Hud()))
            if (line.find("anum_") != std::string::npos) low += line.substr(line.rfind(' ') + 1) + " ";
        EXPECT_EQ(low, c.low) << c.armour;
    }
}

TEST(StatusBar, DeathOrShowscoresReplacesTheMainRowAndViewsizeDropsRows) {
    // Viewsize 110 drops the inventory row and 120 the main row too, but the score panel of a dead
    // player is drawn even then.
    const struct {
        int health;
        const char* command;
        float viewsize;
        bool ibar, sbar, scorebar;
    } cases[] = {
        {100, "", 100, true, true, false},
        {0, "", 100, true, false, true},
        {100, "+showscores\n", 100, true, false, true},
        {100, "+showscores\n-showscores\n", 100, true, true, false},
        {100, "", 110, false, true, false},
        {100, "", 120, false, false, false},
        {0, "", 120, false, false, true},
    };
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        cl.stats[STAT_HEALTH] = c.health;
        Cvar_SetValueQuick(&scr_viewsize, c.viewsize);
        hud.Run(c.command);
        const Lines frame = hud.Hud();
        const std::string label = std::to_string(c.health) + " " + c.command + std::to_string(c.viewsize);
        EXPECT_EQ(Draws(frame, "ibar"), c.ibar) << label;
        EXPECT_EQ(Draws(frame, "sbar"), c.sbar) << label;
        EXPECT_EQ(Draws(frame, "scorebar"), c.scorebar) << label;
    }
}

TEST(StatusBar, AWeaponFlashesAfterItsPickupThenShowsWhetherItIsActive) {
    // The flash picture is one more than the whole tenths of a second since the pickup: 0.35 gives
    // 3, so inva4. The value lies between two tenths, so rounding to float cannot move it to
    // another picture. A pickup time in the future shows the first picture.
    const struct {
        double since;
        int active;
        const char* picture;
    } cases[] = {
        {0.35, 0, "inva4_nailgun"}, {0.0, 0, "inva1_nailgun"},  {1.0, 4, "inv2_nailgun"},
        {1.0, 1, "inv_nailgun"},    {-0.5, 0, "inva1_nailgun"},  // the clock stepped back
    };
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        // Bit 2 goes with itemtimes[2] and with x = 2 * 24 = 48. An active weapon of 4 is the same
        // bit, so it selects inv2; 1 is another weapon.
        cl.items = 1 << 2;
        cl.time = 10.0;
        cl.itemtimes[2] = static_cast<float>(10.0 - c.since);
        cl.stats[STAT_ACTIVEWEAPON] = c.active;
        EXPECT_EQ(HudFixture::PicLines(hud.Hud(), c.picture), Lines{std::string("pic 48 8 ") + c.picture}) << c.since;
    }
}

TEST(StatusBar, TheFaceFollowsPowerupsHealthAndPain) {
    // Without powerups the face is 5 minus health / 20, kept within 1 to 5: 79 / 20 is 3, so
    // face2. Pain uses the same step, so 50 gives face_p3. A powerup replaces the health face, and
    // bits 19 and 20 together have a face of their own.
    const struct {
        int items;
        int health;
        bool pain;
        const char* face;
    } cases[] = {
        {0, 100, false, "face1"},
        {0, 99, false, "face1"},
        {0, 79, false, "face2"},
        {0, 19, false, "face5"},
        {0, -3, false, "face5"},
        {0, 50, true, "face_p3"},
        {1 << 22, 50, false, "face_quad"},
        {1 << 19, 50, false, "face_invis"},
        {1 << 20, 50, false, "face_invul2"},
        {(1 << 19) | (1 << 20), 50, false, "face_inv2"},
    };
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        cl.items = c.items;
        cl.stats[STAT_HEALTH] = c.health;
        cl.time = 5;
        // The time is 5, so 6 is still in pain and 4 is already over.
        cl.painfaceuntil = c.pain ? 6.0f : 4.0f;
        EXPECT_EQ(HudFixture::Draw(Sbar_DrawFragsAndFace), Lines{std::string("pic 112 24 ") + c.face}) << c.face;
    }
}

TEST(StatusBar, ATeamBorderNeedsAScoreSlotForTheViewEntity) {
    // Entities count from 1, so with two players just 1 and 2 have a score slot. For 0, 3 and 40
    // the bar must draw the ordinary face instead of reading a slot that does not exist.
    const struct {
        int viewentity;
        bool border;
    } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}, {40, false}};
    HudFixture hud;
    for (const auto& c : cases) {
        hud.Reset();
        hud.lumps.merge(HudValkeLumps());
        hud.lumps.merge(HudSorvanicLumps());
        // Both styles' lumps are there and HUDSTYLE_SORVANIC is tried first. One lump that loads
        // as "nul" makes it fail, which leaves HUDSTYLE_VALKE.
        hud.nul_lumps = {"sb_eshld"};
        Sbar_LoadHudPics();
        ASSERT_EQ(activehudstyle, HUDSTYLE_VALKE);
        hud.SetPlayers({3, 4});
        hud.Run("teamplay 4\n");
        cl.viewentity = c.viewentity;
        const Lines frame = hud.Hud();
        EXPECT_EQ(Draws(frame, "r_teambord"), c.border) << c.viewentity;
        EXPECT_EQ(Draws(frame, "face1"), !c.border) << c.viewentity;
    }
}

TEST(StatusBar, TheStyleFollowsTheLumpsTheArchiveHolds) {
    HudFixture hud;
    Sbar_LoadHudPics();
    EXPECT_EQ(activehudstyle, HUDSTYLE_BASE);
    // The first missing lump ends each style's trial, silently.
    EXPECT_EQ(hud.trials, (std::vector<std::string>{"inv_laser", "r_invbar1"}));
    EXPECT_EQ(hud.Output(), "");

    hud.lumps.merge(HudSorvanicLumps());
    // Clears the record so that the count covers the next load alone.
    hud.trials.clear();
    Sbar_LoadHudPics();
    EXPECT_EQ(activehudstyle, HUDSTYLE_SORVANIC);
    EXPECT_EQ(hud.trials.size(), 37u);  // the second style is not tried

    // A lump that is listed but loads as "nul" counts as missing. The trial moves on to the second
    // style, which stops at its first lump, and the base style remains.
    hud.nul_lumps = {"sb_eshld"};
    hud.trials.clear();
    Sbar_LoadHudPics();
    EXPECT_EQ(activehudstyle, HUDSTYLE_BASE);
    EXPECT_EQ(hud.trials.back(), "r_invbar1");
}

TEST(StatusBar, TheScorePanelCentresOrScrollsItsSecondLine) {
    HudFixture hud;
    // Zero health puts the score panel in place of the main row.
    cl.stats[STAT_HEALTH] = 0;
    // The map name adds " (e1m1)", 7 characters, so 34 letters bring the line to 41, one more than
    // the 40 that fit into 320 pixels.
    const std::string forty_one(41 - 7, 'x');
    std::snprintf(cl.levelname, sizeof(cl.levelname), "%s", forty_one.c_str());
    std::snprintf(cl.mapname, sizeof(cl.mapname), "%s", "e1m1");  // "x...x (e1m1)": 41 characters
    Lines strings;
    // The second line of the panel is the one at y 28.
    for (const std::string& line : hud.Hud())
        if (line.starts_with("string ") && line.find(" 28 ") != std::string::npos) strings.push_back(line);
    ASSERT_EQ(strings.size(), 2u);  // the text twice, scrolling

    std::snprintf(cl.mapname, sizeof(cl.mapname), "%s", "e1m");  // 40 characters: centred
    strings.clear();
    for (const std::string& line : hud.Hud())
        if (line.starts_with("string ") && line.find(" 28 ") != std::string::npos) strings.push_back(line);
    // 40 characters fill the 320 pixels exactly, so the centred text starts at x 0 and is drawn
    // once.
    EXPECT_EQ(strings, Lines{"string 0 28 " + forty_one + " (e1m)"});
}
