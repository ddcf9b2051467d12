/*
 * Checks the view code: the colour shifts that tint the screen, and the camera's position and
 * angles. Tests set up a player and the client globals, run console text or a damage message where
 * needed, call one step of the view code and read viewblend, cl.colourshifts, damagekick or
 * v_view. Several results depend on the frame time and on what the previous call stored, so the
 * order of the calls and the clock values set before them are part of each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/colour_shifts.h"
#include "client/view.h"
#include "core/cvar.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "models/model.h"
#include "scene_fixture.h"

namespace {

// The player standing at `origin`, alive, eyes 22 units up, in a game that has just begun.
cliententity_t& Player(SceneFixture& scene, const vec3_t& origin) {
    cliententity_t& player = scene.Entity(1, origin, origin);
    player.origin = origin;
    cl.stats[STAT_HEALTH] = 100;
    cl.stats[STAT_VIEWHEIGHT] = 22;
    // With both clocks equal, no game time has passed for the first view. The frame time of 0.05
    // is what the expected drift and punch values are worked out from.
    cl.time = cl.oldtime = 0;
    host_frametime = 0.05;
    return player;
}

// One damage message's body, read as the server message reader would.
void Damage(int armour, int blood, const vec3_t& from) {
    // Static because net_message still points at these bytes after the function returns, and
    // callers go on to check the read position.
    static uint8_t data[64];
    sizebuf_t message = {false, false, data, sizeof data, 0};
    MSG_WriteByte(&message, armour);
    MSG_WriteByte(&message, blood);
    for (int i = 0; i < 3; i++) MSG_WriteCoord(&message, from[i], cl.protocolflags);
    net_message = message;
    MSG_BeginReading();
    V_ParseDamage();
}

}  // namespace

TEST(ColourShifts, DamageAddsUpToItsLimitAndColoursByArmour) {
    // Each hit adds three times its count, which is half of armour plus blood. Blood 30 gives 15
    // and so 45 a hit, 90 after two; blood 60 would give 180 and stops at 150. The colour depends
    // on armour: pure red without any, and the palest when armour took more than blood did.
    const struct {
        int armour, blood, hits;
        float percent;
        int red, green, blue;
    } cases[] = {
        {0, 30, 2, 90, 255, 0, 0},      {0, 60, 2, 150, 255, 0, 0},
        {0, 5, 1, 30, 255, 0, 0},  // never less than a count of 10
        {40, 10, 1, 75, 200, 100, 100}, {10, 40, 1, 75, 220, 50, 50},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        Player(scene, {{0, 0, 0}});
        for (int i = 0; i < c.hits; i++) Damage(c.armour, c.blood, {{100, 0, 0}});
        const colourshift_t& damage = cl.colourshifts[CSHIFT_DAMAGE];
        EXPECT_FLOAT_EQ(damage.percent, c.percent) << c.armour << " " << c.blood;
        EXPECT_EQ(damage.destcolor[0], c.red);
        EXPECT_EQ(damage.destcolor[1], c.green);
        EXPECT_EQ(damage.destcolor[2], c.blue);
        EXPECT_FLOAT_EQ(cl.painfaceuntil, 0.2f);
    }
}

TEST(ColourShifts, DamageFromAheadKicksThePitch) {
    SceneFixture scene;
    Player(scene, {{0, 0, 0}});
    // Blood 40 is a count of 20, and each count is worth 0.6 degrees of pitch, which gives the 12
    // below. The source lies along x, the way the player faces.
    Damage(0, 40, {{100, 0, 0}});
    // Count 20 straight ahead: all pitch, no roll, for the full kick time.
    EXPECT_FLOAT_EQ(damagekick.pitch, 12);
    EXPECT_NEAR(damagekick.roll, 0, 1e-5f);
    EXPECT_FLOAT_EQ(damagekick.time, 0.5f);
}

TEST(ColourShifts, DamageBeforeAnyMapIsReadAndIgnored) {
    SceneFixture scene;
    cl.entities = nullptr;
    Damage(0, 40, {{100, 0, 0}});
    // Two bytes and three coordinates of two bytes each. They must be read even without a map, so
    // that the next command starts in the right place.
    EXPECT_EQ(msg_readcount, 2 + 3 * 2);
    EXPECT_EQ(cl.colourshifts[CSHIFT_DAMAGE].percent, 0);
}

TEST(ColourShifts, TheBlendCombinesTheShiftsAsTheSettingsAllow) {
    // The alpha is the strength of the shift over 255, so lava at half strength has 75 where it
    // would have 150 in full. Water replaces the custom tint and is not mixed with it. In the
    // intermission row a bonus flash is started as well, and it must not show.
    const struct {
        const char* name;
        int contents;
        const char* setup;  // console text run first
        int intermission;
        float r, g, b, a;
    } cases[] = {
        {"under water", CONTENT_WATER, "", 0, 130 / 255.0f, 80 / 255.0f, 50 / 255.0f, 128 / 255.0f},
        {"in open air", CONTENT_EMPTY, "", 0, 0, 0, 0, 0},
        {"a custom tint in open air", CONTENT_EMPTY, "v_cshift 255 0 0 50\n", 0, 1, 0, 0, 50 / 255.0f},
        {"the custom tint gives way to water", CONTENT_WATER, "v_cshift 255 0 0 50\n", 0, 130 / 255.0f, 80 / 255.0f,
         50 / 255.0f, 128 / 255.0f},
        {"no shifts at all", CONTENT_WATER, "gl_cshiftpercent 0\n", 0, 0, 0, 0, 0},
        {"half strength", CONTENT_LAVA, "gl_cshiftpercent_contents 50\n", 0, 1, 80 / 255.0f, 0, 75 / 255.0f},
        {"intermission shows contents only", CONTENT_SLIME, "bf\n", 1, 0, 25 / 255.0f, 5 / 255.0f, 150 / 255.0f},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        // Console settings could carry over from one row to the next, so they are put back before
        // the row's own setup runs.
        scene.Run("v_cshift 130 80 50 0\ngl_cshiftpercent 100\ngl_cshiftpercent_contents 100\n");
        scene.Run(c.setup);
        cl.intermission = c.intermission;
        // Changing the contents must also work out the blend again, since nothing else is called
        // before viewblend is read.
        V_ContentsShift(c.contents);
        EXPECT_NEAR(viewblend[0], c.r, 1e-5f) << c.name;
        EXPECT_NEAR(viewblend[1], c.g, 1e-5f) << c.name;
        EXPECT_NEAR(viewblend[2], c.b, 1e-5f) << c.name;
        EXPECT_NEAR(viewblend[3], c.a, 1e-5f) << c.name;
    }
}

TEST(ColourShifts, TheBonusFlashFadesAndPowerupsFollowTheItems) {
    SceneFixture scene;
    host_frametime = 0.1;
    scene.Run("bf\n");
    // Both powerups are held at once, to show which tint is chosen; only one can fill the shared
    // powerup slot.
    cl.items = (1 << 22) | (1 << 21);
    V_UpdateColorShifts();
    EXPECT_FLOAT_EQ(cl.colourshifts[CSHIFT_BONUS].percent, 40);
    EXPECT_EQ(cl.colourshifts[CSHIFT_POWERUP].destcolor[2], 255);  // quad wins over the suit
    EXPECT_FLOAT_EQ(cl.colourshifts[CSHIFT_POWERUP].percent, 30);
    EXPECT_GT(viewblend[3], 0);
    // The flash stood at 40 after the first frame. After five more it must be exactly zero, not a
    // negative strength.
    for (int i = 0; i < 5; i++) V_UpdateColorShifts();
    EXPECT_EQ(cl.colourshifts[CSHIFT_BONUS].percent, 0);
    cl.items = 0;
    V_UpdateColorShifts();
    EXPECT_EQ(cl.colourshifts[CSHIFT_POWERUP].percent, 0);
}

TEST(ColourShifts, BlendBytesAreClampedBeforeConversion) {
    const struct {
        float blend[4];
        uint8_t bytes[4];
    } cases[] = {
        {{0.5f, 1.0f, 0.0f, 0.502f}, {127, 255, 0, 128}},
        {{2.0f, -1.0f, NAN, 1.5f}, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        uint8_t bytes[4];
        V_BlendColourBytes(c.blend, bytes);
        for (int i = 0; i < 4; i++) EXPECT_EQ(bytes[i], c.bytes[i]) << i;
    }
}

TEST(View, StrafingRollsTheViewUpToTheFullAngle) {
    const struct {
        float side;
        float roll;
    } cases[] = {{400, 2}, {100, 1}, {-100, -1}, {0, 0}, {200, 2}};
    SceneFixture scene;
    // With zero angles the player faces along x and right is negative y, so the side speed is
    // negated to mean a move to the right. The roll grows in step with the speed up to 2 degrees
    // at 200 and stays there: 100 gives 1, and 400 still gives 2.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(V_CalcRoll({{0, 0, 0}}, {{0, -c.side, 0}}), c.roll) << c.side;
}

TEST(View, BobFollowsTheHorizontalSpeedWithinItsLimits) {
    // The full bob is 0.02 of the speed, 6.4 at 320. Of that 0.3 is constant and 0.7 swings: at
    // time 0 the swing is nil, which leaves 1.92; at 0.15 it is at its top, and the sum is cut to
    // 4; at 0.45 it is at its bottom.
    const struct {
        float speed;
        double time;
        float bob;
    } cases[] = {
        {0, 0.15, 0},      {320, 0.15, 4},       // the top of the cycle would be 6.4
        {320, 0.0, 1.92f}, {320, 0.45, -2.56f},  // going down: 1.92 - 4.48
        {100, 0.15, 2},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        cl.time = c.time;
        cl.velocity = {{0, c.speed, 0}};
        EXPECT_NEAR(V_CalcBob(), c.bob, 1e-4f) << c.speed << " " << c.time;
    }
}

TEST(View, TheCameraStandsAtEyeHeightAndADeadPlayerLiesOnItsSide) {
    SceneFixture scene;
    cliententity_t& player = Player(scene, {{100, 200, 300}});
    cl.viewangles = {{10, 45, 0}};
    V_SetupView();
    // The camera is moved by 1/32 on each axis, which keeps it from lying exactly on a plane of
    // the map when the player stands at whole coordinates. The height is 300 + 22 plus that same
    // nudge.
    EXPECT_FLOAT_EQ(v_view.origin[0], 100 + 1.0f / 32);
    EXPECT_FLOAT_EQ(v_view.origin[2], 322 + 1.0f / 32);
    EXPECT_EQ(v_view.angles, (vec3_t{{10, 45, 0}}));
    // The player's model gets the view's pitch with its sign turned, while the yaw is copied
    // unchanged.
    EXPECT_FLOAT_EQ(player.angles[0], -10);
    EXPECT_FLOAT_EQ(player.angles[1], 45);

    cl.stats[STAT_HEALTH] = 0;
    V_SetupView();
    EXPECT_FLOAT_EQ(v_view.angles[2], 80);
}

TEST(View, CameraOffsetsStayInsideTheBoxAndOnlyInSinglePlayer) {
    // Offsets are limited to a box around the player: 14 to the side, and from 22 below to 30
    // above the origin. The limit comes after the 1/32 nudge, so limited values are exact while
    // the others still carry it. An offset of 5 in y gives -5, as it counts to the right. With 8
    // clients the offsets are ignored.
    const struct {
        int maxclients;
        const char* offsets;
        vec3_t origin;
    } cases[] = {
        {1, "scr_ofsx 1000\nscr_ofsy 0\nscr_ofsz -1000\n", {{14, 1.0f / 32, -22}}},
        {1, "scr_ofsx 0\nscr_ofsy 5\nscr_ofsz 1000\n", {{1.0f / 32, -5 + 1.0f / 32, 30}}},
        {8, "scr_ofsx 1000\nscr_ofsy 0\nscr_ofsz -1000\n", {{1.0f / 32, 1.0f / 32, 22 + 1.0f / 32}}},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        Player(scene, {{0, 0, 0}});
        cl.maxclients = c.maxclients;
        scene.Run(c.offsets);
        V_SetupView();
        for (int i = 0; i < 3; i++) EXPECT_NEAR(v_view.origin[i], c.origin[i], 1e-4f) << c.offsets << " " << i;
    }
}

TEST(View, WeaponPunchIsAddedAsTheSettingSays) {
    // Setting 1 adds the punch at once. 0 turns it off, and so does a value the code does not
    // know, such as 3.
    const struct {
        const char* gunkick;
        float pitch;
    } cases[] = {{"1", -4}, {"0", 0}, {"3", 0}};
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        Player(scene, {{0, 0, 0}});
        cl.punchangle = {{-4, 0, 0}};
        Cvar_Set("v_gunkick", c.gunkick);
        V_SetupView();
        EXPECT_FLOAT_EQ(v_view.angles[0], c.pitch) << c.gunkick;
    }
}

TEST(View, ASmoothedPunchIsReachedWithinATenthOfASecond) {
    SceneFixture scene;
    Player(scene, {{0, 0, 0}});
    Cvar_Set("v_gunkick", "2");
    // Two punches are given because smoothing moves from the one before to the latest. The way
    // from 0 to -4 takes a tenth of a second, so a frame of 0.05 covers 2 degrees, the second
    // frame arrives, and the third must not overshoot.
    CL_PushPunch({{0, 0, 0}}, 0.0);
    CL_PushPunch({{-4, 0, 0}}, 1.0);
    host_frametime = 0.05;
    V_SetupView();
    EXPECT_FLOAT_EQ(v_view.angles[0], -2);
    V_SetupView();
    EXPECT_FLOAT_EQ(v_view.angles[0], -4);
    V_SetupView();
    EXPECT_FLOAT_EQ(v_view.angles[0], -4);
}

TEST(View, ClimbingAStepRaisesTheCameraGradually) {
    SceneFixture scene;
    cliententity_t& player = Player(scene, {{0, 0, 0}});
    cl.onground = 1;
    // Lets the view store the height the player stands at. Without this call there would be no old
    // height for the camera to climb from.
    V_SetupView();
    player.origin[2] = 16;
    const float expected[] = {-12, -8, -4, 0};  // 80 units a second, at most 12 behind
    for (float lag : expected) {
        // The old time has to be stored before the clock moves on, because the camera climbs by
        // their difference: 80 * 0.05 = 4 units a frame.
        cl.oldtime = cl.time;
        cl.time += 0.05;
        V_SetupView();
        EXPECT_NEAR(v_view.origin[2], 16 + 22 + 1.0f / 32 + lag, 1e-4f) << lag;
    }
}

TEST(View, ThePitchDriftsToTheIdealPitchOnlyOnTheGround) {
    const struct {
        const char* name;
        int onground, noclip, demo;
        float pitch;
    } cases[] = {
        {"on the ground", 1, 0, 0, 60 - 500 * 0.05f},
        {"in the air", 0, 0, 0, 60},
        {"noclip", 1, 1, 0, 60},
        {"demo playback", 1, 0, 1, 60},
    };
    SceneFixture scene;
    for (const auto& c : cases) {
        scene.NewMap();
        Player(scene, {{0, 0, 0}});
        // Looking well down, at 60, leaves room for a full frame of drift: 500 degrees a second
        // for 0.05 seconds is 25, which ends at 35.
        cl.viewangles = {{60, 0, 0}};
        cl.onground = c.onground;
        noclip_angle_flag = c.noclip;
        cls.playingdemo = c.demo;
        cl.time = 1;
        // Asks for the drift to begin. The view set up next moves the pitch only if the player is
        // on the ground, not in noclip and not watching a demo.
        scene.Run("centerview\n");
        V_SetupView();
        EXPECT_NEAR(cl.viewangles[0], c.pitch, 1e-4f) << c.name;
    }
    // These flags are globals that tests run later in the same program would see, so they are put
    // back here.
    noclip_angle_flag = 0;
    cls.playingdemo = 0;
}

TEST(View, AWeaponModelOutsideTheListGivesNoModel) {
    SceneFixture scene;
    Player(scene, {{100, 200, 300}});
    // The valid index comes first, so each later row also shows that the old model is removed and
    // not merely left unset.
    const struct {
        int index;
        bool model;
    } cases[] = {{2, true}, {0, false}, {-1, false}, {2048, false}, {65535, false}};
    for (const auto& c : cases) {
        cl.stats[STAT_WEAPONMODELI] = c.index;
        V_SetupView();
        EXPECT_EQ(cl.weaponentity.model != nullptr, c.model) << c.index;
    }
}

TEST(View, ANotANumberOriginDoesNoHarm) {
    SceneFixture scene;
    const float nan = std::nanf("");
    Player(scene, {{nan, 200, nan}});
    // Comparisons with a NaN are false, so limits can let it through. The bad velocity takes it
    // into the bob and roll as well, and the valid weapon index brings in the weapon's placement.
    cl.velocity = {{nan, nan, 0}};
    cl.stats[STAT_WEAPONMODELI] = 2;
    V_SetupView();
    EXPECT_TRUE(std::isnan(v_view.origin[0]));
    // Only the bad axes may be spoiled: y is still the player's 200 plus the nudge.
    EXPECT_FLOAT_EQ(v_view.origin[1], 200 + 1.0f / 32);
}
