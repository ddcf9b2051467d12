/*
 * Turns key commands into button states, and those into view angles, movement values and button
 * bits. The +/- commands record which keys hold a button and set its pressed and released marks.
 * CL_ButtonFraction and TakeButton later read and clear marks, so what is read first in a frame
 * affects later readers. CL_TurnByKeys and CL_BuildMoveFromButtons share the turn and forward
 * keys: strafe and klook decide which of them reads those buttons.
 */
#include "client/buttons.h"

#include <cstdlib>

#include "client/hooks.h"
#include "core/cmd.h"
#include "core/console.h"
#include "core/move_command.h"
#include "core/numbers.h"
#include "core/strings.h"

inputbutton_t in_klook, in_mlook, in_moveup, in_movedown, in_left, in_right, in_forward, in_back, in_lookup,
    in_lookdown, in_moveleft, in_moveright, in_speed, in_strafe, in_attack, in_use, in_jump;
int pendingimpulse = 0;

cvar_t cl_forwardspeed = {"cl_forwardspeed", "200", CVAR_ARCHIVE};
cvar_t cl_backspeed = {"cl_backspeed", "200", CVAR_ARCHIVE};
cvar_t cl_sidespeed = {"cl_sidespeed", "350", CVAR_NONE};
cvar_t cl_upspeed = {"cl_upspeed", "200", CVAR_NONE};
cvar_t cl_movespeedkey = {"cl_movespeedkey", "2.0", CVAR_NONE};
cvar_t cl_yawspeed = {"cl_yawspeed", "140", CVAR_NONE};
cvar_t cl_pitchspeed = {"cl_pitchspeed", "150", CVAR_NONE};
cvar_t cl_anglespeedkey = {"cl_anglespeedkey", "1.5", CVAR_NONE};
cvar_t cl_alwaysrun = {"cl_alwaysrun", "0", CVAR_ARCHIVE};
cvar_t cl_minpitch = {"cl_minpitch", "-90", CVAR_ARCHIVE};
cvar_t cl_maxpitch = {"cl_maxpitch", "90", CVAR_ARCHIVE};
cvar_t lookspring = {"lookspring", "0", CVAR_ARCHIVE};

namespace {

// The key that sent the command, -1 when it was typed without one.
int CommandKey() {
    const char* argument = Cmd_Arg(1);
    return argument[0] ? std::atoi(argument) : -1;
}

// Up to two keys can hold one button, with 0 marking an empty place. A command typed without a key
// takes a place as -1. The second key is recorded but sets no new pressed mark, since the button
// is already down.
void Press(inputbutton_t& button) {
    const int key = CommandKey();
    if (key == button.keys[0] || key == button.keys[1]) return;  // key repeat
    if (!button.keys[0]) {
        button.keys[0] = key;
    } else if (!button.keys[1]) {
        button.keys[1] = key;
    } else {
        Con_Printf("Three keys down for a button!\n");
        return;
    }
    if (button.state & BUTTON_DOWN) return;
    button.state |= BUTTON_DOWN | BUTTON_PRESSED;
}

void Release(inputbutton_t& button) {
    if (!Cmd_Arg(1)[0]) {
        // Typed at the console: whatever holds the button lets go.
        button.keys[0] = button.keys[1] = 0;
        // Replaces the whole state, so a pressed mark not yet read is lost as well.
        button.state = BUTTON_RELEASED;
        return;
    }
    const int key = CommandKey();
    if (button.keys[0] == key) {
        button.keys[0] = 0;
    } else if (button.keys[1] == key) {
        button.keys[1] = 0;
    } else {
        return;  // its press went elsewhere, to a menu perhaps
    }
    // The button stays down while its other key is held.
    if (button.keys[0] || button.keys[1]) return;
    if (!(button.state & BUTTON_DOWN)) return;
    button.state &= ~BUTTON_DOWN;
    // The pressed mark is kept, so a tap that begins and ends between two reads is still noticed.
    button.state |= BUTTON_RELEASED;
}

void MouseLookUp() {
    Release(in_mlook);
    // Checked after the release, because a second key may still hold mouse look.
    if (!(in_mlook.state & BUTTON_DOWN) && lookspring.value != 0.0f) client_hooks.StartPitchDrift();
}

void Impulse() {
    // Overwrites an impulse that is still pending.
    pendingimpulse = COM_ParseInt(Cmd_Arg(1));
}

bool Running() {
    // The speed key inverts cl_alwaysrun: with it on, holding the key walks.
    return (cl_alwaysrun.value != 0.0f) != ((in_speed.state & BUTTON_DOWN) != 0);
}

// Keeps only what a 16-bit angle holds, so yaw stays within [0, 360).
float Angle16(float angle) {
    // The mask wraps negative angles too: -90 is -16384 units, masked to 49152, which is 270
    // degrees.
    const int units = FloatToInt<int>(angle * 65536.0 / 360.0) & 65535;
    return static_cast<float>(units * (360.0 / 65536.0));
}

// Counts a button as held if it is down now or was pressed since the last call, so a quick tap
// still yields its bit. Just the pressed mark is cleared.
unsigned TakeButton(inputbutton_t& button, unsigned bit) {
    const bool held = (button.state & (BUTTON_DOWN | BUTTON_PRESSED)) != 0;
    button.state &= ~BUTTON_PRESSED;
    return held ? bit : 0;
}

// Commands are functions without parameters, so the button is a template argument and each one
// gets its own function.
template <inputbutton_t& button>
void PressButton() {
    Press(button);
}

template <inputbutton_t& button>
void ReleaseButton() {
    Release(button);
}

// In the order that "cmdlist" shows.
const struct {
    const char* name;
    xcommand_t function;
} commands[] = {
    {"+moveup", PressButton<in_moveup>},
    {"-moveup", ReleaseButton<in_moveup>},
    {"+movedown", PressButton<in_movedown>},
    {"-movedown", ReleaseButton<in_movedown>},
    {"+left", PressButton<in_left>},
    {"-left", ReleaseButton<in_left>},
    {"+right", PressButton<in_right>},
    {"-right", ReleaseButton<in_right>},
    {"+forward", PressButton<in_forward>},
    {"-forward", ReleaseButton<in_forward>},
    {"+back", PressButton<in_back>},
    {"-back", ReleaseButton<in_back>},
    {"+lookup", PressButton<in_lookup>},
    {"-lookup", ReleaseButton<in_lookup>},
    {"+lookdown", PressButton<in_lookdown>},
    {"-lookdown", ReleaseButton<in_lookdown>},
    {"+strafe", PressButton<in_strafe>},
    {"-strafe", ReleaseButton<in_strafe>},
    {"+moveleft", PressButton<in_moveleft>},
    {"-moveleft", ReleaseButton<in_moveleft>},
    {"+moveright", PressButton<in_moveright>},
    {"-moveright", ReleaseButton<in_moveright>},
    {"+speed", PressButton<in_speed>},
    {"-speed", ReleaseButton<in_speed>},
    {"+attack", PressButton<in_attack>},
    {"-attack", ReleaseButton<in_attack>},
    {"+use", PressButton<in_use>},
    {"-use", ReleaseButton<in_use>},
    {"+jump", PressButton<in_jump>},
    {"-jump", ReleaseButton<in_jump>},
    {"impulse", Impulse},
    {"+klook", PressButton<in_klook>},
    {"-klook", ReleaseButton<in_klook>},
    {"+mlook", PressButton<in_mlook>},
    {"-mlook", MouseLookUp},
};

cvar_t* const input_cvars[] = {
    &cl_forwardspeed, &cl_backspeed,     &cl_sidespeed, &cl_upspeed,  &cl_movespeedkey, &cl_yawspeed,
    &cl_pitchspeed,   &cl_anglespeedkey, &cl_alwaysrun, &cl_minpitch, &cl_maxpitch,     &lookspring,
};

}  // namespace

// Estimates the share of the frame the button was down: 1 when held throughout, 0.5 when just
// pressed, 0.75 when released and pressed again, 0.25 for a tap. Reading clears the marks, so a
// second read in the same frame returns just 1 or 0.
float CL_ButtonFraction(inputbutton_t& button) {
    const bool pressed = button.state & BUTTON_PRESSED;
    const bool released = button.state & BUTTON_RELEASED;
    const bool down = button.state & BUTTON_DOWN;
    button.state &= BUTTON_DOWN;
    if (pressed && released) return down ? 0.75f : 0.25f;
    if (pressed) return down ? 0.5f : 0.0f;
    if (released) return 0.0f;
    return down ? 1.0f : 0.0f;
}

bool CL_TurnByKeys(vec3_t& viewangles, double frametime) {
    const float factor = static_cast<float>(Running() ? cl_anglespeedkey.value * frametime : frametime);
    bool stopdrift = false;
    // With strafe down, left and right are not read here, which leaves their marks for
    // CL_BuildMoveFromButtons.
    if (!(in_strafe.state & BUTTON_DOWN)) {
        viewangles[1] -= factor * cl_yawspeed.value * CL_ButtonFraction(in_right);
        viewangles[1] += factor * cl_yawspeed.value * CL_ButtonFraction(in_left);
        viewangles[1] = Angle16(viewangles[1]);
    }
    // Klook makes forward and back tilt the view; CL_BuildMoveFromButtons skips them under the
    // same condition.
    if (in_klook.state & BUTTON_DOWN) {
        stopdrift = true;
        viewangles[0] -= factor * cl_pitchspeed.value * CL_ButtonFraction(in_forward);
        viewangles[0] += factor * cl_pitchspeed.value * CL_ButtonFraction(in_back);
    }
    // Stored because the values are needed twice and a second read would miss the marks.
    const float up = CL_ButtonFraction(in_lookup);
    const float down = CL_ButtonFraction(in_lookdown);
    viewangles[0] -= factor * cl_pitchspeed.value * up;
    viewangles[0] += factor * cl_pitchspeed.value * down;
    if (up != 0.0f || down != 0.0f) stopdrift = true;

    // The lowest pitch wins when the two limits cross.
    if (viewangles[0] > cl_maxpitch.value) viewangles[0] = cl_maxpitch.value;
    if (viewangles[0] < cl_minpitch.value) viewangles[0] = cl_minpitch.value;
    if (viewangles[2] > 50.0f) viewangles[2] = 50.0f;
    if (viewangles[2] < -50.0f) viewangles[2] = -50.0f;
    return stopdrift;
}

void CL_BuildMoveFromButtons(movecommand_t& move, const vec3_t& viewangles, bool signedon) {
    move = movecommand_t{};
    move.angles = viewangles;
    // Before signon the move carries angles and no motion, and the button marks stay unread.
    if (!signedon) return;
    vec3_t& values = move.movevalues;
    if (in_strafe.state & BUTTON_DOWN) {
        values[1] += cl_sidespeed.value * CL_ButtonFraction(in_right);
        values[1] -= cl_sidespeed.value * CL_ButtonFraction(in_left);
    }
    // Adds to the strafe part above: right and moveright both held under strafe give 350 + 350 =
    // 700 at the default speed.
    values[1] += cl_sidespeed.value * CL_ButtonFraction(in_moveright);
    values[1] -= cl_sidespeed.value * CL_ButtonFraction(in_moveleft);
    values[2] += cl_upspeed.value * CL_ButtonFraction(in_moveup);
    values[2] -= cl_upspeed.value * CL_ButtonFraction(in_movedown);
    if (!(in_klook.state & BUTTON_DOWN)) {
        values[0] += cl_forwardspeed.value * CL_ButtonFraction(in_forward);
        values[0] -= cl_backspeed.value * CL_ButtonFraction(in_back);
    }
    // Scales the three axes alike, so the default forward speed of 200 becomes 400.
    if (Running())
        for (int i = 0; i < 3; i++) values[i] *= cl_movespeedkey.value;
}

unsigned CL_TakeButtonBits() {
    // Attack and use together give 1 | 4 = 5. The call consumes the pressed marks, so a repeat
    // reports just what is still down.
    return TakeButton(in_attack, 1) | TakeButton(in_jump, 2) | TakeButton(in_use, 4);
}

void CL_InitInput() {
    for (const auto& command : commands) Cmd_AddCommand(command.name, command.function);
    for (cvar_t* var : input_cvars) Cvar_RegisterVariable(var);
}
