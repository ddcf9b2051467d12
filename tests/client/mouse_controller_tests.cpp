/*
 * Runs mouse and controller input from SDL down to key events, view angles and move values. Mouse
 * events are pushed into SDL's queue and pumped; a virtual controller has its state set, then
 * updated, then read by the controller commands. Keys show up as probe lines from Ran, turning
 * lands in the global cl.viewangles, and movement is added to a pending move. Other cases call the
 * repeat timing and the stick shaping directly with numbers, with no device at all.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/buttons.h"
#include "client/controller.h"
#include "client/hooks.h"
#include "client/input_events.h"
#include "client/key_events.h"
#include "client/mouse.h"
#include "core/command_line.h"
#include "core/host_state.h"
#include "core/move_command.h"
#include "keys_fixture.h"
#include "scene/client_state.h"

using Lines = std::vector<std::string>;

namespace {

// The game has the keys; mouse events go through SDL's queue without a display. Probe bindings show the keys.
struct Devices : KeysFixture {
    explicit Devices(std::vector<const char*> arguments = {}) {
        // The first argument is by convention the program's name, so options such as -nomouse have
        // to follow it.
        arguments.insert(arguments.begin(), "halvern");
        COM_InitCommandLine(static_cast<int>(arguments.size()), arguments.data());
        // SDL picks its video driver when the subsystem starts, so the variable must be set before
        // that; the 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        key_dest = KEYDEST_GAME;
        IN_Init();
        Run("bind MOUSE1 +probe\nbind MOUSE2 +probe\nbind MWHEELUP +probe\nbind ABUTTON +probe\n"
            "bind LEFTARROW +probe\nbind LTRIGGER +probe\n");
        cl = {};
        host_frametime = 0.1;
        Output();
    }
    ~Devices() {
        // SDL_Quit tears down the subsystem that the open controllers belong to, so they are
        // closed first.
        IN_ShutdownControllers();
        SDL_Quit();
    }
    // SDL copies the event, so a local one may be passed. A pushed event also goes through the
    // installed event filter, which is what lets the -nomouse case work with made-up motion.
    void Push(SDL_Event event) { SDL_PushEvent(&event); }
    void Motion(int dx, int dy) {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        Push(event);
    }
    void Button(int button, bool down) {
        SDL_Event event = {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = static_cast<Uint8>(button);
        Push(event);
    }
    // Pumping comes first because it gathers the queued motion that IN_Move then turns into
    // movement. The returned move holds only the movement; turning is found in cl.viewangles.
    movecommand_t Move() {
        IN_PumpEvents();
        movecommand_t pending = {};
        IN_Move(pending);
        return pending;
    }
};

// A virtual controller that SDL maps as a game controller, opened by the start-up.
struct Controller : Devices {
    // The virtual device is attached after the subsystem starts and before IN_StartupControllers,
    // so that the start-up finds it. Opening it again here gives the same joystick with one more
    // reference, which the test uses to set its state.
    Controller() {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        IN_StartupControllers();
        joystick = SDL_JoystickOpen(device);
        Output();
    }
    void Axis(SDL_GameControllerAxis axis, float value) {
        // Scales -1 to 1 onto -32767 to 32767; a value of -0.1 becomes -3277.
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(std::lround(value * 32767)));
    }
    void Press(SDL_GameControllerButton button, bool down) { SDL_JoystickSetVirtualButton(joystick, button, down); }
    void Frame() {
        // Virtual buttons and axes become visible only with an update, so without this the
        // commands would read the previous state.
        SDL_GameControllerUpdate();
        IN_ControllerCommands();
    }
    int device;
    SDL_Joystick* joystick;
};

}  // namespace

TEST(Mouse, ButtonsAndWheelStepsAreKeys) {
    Devices input;
    input.Button(SDL_BUTTON_LEFT, true);
    input.Button(SDL_BUTTON_LEFT, false);
    input.Button(SDL_BUTTON_RIGHT, true);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    // A wheel step has no release event, so the press and the release of MWHEELUP are both sent at
    // once.
    wheel.wheel.y = 1;
    input.Push(wheel);
    input.Button(6, true);
    IN_PumpEvents();
    // The right button is never let go, hence its single line. Button 6 has no key and leaves only
    // the printed message.
    EXPECT_EQ(input.Ran(), (Lines{"+probe 200", "-probe 200", "+probe 201", "+probe 239", "-probe 239"}));
    EXPECT_EQ(input.Output(), "Ignored event for mouse button 6\n");
}

TEST(Mouse, MotionTurnsOrMovesAsTheButtonsSay) {
    // Each count turns 0.066 degrees, so 10 to the right give a yaw of -0.66. Without +mlook the 5
    // vertical counts move instead, 3 units each, making -15; with it they become 0.33 of pitch.
    // +strafe turns the 10 sideways counts into 24 and also overrules +mlook for the vertical
    // ones. With lookstrafe, +mlook alone is enough to strafe while still changing the pitch.
    const struct {
        const char* held;  // console text
        int dx, dy;
        float yaw, pitch, forward, side;
    } cases[] = {
        {"", 10, 5, -0.66f, 0, -15, 0},
        {"+mlook\n", 10, 5, -0.66f, 0.33f, 0, 0},
        {"+strafe\n", 10, 5, 0, 0, -15, 24},
        {"+mlook\n+strafe\n", 10, 5, 0, 0, -15, 24},
        {"lookstrafe 1\n+mlook\n", 10, 5, 0, 0.33f, 0, 24},
    };
    Devices input;
    for (const auto& c : cases) {
        // Buttons and cvars carry over from case to case, so each one starts by undoing them all.
        input.Run("-mlook\n-strafe\nlookstrafe 0\n");
        input.Run(c.held);
        // Motion is added to the angles, so they start at zero to show this case's turn alone.
        cl.viewangles = {};
        input.Motion(c.dx, c.dy);
        const movecommand_t move = input.Move();
        EXPECT_NEAR(cl.viewangles[YAW], c.yaw, 1e-5f) << c.held;
        EXPECT_NEAR(cl.viewangles[PITCH], c.pitch, 1e-5f) << c.held;
        EXPECT_NEAR(move.movevalues[0], c.forward, 1e-5f) << c.held;
        EXPECT_NEAR(move.movevalues[1], c.side, 1e-5f) << c.held;
    }
}

TEST(Mouse, WithoutAMouseMotionIsFilteredOut) {
    Devices input({"-nomouse"});
    input.Motion(100, 100);
    input.Move();
    EXPECT_EQ(cl.viewangles, vec3_origin);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

TEST(Controller, ButtonsRepeatAfterHalfASecondThenEveryTenth) {
    KeysFixture keys;
    keys.Run("bind ABUTTON +probe\n");
    key_dest = KEYDEST_GAME;
    // Carries the repeat timing between calls, so it must belong to one button and last as long as
    // the hold.
    double repeat = 0;
    // The press at 0 is sent at once, 0.4 is too early, 0.5 is the first repeat, 0.55 is too early
    // again and 0.6 is the second. At 0.7 the button goes up, and at 0.8 there is nothing left to
    // send.
    const struct {
        double now;
        bool was, is;
    } steps[] = {{0.0, false, true}, {0.4, true, true},  {0.5, true, true},  {0.55, true, true},
                 {0.6, true, true},  {0.7, true, false}, {0.8, false, false}};
    for (const auto& s : steps) IN_ControllerButton(s.was, s.is, 247, repeat, s.now);
    // The game takes the repeats as nothing new: the binding sees one press and one release.
    EXPECT_EQ(keys.Ran(), (Lines{"+probe 247", "-probe 247"}));
    key_dest = KEYDEST_MENU;
    int presses = 0;
    client_hooks.MenuKey = [](int) {};
    repeat = 0;
    for (const auto& s : steps) {
        const double before = repeat;
        IN_ControllerButton(s.was, s.is, 247, repeat, s.now);
        // The menu hook records nothing here, so a sent press is recognised by the changed repeat
        // time. Requiring s.is keeps the release out of the count.
        presses += s.is && repeat != before;
    }
    EXPECT_EQ(presses, 3);  // at 0, 0.5 and 0.6
}

TEST(Controller, DeadZonesAndCurvesShapeTheSticks) {
    // What lies beyond the dead zone is stretched back to the full range: (0.5875 - 0.175) / (1 -
    // 0.175) = 0.5. Lengths are capped at 1, so (1, 1) becomes 0.7071 on both axes. The exponent
    // works on the length and not on each axis: 0.5 cubed is 0.125, while (0.6, 0.8) has length 1
    // and stays as it is.
    const struct {
        stick_t in;
        float deadzone, exponent;
        stick_t out;
    } cases[] = {
        {{0.1f, 0}, 0.175f, 1, {0, 0}},
        {{0.175f, 0}, 0.175f, 1, {0, 0}},
        {{1, 0}, 0.175f, 1, {1, 0}},
        {{0, -0.5875f}, 0.175f, 1, {0, -0.5f}},
        {{1, 1}, 0.175f, 1, {0.70710677f, 0.70710677f}},
        {{0.5f, 0}, 0, 3, {0.125f, 0}},
        {{0.6f, 0.8f}, 0, 3, {0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        const stick_t out = IN_StickExponent(IN_StickDeadzone(c.in, c.deadzone), c.exponent);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f) << c.in.x << " " << c.in.y;
        EXPECT_NEAR(out.y, c.out.y, 1e-5f) << c.in.x << " " << c.in.y;
    }
}

TEST(Controller, TheMoveStickMovesAndTheLookStickTurns) {
    // SDL's vertical axes are negative upwards, so -1 means forward, at about 282.8. The -0.1 lies
    // inside the dead zone. A full push to the right turns by -30 degrees in the fixture's frame
    // of 0.1 seconds.
    const struct {
        const char* settings;
        SDL_GameControllerAxis axis;
        float value;
        float forward, yaw;
    } cases[] = {
        {"", SDL_CONTROLLER_AXIS_LEFTY, -1, 200 * std::sqrt(2.0f), 0},
        {"", SDL_CONTROLLER_AXIS_LEFTY, -0.1f, 0, 0},
        {"", SDL_CONTROLLER_AXIS_RIGHTX, 1, 0, -30},
        {"joy_swapmovelook 1\n", SDL_CONTROLLER_AXIS_RIGHTY, -1, 200 * std::sqrt(2.0f), 0},
        {"joy_enable 0\n", SDL_CONTROLLER_AXIS_LEFTY, -1, 0, 0},
    };
    Controller pad;
    ASSERT_TRUE(SDL_IsGameController(pad.device));
    for (const auto& c : cases) {
        pad.Run("joy_swapmovelook 0\njoy_enable 1\n");
        pad.Run(c.settings);
        // A virtual axis keeps its value until it is set again, so the previous case's stick has
        // to be centred first.
        for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; axis++)
            pad.Axis(static_cast<SDL_GameControllerAxis>(axis), 0);
        pad.Axis(c.axis, c.value);
        pad.Frame();
        cl.viewangles = {};
        movecommand_t pending = {};
        IN_ControllerMove(pending);
        EXPECT_NEAR(pending.movevalues[0], c.forward, 0.05f) << c.settings << c.axis;
        EXPECT_NEAR(cl.viewangles[YAW], c.yaw, 0.05f) << c.settings << c.axis;
    }
}

TEST(Controller, SticksAreArrowKeysOnlyOutsideTheGame) {
    Controller pad;
    key_dest = KEYDEST_GAME;
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
    pad.Frame();
    // LEFTARROW is bound to a probe, so an arrow sent during the game would appear here.
    EXPECT_EQ(pad.Ran(), Lines{});
    // A menu gets arrows; going back to the game with the stick held lets go of the arrow.
    std::vector<int> menukeys;
    // The hook lambda captures nothing and reaches the local list through this static pointer.
    static std::vector<int>* seen = &menukeys;
    client_hooks.MenuKey = [](int key) { seen->push_back(key); };
    key_dest = KEYDEST_MENU;
    pad.Frame();
    EXPECT_EQ(menukeys, (std::vector<int>{K_LEFTARROW}));
    key_dest = KEYDEST_GAME;
    pad.Frame();
    EXPECT_EQ(keyisdown[K_LEFTARROW], 0);
}

TEST(Controller, UnpluggingLetsGoOfHeldKeysAndFreesTheSlot) {
    Controller pad;
    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    pad.Frame();
    // The trigger is an axis, yet it arrives as a key press with its own number, 251.
    EXPECT_EQ(pad.Ran(), (Lines{"+probe 247", "+probe 251"}));
    SDL_JoystickClose(pad.joystick);
    SDL_JoystickDetachVirtual(pad.device);
    // The pump delivers the removal event. No button release will ever come from the lost device,
    // so the held keys are let go here.
    IN_PumpEvents();
    EXPECT_EQ(pad.Ran(), (Lines{"-probe 247", "-probe 251"}));

    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    // The new device is opened when its added event is pumped, which needs the slot the first one
    // gave up.
    IN_PumpEvents();
    SDL_Joystick* joystick = SDL_JoystickOpen(second);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pad.Frame();
    EXPECT_EQ(pad.Ran(), (Lines{"+probe 247"}));
    SDL_JoystickClose(joystick);
}
