// Input buttons: the "+" and "-" commands that key bindings send, the impulse, and the fractions of a frame that
// each button was held, from which keyboard turning and the move are built. Up to two keys hold one button, so a
// button stays down until both are released.
#pragma once

#include "core/cvar.h"
#include "core/mathlib.h"

struct movecommand_t;

enum : int {
    BUTTON_DOWN = 1,      // held now
    BUTTON_PRESSED = 2,   // pressed since the state was last read
    BUTTON_RELEASED = 4,  // released since the state was last read
};

struct inputbutton_t {
    int keys[2];  // the keys that hold it; 0 is a free slot, -1 a hold typed at the console
    int state;
};

extern inputbutton_t in_klook, in_mlook, in_moveup, in_movedown, in_left, in_right, in_forward, in_back, in_lookup,
    in_lookdown, in_moveleft, in_moveright, in_speed, in_strafe, in_attack, in_use, in_jump;
extern int pendingimpulse;

extern cvar_t cl_forwardspeed, cl_backspeed, cl_sidespeed, cl_upspeed, cl_movespeedkey, cl_yawspeed, cl_pitchspeed,
    cl_anglespeedkey, cl_alwaysrun, cl_minpitch, cl_maxpitch, lookspring;

// The button's part of the frame: 0, 0.25, 0.5, 0.75 or 1. Reading it forgets the press and release since the
// last read.
float CL_ButtonFraction(inputbutton_t& button);
// Turns `viewangles` by the turning buttons over `frametime` seconds; true when the pitch drift must stop.
bool CL_TurnByKeys(vec3_t& viewangles, double frametime);
// The move of the movement buttons, facing `viewangles`; only the angles until the client is signed on.
void CL_BuildMoveFromButtons(movecommand_t& move, const vec3_t& viewangles, bool signedon);
// The button bits of a move: attack 1, jump 2, use 4, each held or pressed since the last move, which then forgets
// the press; a tap shorter than a frame still reaches one move.
unsigned CL_TakeButtonBits();
// Registers the button commands, "impulse" and the movement cvars.
void CL_InitInput();
