/*
 * Checks how console commands such as +forward and -attack turn into button state, and how that
 * state becomes moves, view angles and button bits. A button keeps the keys that hold it plus bits
 * for down, pressed and released. Reading a button consumes the pressed and released bits, so a
 * test that reads twice sees different results. KeysFixture runs the command text in most of the
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/buttons.h"
#include "client/hooks.h"
#include "core/move_command.h"
#include "keys_fixture.h"

// The fraction is the share of the interval the button counts as held: a press still held gives
// 0.5, a tap 0.25, a release followed by a new press 0.75. Reading leaves just the down bit.
TEST(Buttons, TheFractionFollowsThePressAndReleaseSinceTheLastRead) {
    const struct {
        int state;
        float fraction;
    } cases[] = {
        {BUTTON_PRESSED | BUTTON_DOWN, 0.5f},
        {BUTTON_PRESSED, 0.0f},
        {BUTTON_PRESSED | BUTTON_RELEASED | BUTTON_DOWN, 0.75f},
        {BUTTON_PRESSED | BUTTON_RELEASED, 0.25f},
        {BUTTON_RELEASED | BUTTON_DOWN, 0.0f},
        {BUTTON_RELEASED, 0.0f},
        {BUTTON_DOWN, 1.0f},
        {0, 0.0f},
    };
    for (const auto& c : cases) {
        inputbutton_t button = {{0, 0}, c.state};
        EXPECT_EQ(CL_ButtonFraction(button), c.fraction) << c.state;
        EXPECT_EQ(button.state, c.state & BUTTON_DOWN) << c.state;
    }
}

TEST(Buttons, AHoldTypedAtTheConsoleEndsWithABareRelease) {
    KeysFixture keys;
    keys.Run("+forward 30\n+forward\n");
    EXPECT_EQ(in_forward.keys[0], 30);
    // A command without a key number fills its slot with -1.
    EXPECT_EQ(in_forward.keys[1], -1);
    keys.Run("-forward 99\n");  // a key that holds no slot
    EXPECT_EQ(in_forward.state, BUTTON_DOWN | BUTTON_PRESSED);
    keys.Run("-forward\n");
    EXPECT_EQ(in_forward.keys[0], 0);
    EXPECT_EQ(in_forward.keys[1], 0);
    // The bare release empties both slots and replaces the state, so the unread press is dropped
    // too.
    EXPECT_EQ(in_forward.state, BUTTON_RELEASED);
}

TEST(Buttons, RunningScalesTheMoveAndAlwaysrunInvertsTheSpeedButton) {
    KeysFixture keys;
    const struct {
        const char* setup;
        float forward;
    } cases[] = {
        {"cl_alwaysrun 0\n-speed\n", 200.0f},
        {"cl_alwaysrun 0\n+speed\n", 400.0f},
        {"cl_alwaysrun 1\n-speed\n", 400.0f},
        {"cl_alwaysrun 1\n+speed\n", 200.0f},
    };
    keys.Run("+forward\n+moveright\n");
    for (const auto& c : cases) {
        keys.Run(c.setup);
        movecommand_t move;
        // The move is built twice because the first read after a press yields half speed; the
        // second sees the keys as fully held.
        CL_BuildMoveFromButtons(move, vec3_t{{10, 20, 0}}, true);
        CL_BuildMoveFromButtons(move, vec3_t{{10, 20, 0}}, true);
        EXPECT_EQ(move.movevalues[0], c.forward) << c.setup;
        // Side speed keeps the ratio 350 to 200, so running at 400 forward gives 700 sideways.
        EXPECT_EQ(move.movevalues[1], c.forward * 350.0f / 200.0f) << c.setup;
        EXPECT_EQ(move.angles[1], 20.0f);
    }
    movecommand_t move;
    CL_BuildMoveFromButtons(move, vec3_t{{10, 20, 0}}, false);
    // With false the keys add no movement, but the angles are still copied.
    EXPECT_EQ(move.movevalues[0], 0.0f);
    EXPECT_EQ(move.angles[0], 10.0f);
}

TEST(Buttons, KeyTurningKeepsTheAnglesInRange) {
    KeysFixture keys;
    keys.Run("+left\n+lookdown\n");
    vec3_t angles = {{80, 359, 70}};
    CL_TurnByKeys(angles, 0.1);  // pressed this frame: half of 14 degrees of yaw and 15 of pitch
    // 359 plus 7 is 366, which wraps to 6. Roll is clamped from 70 to 50 in the same call.
    EXPECT_NEAR(angles[1], 6.0, 0.01);
    EXPECT_EQ(angles[0], 87.5f);
    EXPECT_EQ(angles[2], 50.0f);
    EXPECT_TRUE(CL_TurnByKeys(angles, 0.1));
    // The key now counts in full: 87.5 plus 15 is 102.5, clamped to 90. The result is true while a
    // pitch key turns the view and false below, where yaw alone changes.
    EXPECT_EQ(angles[0], 90.0f);
    keys.Run("-left\n+right\n-lookdown\n");
    angles = vec3_t{{0, 1, -70}};
    EXPECT_FALSE(CL_TurnByKeys(angles, 0.1));
    EXPECT_GE(angles[1], 0.0f);
    EXPECT_LT(angles[1], 360.0f);
    EXPECT_NEAR(angles[1], 354.0, 0.01);
    EXPECT_EQ(angles[2], -50.0f);
    keys.Run("cl_minpitch 10\ncl_maxpitch 5\n");
    angles = vec3_t{{0, 0, 0}};
    CL_TurnByKeys(angles, 0.0);
    // When the limits cross, the minimum wins. A frame time of 0 leaves just the clamping.
    EXPECT_EQ(angles[0], 10.0f);
}

TEST(Buttons, ATapOfAttackReachesOneMove) {
    KeysFixture keys;
    keys.Run("+attack 200\n-attack 200\n+use\n");
    // The tapped attack (1) is reported once although it is already up; the held use (4) is
    // reported again by the next read.
    EXPECT_EQ(CL_TakeButtonBits(), 1u | 4u);
    EXPECT_EQ(CL_TakeButtonBits(), 4u);
}

TEST(Buttons, ImpulseTakesDecimalHexadecimalOrACharacter) {
    KeysFixture keys;
    const struct {
        const char* command;
        int impulse;
    } cases[] = {{"impulse 7\n", 7}, {"impulse 0x10\n", 16}, {"impulse -3\n", -3}, {"impulse \"'a'\"\n", 97}};
    for (const auto& c : cases) {
        keys.Run(c.command);
        EXPECT_EQ(pendingimpulse, c.impulse) << c.command;
    }
}

TEST(Buttons, ReleasingMouseLookWithLookspringStartsTheDrift) {
    KeysFixture keys;
    static int drifts = 0;
    // The counter is static so that the lambda can reach it without a capture.
    client_hooks.StartPitchDrift = [] { drifts++; };
    keys.Run("+mlook\n-mlook\n");
    EXPECT_EQ(drifts, 0);
    keys.Run("lookspring 1\n+mlook 5\n+mlook 6\n-mlook 5\n");
    // Key 6 still holds the button after key 5 goes up, so no drift starts yet.
    EXPECT_EQ(drifts, 0);
    keys.Run("-mlook 6\n-mlook 6\n");
    // A repeated release of a key that no longer holds the button starts the drift again.
    EXPECT_EQ(drifts, 2);
}
