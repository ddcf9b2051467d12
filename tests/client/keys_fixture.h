// A client's key handling over a running core: the key tables, the bind commands, the console line, the buttons
// and probe commands that record what the key events queued. The history file lives in a scratch directory.
#pragma once

#include <string>
#include <vector>

#include "core/host_state.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

struct KeysFixture : CoreFixture {
    KeysFixture();
    // Runs the queued commands and returns the probe lines they produced, each "name args".
    std::vector<std::string> Ran();
    // Typed text, then the key pressed and released.
    void Type(const char* text);
    void Press(int key);
    void Tap(int key);

    ScratchDir scratch;
    hostparms_t parms = {};
    std::string userdir;
};

// What the client hooks were asked to do, counted by the fixture's replacements.
struct hookcalls_t {
    int togglemenu = 0;
    int menumain = 0;
    int fullscreen = 0;
    std::vector<int> menukeys;
    std::string menutext;
    bool connected = false;
    bool demo = false;
    bool forcedup = false;
    const char* clipboard = nullptr;
};
extern hookcalls_t hookcalls;
