/*
 * Polls one SDL game controller and turns it into key events, movement and view turning, with the
 * handle and the last readings kept in pad. IN_ControllerCommands compares new readings with the
 * stored ones, sends the presses, repeats and releases, and stores the axes. IN_ControllerMove
 * shapes those stored axes, so it has to run after IN_ControllerCommands to use the current
 * frame's sticks. When the controller is removed, held keys are released before the stored state
 * is dropped.
 */
#include "client/controller.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/buttons.h"
#include "client/key_events.h"
#include "client/key_names.h"
#include "client/view.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/move_command.h"
#include "scene/client_state.h"

cvar_t joy_enable = {"joy_enable", "1", CVAR_ARCHIVE};
cvar_t joy_deadzone = {"joy_deadzone", "0.175", CVAR_ARCHIVE};
cvar_t joy_deadzone_trigger = {"joy_deadzone_trigger", "0.2", CVAR_ARCHIVE};
// An exponent above 1 makes small deflections finer: with 3, half deflection gives 0.125.
cvar_t joy_exponent = {"joy_exponent", "3", CVAR_ARCHIVE};
cvar_t joy_exponent_move = {"joy_exponent_move", "3", CVAR_ARCHIVE};
// Degrees per second at full deflection, as the turn is multiplied by host_frametime.
cvar_t joy_sensitivity_yaw = {"joy_sensitivity_yaw", "300", CVAR_ARCHIVE};
cvar_t joy_sensitivity_pitch = {"joy_sensitivity_pitch", "150", CVAR_ARCHIVE};
cvar_t joy_invert = {"joy_invert", "0", CVAR_ARCHIVE};
cvar_t joy_swapmovelook = {"joy_swapmovelook", "0", CVAR_ARCHIVE};

namespace {

enum : int {
    K_RTHUMB = 244,
    K_LSHOULDER = 245,
    K_RSHOULDER = 246,
    K_ABUTTON = 247,
    K_BBUTTON = 248,
    K_XBUTTON = 249,
    K_YBUTTON = 250,
    K_LTRIGGER = 251,
};

// The loop index is cast to SDL's button number, so buttonkeys must keep SDL's order.
constexpr int NUM_BUTTONS = 21;
constexpr double FIRST_REPEAT = 0.5;
constexpr double NEXT_REPEAT = 0.1;
constexpr float STICK_NAVIGATION = 0.9f;
constexpr int PATH_LENGTH = 260;

// SDL's buttons A, B, X, Y, back, guide, start, the sticks, the shoulders and the pad; the rest send nothing.
constexpr int buttonkeys[NUM_BUTTONS] = {
    K_ABUTTON, K_BBUTTON,   K_XBUTTON,   K_YBUTTON,    K_TAB, 0, K_ESCAPE, K_LTHUMB, K_RTHUMB, K_LSHOULDER, K_RSHOULDER,
    K_UPARROW, K_DOWNARROW, K_LEFTARROW, K_RIGHTARROW, 0,     0, 0,        0,        0,        0,
};

// In the order of SDL_GameControllerAxis, because the index is cast to that type when the axes are
// read.
enum axis_t : int { LEFT_X, LEFT_Y, RIGHT_X, RIGHT_Y, TRIGGER_LEFT, TRIGGER_RIGHT, NUM_AXES };

// One direction of one stick axis and the arrow key it stands for.
struct navigation_t {
    axis_t axis;
    float sign;  // the direction past the threshold: -1 left or up, +1 right or down
    int key;
};

constexpr navigation_t navigations[] = {
    {LEFT_X, -1, K_LEFTARROW},  {LEFT_X, 1, K_RIGHTARROW},  {LEFT_Y, -1, K_UPARROW},  {LEFT_Y, 1, K_DOWNARROW},
    {RIGHT_X, -1, K_LEFTARROW}, {RIGHT_X, 1, K_RIGHTARROW}, {RIGHT_Y, -1, K_UPARROW}, {RIGHT_Y, 1, K_DOWNARROW},
};
// Must match the rows of navigations, whose indices are shared with pad.navigating and
// pad.navigationrepeat.
constexpr int NUM_NAVIGATIONS = 8;

struct controllerstate_t {
    SDL_GameController* controller = nullptr;
    // SDL's id for the opened device, which removal events carry; it is not the device index used
    // for opening.
    SDL_JoystickID instance = -1;
    std::array<bool, NUM_BUTTONS> buttons{};
    // The time in seconds, on the clock of Now, at which a held button next repeats; the other
    // repeat arrays work alike.
    std::array<double, NUM_BUTTONS> buttonrepeat{};
    // Unshaped readings from -1 to just below 1, with no dead zone applied; the triggers run from
    // 0.
    std::array<float, NUM_AXES> axes{};
    std::array<bool, NUM_NAVIGATIONS> navigating{};
    std::array<double, NUM_NAVIGATIONS> navigationrepeat{};
    std::array<bool, 2> triggers{};
    std::array<double, 2> triggerrepeat{};
};

controllerstate_t pad;

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool Down(const inputbutton_t& button) {
    return (button.state & BUTTON_DOWN) != 0;
}

void Release(int key) {
    // Key 0 marks a button without a key, which never sent a press.
    if (key) Key_Event(key, 0);
}

// Whatever the controller holds down is let go, so that nothing stays pressed when it goes away.
void ReleaseEverything() {
    for (int i = 0; i < NUM_BUTTONS; i++) {
        if (pad.buttons[i]) Release(buttonkeys[i]);
        pad.buttons[i] = false;
        pad.buttonrepeat[i] = 0;
    }
    for (int i = 0; i < NUM_NAVIGATIONS; i++) {
        if (pad.navigating[i]) Release(navigations[i].key);
        // The repeat time can stay as it is, since the next press sets it anew.
        pad.navigating[i] = false;
    }
    if (pad.triggers[0]) Release(K_LTRIGGER);
    if (pad.triggers[1]) Release(K_RTRIGGER);
    pad.triggers = {};
    pad.axes = {};
}

void Open(int deviceindex) {
    pad.controller = SDL_GameControllerOpen(deviceindex);
    // A failed open leaves a null controller together with the id -1, so the two fields agree.
    pad.instance = pad.controller ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.controller)) : -1;
}

void LoadMappings(const char* directory) {
    char path[PATH_LENGTH];
    std::snprintf(path, sizeof path, "%s/gamecontrollerdb.txt", directory);
    SDL_RWops* stream = SDL_RWFromFile(path, "rb");
    // The mapping file is optional, so its absence is passed over silently.
    if (!stream) return;
    // The 1 tells SDL to close the stream, so it must not be closed again here.
    const int added = SDL_GameControllerAddMappingsFromRW(stream, 1);
    if (added > 0) Con_Printf("%d mappings loaded from gamecontrollerdb.txt\n", added);
}

void OpenFirstController() {
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        // SDL opens only joysticks with a known mapping as game controllers, which is why the
        // mapping files have to be loaded before this search.
        if (!SDL_IsGameController(i)) {
            const char* name = SDL_JoystickNameForIndex(i);
            Con_Warning("joystick missing controller mappings: %s\n", name ? name : "NULL");
            continue;
        }
        Open(i);
        if (pad.controller) {
            const char* name = SDL_GameControllerNameForIndex(i);
            Con_Printf("detected controller: %s\n", name ? name : "NULL");
            return;
        }
        Con_Warning("failed to open controller: %s\n", SDL_GetError());
    }
}

void Buttons(double now) {
    for (int i = 0; i < NUM_BUTTONS; i++) {
        const bool down = SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(i)) != 0;
        const bool was = pad.buttons[i];
        // Recorded even for buttons without a key; only the event is skipped.
        pad.buttons[i] = down;
        if (buttonkeys[i]) IN_ControllerButton(was, down, buttonkeys[i], pad.buttonrepeat[i], now);
    }
}

// In menus and the console the sticks are arrow keys; in the game they are not, and any arrow still held from a
// menu is let go.
void StickNavigation(const std::array<float, NUM_AXES>& axes, double now) {
    const bool navigate = key_dest != KEYDEST_GAME;
    for (int i = 0; i < NUM_NAVIGATIONS; i++) {
        const navigation_t& n = navigations[i];
        // The sign lets one test serve both directions: LEFT_X at -0.95 times -1 is 0.95, above
        // 0.9, so the left arrow is down. In the game the result is false, which makes
        // IN_ControllerButton release an arrow still held.
        const bool down = navigate && axes[n.axis] * n.sign > STICK_NAVIGATION;
        IN_ControllerButton(pad.navigating[i], down, n.key, pad.navigationrepeat[i], now);
        pad.navigating[i] = down;
    }
}

void Triggers(const std::array<float, NUM_AXES>& axes, double now) {
    const int keys[2] = {K_LTRIGGER, K_RTRIGGER};
    for (int i = 0; i < 2; i++) {
        // Compared with the plain reading, so at 0.2 a trigger counts as pressed from about a
        // fifth of its travel.
        const bool down = axes[TRIGGER_LEFT + i] > joy_deadzone_trigger.value;
        IN_ControllerButton(pad.triggers[i], down, keys[i], pad.triggerrepeat[i], now);
        pad.triggers[i] = down;
    }
}

float Length(stick_t stick) {
    return std::sqrt(stick.x * stick.x + stick.y * stick.y);
}

stick_t Scaled(stick_t stick, double factor) {
    return {static_cast<float>(stick.x * factor), static_cast<float>(stick.y * factor)};
}

}  // namespace

void IN_InitControllerCvars() {
    for (cvar_t* var : {&joy_enable, &joy_deadzone, &joy_deadzone_trigger, &joy_exponent, &joy_exponent_move,
                        &joy_sensitivity_yaw, &joy_sensitivity_pitch, &joy_invert, &joy_swapmovelook})
        Cvar_RegisterVariable(var);
}

void IN_StartupControllers() {
    if (COM_CheckParm("-nojoy")) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Con_Warning("could not initialize SDL Game Controller\n");
        return;
    }
    if (host_parms && host_parms->basedir) LoadMappings(host_parms->basedir);
    // The user directory is read second, so its mappings update those already loaded for the same
    // device. The comparison avoids reading one file twice when both directories are the same.
    if (host_parms && host_parms->userdir && host_parms->basedir &&
        std::strcmp(host_parms->userdir, host_parms->basedir) != 0)
        LoadMappings(host_parms->userdir);
    OpenFirstController();
}

void IN_ShutdownControllers() {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    // Also sets the instance back to -1. Unlike a removal, this sends no key releases.
    pad = {};
}

void IN_ControllerAdded(int deviceindex) {
    // SDL also reports controllers that were present at start-up, so the one already open can turn
    // up here, as can a second one; both are ignored.
    if (pad.controller) {
        Con_DPrintf("Ignoring SDL_CONTROLLERDEVICEADDED\n");
        return;
    }
    Open(deviceindex);
    if (!pad.controller) Con_DPrintf("Couldn't open game controller\n");
}

void IN_ControllerRemoved(int instanceid) {
    // Only the open controller matters; the removal of another device must not release its keys.
    if (!pad.controller || instanceid != pad.instance) {
        Con_DPrintf("Ignoring SDL_CONTROLLERDEVICEREMOVED\n");
        return;
    }
    // Has to come first, because the pressed state in pad tells which keys need a release.
    ReleaseEverything();
    SDL_GameControllerClose(pad.controller);
    pad.controller = nullptr;
    pad.instance = -1;
}

// A press at 10.0 s sets the first repeat to 10.5 s; if the next call after that comes at 10.52 s,
// it repeats and sets 10.62 s. Each call sends at most one event, so a slow frame does not catch
// up on missed repeats. With the key up both times nothing happens.
void IN_ControllerButton(bool wasdown, bool isdown, int key, double& repeattime, double now) {
    if (wasdown && isdown) {
        if (now >= repeattime) {
            repeattime = now + NEXT_REPEAT;
            Key_Event(key, 1);
        }
    } else if (wasdown) {
        repeattime = 0;
        Key_Event(key, 0);
    } else if (isdown) {
        repeattime = now + FIRST_REPEAT;
        Key_Event(key, 1);
    }
}

void IN_ControllerCommands() {
    if (joy_enable.value == 0 || !pad.controller) return;
    const double now = Now();
    Buttons(now);
    std::array<float, NUM_AXES> axes;
    for (int i = 0; i < NUM_AXES; i++)
        axes[i] = SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(i)) / 32768.0f;
    StickNavigation(axes, now);
    Triggers(axes, now);
    // Kept for IN_ControllerMove, which does not read the device itself.
    pad.axes = axes;
}

stick_t IN_StickDeadzone(stick_t stick, float deadzone) {
    const float length = Length(stick);
    // Also catches a centred stick with a dead zone of 0, which would otherwise divide by zero
    // below.
    if (!(length > deadzone)) return {0, 0};
    // With a dead zone of 0.175, a length of 0.5875 gives 0.4125 / 0.825 = 0.5. The cap is needed
    // because a diagonal can be longer than 1.
    const double fraction = std::min(1.0, (static_cast<double>(length) - deadzone) / (1.0 - deadzone));
    return Scaled(stick, fraction / length);
}

stick_t IN_StickExponent(stick_t stick, float exponent) {
    const float length = Length(stick);
    // A centred stick has no direction to keep, and its length is the divisor below.
    if (length == 0) return {0, 0};
    // For (0.3, 0.4) and exponent 3, the length 0.5 becomes 0.125, so both parts are multiplied by
    // 0.25 to give (0.075, 0.1).
    return Scaled(stick, std::pow(static_cast<double>(length), static_cast<double>(exponent)) / length);
}

void IN_ControllerMove(movecommand_t& pending) {
    if (joy_enable.value == 0 || !pad.controller) return;
    stick_t move = {pad.axes[LEFT_X], pad.axes[LEFT_Y]};
    stick_t look = {pad.axes[RIGHT_X], pad.axes[RIGHT_Y]};
    // Swapped before the shaping, so each exponent follows the task, moving or looking, and not
    // the physical stick.
    if (joy_swapmovelook.value != 0) std::swap(move, look);
    move = IN_StickDeadzone(move, joy_deadzone.value);
    look = IN_StickDeadzone(look, joy_deadzone.value);
    // The square root of 2 lets a full diagonal of about (0.707, 0.707) reach (1, 1), full forward
    // and full side speed together.
    move = Scaled(IN_StickExponent(move, joy_exponent_move.value), std::sqrt(2.0));
    look = IN_StickExponent(look, joy_exponent.value);

    // The speed button inverts the setting: with always-run on, holding it walks; with it off,
    // holding it runs.
    const bool running = (cl_alwaysrun.value != 0) != Down(in_speed);
    const float speed = running ? cl_movespeedkey.value : 1.0f;
    pending.movevalues[1] += cl_sidespeed.value * speed * move.x;
    // SDL counts a stick pushed up as negative y, so subtracting turns it into forward speed.
    pending.movevalues[0] -= cl_forwardspeed.value * speed * move.y;

    const float invert = joy_invert.value != 0 ? -1.0f : 1.0f;
    // Yaw grows to the left, so a push to the right subtracts. At 300 and full deflection, a frame
    // of 0.01 s turns the view by 3 degrees.
    cl.viewangles[YAW] = static_cast<float>(cl.viewangles[YAW] - joy_sensitivity_yaw.value * look.x * host_frametime);
    cl.viewangles[PITCH] =
        static_cast<float>(cl.viewangles[PITCH] + joy_sensitivity_pitch.value * look.y * invert * host_frametime);
    // Only a look stick outside its dead zone stops the automatic pitch drift, so a resting stick
    // leaves it running.
    if (look.x != 0 || look.y != 0) V_HaltPitchDrift();
    // The limits apply on every call, whether or not the stick moved the pitch.
    if (cl.viewangles[PITCH] > cl_maxpitch.value) cl.viewangles[PITCH] = cl_maxpitch.value;
    if (cl.viewangles[PITCH] < cl_minpitch.value) cl.viewangles[PITCH] = cl_minpitch.value;
}
