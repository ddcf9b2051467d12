// The game controller: one SDL game controller at a time, opened at start-up or when plugged in, with mappings
// from "gamecontrollerdb.txt". Its buttons and triggers become key events with repeats, its sticks navigate menus
// and, in the game, move the player and turn the view.
#pragma once

#include "core/cvar.h"

struct movecommand_t;

extern cvar_t joy_enable, joy_deadzone, joy_deadzone_trigger, joy_exponent, joy_exponent_move, joy_sensitivity_yaw,
    joy_sensitivity_pitch, joy_invert, joy_swapmovelook;

// Registers the controller cvars.
void IN_InitControllerCvars();
// Unless "-nojoy": the controller subsystem, the mappings and the first controller found.
void IN_StartupControllers();
// Closes the controller.
void IN_ShutdownControllers();
// Per frame: the buttons, the menu navigation of the sticks and the triggers as key events.
void IN_ControllerCommands();
// Device events from the event pump.
void IN_ControllerAdded(int deviceindex);
void IN_ControllerRemoved(int instanceid);

// One key with repeats: a press, a repeat after 0.5 s and then every 0.1 s while held, and the release.
void IN_ControllerButton(bool wasdown, bool isdown, int key, double& repeattime, double now);

struct stick_t {
    float x, y;
};
// Nothing inside the radial dead zone, then rising from 0 at its edge to 1 at full deflection.
stick_t IN_StickDeadzone(stick_t stick, float deadzone);
// The deflection raised to `exponent`, keeping the direction.
stick_t IN_StickExponent(stick_t stick, float exponent);

// The sticks' part of the move: speeds into `pending`, turning into the view angles.
void IN_ControllerMove(movecommand_t& pending);
