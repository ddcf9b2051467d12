// The mouse: captured in relative mode while the game has the keys, released (its motion filtered out of the
// event queue) while the console or a menu is up. Its motion, gathered between frames, turns the view and adds to
// the pending move together with the controller's sticks.
#pragma once

#include <SDL_events.h>

#include "core/cvar.h"

struct movecommand_t;

extern cvar_t sensitivity, m_yaw, m_pitch, m_forward, m_side, lookstrafe;

// Reads "-nomouse" and safe mode, installs the motion filter and registers the mouse cvars; then captures the
// mouse unless it is disabled.
void IN_InitMouse();
// Relative mode on and the motion filter off, unless the mouse is disabled; forgets the motion gathered so far.
void IN_ActivateMouse();
// The motion filter on and, with `releasecursor`, relative mode off; nothing when the mouse is disabled.
void IN_DeactivateMouse(bool releasecursor);
// The SDL event filter: 0 for mouse motion, which it drops, 1 for everything else.
int SDLCALL IN_FilterMouseMotion(void* userdata, SDL_Event* event);

// Adds one motion event's relative movement.
void IN_MouseMotion(int dx, int dy);
// Mouse buttons and wheel steps as key events; other buttons are reported and ignored.
void IN_MouseButton(int button, bool down);
void IN_MouseWheel(int y);

// Turns the view and adds to `pending` by the controller's sticks and the mouse motion since the last call.
void IN_Move(movecommand_t& pending);
