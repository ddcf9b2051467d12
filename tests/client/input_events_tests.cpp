/*
 * Checks how SDL events become engine keys, console text, window state and a quit. The InputEvents
 * fixture starts SDL on its dummy video driver and queues hand-made events; nothing acts on them
 * until IN_PumpEvents drains the queue, in the order they were pushed. Results are read from
 * globals such as keyisdown, vid and vid_window_focused.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/console_line.h"
#include "client/input_events.h"
#include "client/key_events.h"
#include "client/window_modes.h"
#include "core/errors.h"
#include "keys_fixture.h"
#include "render/vid_state.h"

using Lines = std::vector<std::string>;

namespace {

// Events pushed into SDL's queue, as the window system would deliver them, without a display.
struct InputEvents : KeysFixture {
    // The driver name has to be in the environment before the video subsystem starts, because SDL
    // chooses its driver then.
    InputEvents() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        key_dest = KEYDEST_CONSOLE;
        IN_Init();
    }
    // Shutting SDL down also discards events still queued, so none reach the next test.
    ~InputEvents() { SDL_Quit(); }

    // The event is zeroed first, so it is no auto-repeat and its key symbol stays 0: the scancode
    // alone identifies the key.
    void Key(SDL_Scancode scancode, bool down) {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    // The text is copied into the event's fixed array and cut to fit, so long input needs several
    // calls.
    void Text(const char* text) {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
    }
    // For a size change data1 is the width and data2 the height; the focus events leave both at 0.
    void Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }
};

// At namespace scope, so the hook's lambda can count without capturing anything.
int conwidth_changes = 0;

}  // namespace

// Both main Return scancodes give 13 while the keypad's Enter has its own 167. F1 to F12 run from
// 135 to 146, and a scancode without an engine key gives 0.
TEST(InputEvents, ScancodesBecomeTheEngineKeyNumbers) {
    const struct {
        SDL_Scancode scancode;
        int key;
    } cases[] = {
        {SDL_SCANCODE_A, 'a'},         {SDL_SCANCODE_Z, 'z'},         {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'},         {SDL_SCANCODE_0, '0'},         {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_RETURN2, 13},    {SDL_SCANCODE_ESCAPE, 27},     {SDL_SCANCODE_BACKSPACE, 127},
        {SDL_SCANCODE_GRAVE, '`'},     {SDL_SCANCODE_NONUSHASH, '#'}, {SDL_SCANCODE_NONUSBACKSLASH, '\\'},
        {SDL_SCANCODE_F1, 135},        {SDL_SCANCODE_F12, 146},       {SDL_SCANCODE_PAUSE, 255},
        {SDL_SCANCODE_UP, 128},        {SDL_SCANCODE_PAGEDOWN, 149},  {SDL_SCANCODE_KP_PLUS, 160},
        {SDL_SCANCODE_KP_4, 161},      {SDL_SCANCODE_KP_7, 157},      {SDL_SCANCODE_KP_0, 168},
        {SDL_SCANCODE_KP_PERIOD, 169}, {SDL_SCANCODE_KP_ENTER, 167},  {SDL_SCANCODE_RCTRL, 133},
        {SDL_SCANCODE_LSHIFT, 134},    {SDL_SCANCODE_RALT, 132},      {SDL_SCANCODE_LGUI, 170},
        {SDL_SCANCODE_F13, 0},         {SDL_SCANCODE_CAPSLOCK, 0},    {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IN_ScancodeToKey(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

// The é leaves nothing on the line, so the text is "probe 1"; backspace takes the 1, and the 2
// makes "probe 2".
TEST(InputEvents, TypedTextAndKeysEditAndRunTheConsoleLine) {
    InputEvents input;
    input.Text("probe é1");
    input.Key(SDL_SCANCODE_BACKSPACE, true);
    input.Key(SDL_SCANCODE_BACKSPACE, false);
    input.Text("2");
    input.Key(SDL_SCANCODE_RETURN, true);
    input.Key(SDL_SCANCODE_RETURN, false);
    IN_PumpEvents();
    EXPECT_EQ(input.Ran(), (Lines{"probe 2"}));
    EXPECT_EQ(keyisdown[K_ENTER], 0);
}

TEST(InputEvents, ResizingTheWindowResizesTheScreenAndFocusIsFollowed) {
    InputEvents input;
    window_hooks.ConwidthChanged = [] { ++conwidth_changes; };
    // Cleared so that the size and recalc_refdef checked below can only come from the event.
    vid = {};
    input.Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    input.Window(SDL_WINDOWEVENT_FOCUS_LOST);
    IN_PumpEvents();
    EXPECT_EQ(vid.width, 800);
    EXPECT_EQ(vid.height, 600);
    EXPECT_TRUE(vid.recalc_refdef);
    EXPECT_EQ(conwidth_changes, 1);
    EXPECT_FALSE(vid_window_focused);
    input.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    IN_PumpEvents();
    EXPECT_TRUE(vid_window_focused);
}

TEST(InputEvents, ClosingTheWindowQuits) {
    InputEvents input;
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // The quit arrives as a SysQuit exception out of the pump, which the test can catch while the
    // fixture still cleans up.
    EXPECT_THROW(IN_PumpEvents(), SysQuit);
}

TEST(InputEvents, TextInputFollowsWhatTheKeysWant) {
    InputEvents input;
    EXPECT_TRUE(SDL_IsTextInputActive());
    key_dest = KEYDEST_GAME;
    IN_UpdateTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
    key_dest = KEYDEST_CONSOLE;
    IN_UpdateTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
}
