// The menus over a running core, with a recorder in place of the renderer and the mixer, a game directory in a
// scratch folder, probe commands that record what the menus queued, and the world above the menus as plain
// fields that each test sets.
#pragma once

#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/scratch_dir.h"

// What the menus asked of the layers above them, and what those layers answer.
struct menuworld_t {
    bool server_active = false;
    int maxclients = 1;
    bool intermission = false;
    bool connected = false;
    bool playing_demo = false;
    int demo_position = -1;
    bool startdemos = false;
    bool answer = false;  // the question box's answer
    std::vector<std::string> questions;
    int next_demos = 0;
    int plaques = 0;
    int disconnects = 0;
    int shutdowns = 0;
    int mouse_captures = 0;
    int mouse_releases = 0;
};
extern menuworld_t world;

struct MenuFixture : CoreFixture {
    MenuFixture();
    ~MenuFixture();
    // Runs the queued text and returns what the probe commands saw, each line as it was queued.
    std::string Queued();
    // Draws one menu frame and returns its draws and sounds, one line each: "pic X Y PATH", "char X Y CODE",
    // "canvas N", "fade", "console", "sound NAME".
    std::vector<std::string> Frame();
    // The characters drawn at row y of the last frame, from x upwards, with the alternate set's 128 taken off.
    std::string TextAt(int y, int x_from = 0) const;
    // Sounds asked for by key presses since the last call, leaving the frame's own out.
    std::vector<std::string> Sounds();

    ScratchDir scratch;
    std::vector<std::string> last_frame;
};
