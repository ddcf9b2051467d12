/*
 * Turns SDL mouse input into view angles, pending movement and key events. Motion events add to
 * two counters that IN_Move spends and clears, while buttons and wheel steps go to Key_Event at
 * once. Capture and release switch both SDL's relative mode and the event filter; activating
 * clears the counters, so motion from before the capture does not turn the view.
 */
#include "client/mouse.h"

#include <SDL.h>

#include "client/buttons.h"
#include "client/controller.h"
#include "client/hooks.h"
#include "client/key_events.h"
#include "client/key_names.h"
#include "client/view.h"
#include "core/command_line.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/move_command.h"
#include "render/vid_state.h"
#include "scene/client_state.h"

cvar_t sensitivity = {"sensitivity", "3", CVAR_ARCHIVE};
cvar_t m_yaw = {"m_yaw", "0.022", CVAR_ARCHIVE};
cvar_t m_pitch = {"m_pitch", "0.022", CVAR_ARCHIVE};
cvar_t m_forward = {"m_forward", "1", CVAR_ARCHIVE};
cvar_t m_side = {"m_side", "0.8", CVAR_ARCHIVE};
cvar_t lookstrafe = {"lookstrafe", "0", CVAR_ARCHIVE};

namespace {

bool mousedisabled = false;
int motionx, motiony;

bool Down(const inputbutton_t& button) {
    return (button.state & BUTTON_DOWN) != 0;
}

// SDL empties its event queue when a filter is set, so callers ask first and set one only on a
// change.
bool FilterInstalled() {
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    return SDL_GetEventFilter(&filter, &userdata) == SDL_TRUE && filter == IN_FilterMouseMotion;
}

void ClampPitch() {
    if (cl.viewangles[PITCH] > cl_maxpitch.value) cl.viewangles[PITCH] = cl_maxpitch.value;
    if (cl.viewangles[PITCH] < cl_minpitch.value) cl.viewangles[PITCH] = cl_minpitch.value;
}

void MouseMove(movecommand_t& pending) {
    const float mousex = static_cast<float>(motionx) * sensitivity.value;
    const float mousey = static_cast<float>(motiony) * sensitivity.value;
    motionx = motiony = 0;
    const bool strafe = Down(in_strafe);
    const bool mlook = Down(in_mlook);

    // With the default cvars 10 counts become 30, which is 24 of side speed or a 0.66 degree turn;
    // moving right lowers yaw.
    if (strafe || (lookstrafe.value != 0 && mlook)) {
        pending.movevalues[1] += m_side.value * mousex;
    } else {
        cl.viewangles[YAW] -= m_yaw.value * mousex;
    }
    if (mlook) {
        if (mousex != 0 || mousey != 0) V_HaltPitchDrift();
        // With strafe held the vertical motion goes on to the movement below instead of the pitch.
        if (!strafe) {
            cl.viewangles[PITCH] += m_pitch.value * mousey;
            ClampPitch();
            return;
        }
    }
    // Strafing with the mouse under noclip moves up and down instead of forward and back.
    if (strafe && noclip_angle_flag) {
        pending.movevalues[2] -= m_forward.value * mousey;
    } else {
        pending.movevalues[0] -= m_forward.value * mousey;
    }
}

}  // namespace

int SDLCALL IN_FilterMouseMotion(void*, SDL_Event* event) {
    return event->type == SDL_MOUSEMOTION ? 0 : 1;
}

void IN_InitMouse() {
    mousedisabled = COM_CheckParm("-nomouse") != 0 || safemode;
    // Installed even when the mouse is disabled: activating and deactivating then return early, so
    // motion stays filtered out.
    SDL_SetEventFilter(IN_FilterMouseMotion, nullptr);
    for (cvar_t* var : {&sensitivity, &m_yaw, &m_pitch, &m_forward, &m_side, &lookstrafe}) Cvar_RegisterVariable(var);
    client_hooks.ActivateMouse = IN_ActivateMouse;
    // In fullscreen the cursor stays captured; only a window gives it back.
    client_hooks.DeactivateMouse = [] { IN_DeactivateMouse(!vid_window_fullscreen); };
    if (!mousedisabled) IN_ActivateMouse();
}

void IN_ActivateMouse() {
    if (mousedisabled) return;
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) Con_Printf("WARNING: SDL_SetRelativeMouseMode(SDL_TRUE) failed.\n");
    if (FilterInstalled()) SDL_SetEventFilter(nullptr, nullptr);
    motionx = motiony = 0;
}

void IN_DeactivateMouse(bool releasecursor) {
    if (mousedisabled) return;
    if (releasecursor) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!FilterInstalled()) SDL_SetEventFilter(IN_FilterMouseMotion, nullptr);
}

void IN_MouseMotion(int dx, int dy) {
    motionx += dx;
    motiony += dy;
}

void IN_MouseButton(int button, bool down) {
    // SDL numbers the middle button 2 and the right one 3, so button 2 becomes K_MOUSE3 and button
    // 3 K_MOUSE2.
    constexpr int keys[] = {K_MOUSE1, K_MOUSE3, K_MOUSE2, K_MOUSE4, K_MOUSE5};
    if (button < 1 || button > 5) {
        Con_Printf("Ignored event for mouse button %d\n", button);
        return;
    }
    Key_Event(keys[button - 1], down ? 1 : 0);
}

void IN_MouseWheel(int y) {
    if (y == 0) return;
    // A wheel has no held state, so press and release follow at once; a y of 3 is still a single
    // step.
    const int key = y > 0 ? K_MWHEELUP : K_MWHEELDOWN;
    Key_Event(key, 1);
    Key_Event(key, 0);
}

void IN_Move(movecommand_t& pending) {
    IN_ControllerMove(pending);
    MouseMove(pending);
}
