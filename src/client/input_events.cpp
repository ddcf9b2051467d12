#include "client/input_events.h"

#include <SDL.h>

#include "audio/device.h"
#include "audio/sound.h"
#include "client/connection.h"
#include "client/console_line.h"
#include "client/controller.h"
#include "client/key_events.h"
#include "client/mouse.h"
#include "client/window_modes.h"
#include "core/console.h"
#include "core/errors.h"
#include "render/vid_state.h"
#include "render/vulkan_globals.h"

cvar_t in_debugkeys = {"in_debugkeys", "0", CVAR_NONE};

namespace {

bool text_input_on = false;

struct scancodekey_t {
    SDL_Scancode scancode;
    int key;
};

constexpr scancodekey_t named_keys[] = {
    {SDL_SCANCODE_RETURN, K_ENTER},
    {SDL_SCANCODE_RETURN2, K_ENTER},
    {SDL_SCANCODE_ESCAPE, K_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, K_BACKSPACE},
    {SDL_SCANCODE_TAB, K_TAB},
    {SDL_SCANCODE_SPACE, K_SPACE},
    {SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_NONUSBACKSLASH, '\\'},
    {SDL_SCANCODE_NONUSHASH, '#'},
    {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_PAUSE, K_PAUSE},
    {SDL_SCANCODE_INSERT, K_INS},
    {SDL_SCANCODE_HOME, K_HOME},
    {SDL_SCANCODE_PAGEUP, K_PGUP},
    {SDL_SCANCODE_DELETE, K_DEL},
    {SDL_SCANCODE_END, K_END},
    {SDL_SCANCODE_PAGEDOWN, K_PGDN},
    {SDL_SCANCODE_RIGHT, K_RIGHTARROW},
    {SDL_SCANCODE_LEFT, K_LEFTARROW},
    {SDL_SCANCODE_DOWN, K_DOWNARROW},
    {SDL_SCANCODE_UP, K_UPARROW},
    {SDL_SCANCODE_NUMLOCKCLEAR, K_KP_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, K_KP_SLASH},
    {SDL_SCANCODE_KP_MULTIPLY, 155},
    {SDL_SCANCODE_KP_MINUS, 156},
    {SDL_SCANCODE_KP_PLUS, 160},
    {SDL_SCANCODE_KP_ENTER, K_KP_ENTER},
    {SDL_SCANCODE_KP_1, 164},
    {SDL_SCANCODE_KP_2, 165},
    {SDL_SCANCODE_KP_3, 166},
    {SDL_SCANCODE_KP_4, 161},
    {SDL_SCANCODE_KP_5, 162},
    {SDL_SCANCODE_KP_6, 163},
    {SDL_SCANCODE_KP_7, 157},
    {SDL_SCANCODE_KP_8, 158},
    {SDL_SCANCODE_KP_9, 159},
    {SDL_SCANCODE_KP_0, 168},
    {SDL_SCANCODE_KP_PERIOD, K_KP_DEL},
    {SDL_SCANCODE_LCTRL, K_CTRL},
    {SDL_SCANCODE_RCTRL, K_CTRL},
    {SDL_SCANCODE_LSHIFT, K_SHIFT},
    {SDL_SCANCODE_RSHIFT, K_SHIFT},
    {SDL_SCANCODE_LALT, K_ALT},
    {SDL_SCANCODE_RALT, K_ALT},
    {SDL_SCANCODE_LGUI, K_COMMAND},
    {SDL_SCANCODE_RGUI, K_COMMAND},
};

double EventTime() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The sound stops while another window has the focus.
bool soundpausedforfocus = false;

void FocusSound(bool gained) {
    if (!sound_started || gained != soundpausedforfocus) return;
    soundpausedforfocus = !gained;
    if (gained) {
        S_PauseAudio(false);
        S_ClearBuffer();
    } else {
        S_ClearBuffer();
        if (shm) S_PauseAudio(true);
    }
}

void WindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            FocusSound(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            vid_window_focused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Exclusive full screen is taken and given back as the focus moves.
            if (vulkan_globals.want_full_screen_exclusive) vid.recalc_refdef = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            vid.width = event.data1;
            vid.height = event.data2;
            vid.recalc_refdef = true;
            window_hooks.ConwidthChanged();
            break;
        default: break;
    }
}

void KeyboardEvent(const SDL_KeyboardEvent& event) {
    const bool down = event.type == SDL_KEYDOWN;
    if (in_debugkeys.value != 0)
        Con_Printf("%s scancode: '%s' keycode: '%s' time: %g\n", down ? "SDL_KEYDOWN" : "SDL_KEYUP",
                   SDL_GetScancodeName(event.keysym.scancode), SDL_GetKeyName(event.keysym.sym), EventTime());
    Key_Event(IN_ScancodeToKey(event.keysym.scancode), down ? 1 : 0);
}

void TextEvent(const SDL_TextInputEvent& event) {
    if (in_debugkeys.value != 0) Con_Printf("SDL_TEXTINPUT '%s' time: %g\n", event.text, EventTime());
    Key_TextEvent(event.text);
}

}  // namespace

int IN_ScancodeToKey(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return K_F1 + (scancode - SDL_SCANCODE_F1);
    for (const scancodekey_t& entry : named_keys) {
        if (entry.scancode == scancode) return entry.key;
    }
    return 0;
}

void IN_Init() {
    text_input_on = Key_WantsTextInput();
    if (text_input_on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    Cvar_RegisterVariable(&in_debugkeys);
    IN_InitControllerCvars();
    IN_InitMouse();
    IN_StartupControllers();
}

void IN_Shutdown() {
    IN_DeactivateMouse(true);
    IN_ShutdownControllers();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void IN_UpdateTextInput() {
    const bool wanted = Key_WantsTextInput();
    if (wanted == text_input_on) return;
    text_input_on = wanted;
    if (in_debugkeys.value != 0) Con_Printf("SDL_EnableUNICODE %d time: %g\n", wanted ? 1 : 0, EventTime());
    if (wanted) {
        SDL_StartTextInput();
        if (in_debugkeys.value != 0) Con_Printf("SDL_StartTextInput time: %g\n", EventTime());
    } else {
        SDL_StopTextInput();
        if (in_debugkeys.value != 0) Con_Printf("SDL_StopTextInput time: %g\n", EventTime());
    }
}

void IN_PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: CL_Disconnect(); Sys_Quit();
            case SDL_WINDOWEVENT: WindowEvent(event.window); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: KeyboardEvent(event.key); break;
            case SDL_TEXTINPUT: TextEvent(event.text); break;
            case SDL_MOUSEMOTION: IN_MouseMotion(event.motion.xrel, event.motion.yrel); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: IN_MouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN); break;
            case SDL_MOUSEWHEEL: IN_MouseWheel(event.wheel.y); break;
            case SDL_CONTROLLERDEVICEADDED: IN_ControllerAdded(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: IN_ControllerRemoved(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMAPPED: Con_DPrintf("Ignoring SDL_CONTROLLERDEVICEREMAPPED\n"); break;
            default: break;
        }
    }
}
