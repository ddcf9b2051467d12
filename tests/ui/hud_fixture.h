// The status bar, rankings and intermission over a running core, with a recorder in place of the renderer: each
// archive picture is a stand-in known by its name, and every draw becomes one line of text. The client's state is
// set by each test.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scene/client_state.h"
#include "support/core_fixture.h"

struct HudFixture : CoreFixture {
    HudFixture();
    ~HudFixture();
    // The client and the cvars as at the start: one player with 100 health at client time 1, a 320 x 200 screen.
    void Reset();
    // Draws one frame of the status bar and returns its lines: "canvas N", "pic X Y NAME", "char X Y CODE",
    // "string X Y TEXT", "fill X Y W H COLOUR", "tile X Y W H".
    std::vector<std::string> Hud();
    std::vector<std::string> Intermission();
    // Any drawing, recorded the same way.
    static std::vector<std::string> Draw(const std::function<void()>& draw);
    // The lines that draw the named picture.
    static std::vector<std::string> PicLines(const std::vector<std::string>& frame, const std::string& name);
    // Names the client's score slots from the given frags; each player's name is "p<slot>".
    void SetPlayers(const std::vector<int>& frags);

    // Lumps the archive holds; every base lump unless a test takes some out. Lumps in `nul_lumps` load as "nul".
    std::set<std::string> lumps;
    std::set<std::string> nul_lumps;
    // Lumps looked up by the style trials, in order.
    std::vector<std::string> trials;
    playerscore_t scores[MAX_SCOREBOARD] = {};
};

// Every lump name of the base style.
std::set<std::string> HudBaseLumps();
// Every lump name of the two extended styles.
std::set<std::string> HudSorvanicLumps();
std::set<std::string> HudValkeLumps();
