// The SDL event queue as the program's input: key presses and releases become key events with the engine's key
// numbers, typed text goes to the line being edited, and the window's focus, size and close request reach the
// video state and the host. Text input is on exactly while the key handling wants text.
#pragma once

#include <SDL_scancode.h>

#include "core/cvar.h"

extern cvar_t in_debugkeys;

// After the video layer: sets text input as the key handling wants it now, registers the cvars, captures the
// mouse and opens a game controller.
void IN_Init();
// Releases the mouse and quits the game-controller subsystem.
void IN_Shutdown();
// Starts or stops SDL text input when what the key handling wants has changed.
void IN_UpdateTextInput();
// Handles every pending event.
void IN_PumpEvents();
// 0 for a scancode that has no key number.
int IN_ScancodeToKey(SDL_Scancode scancode);
