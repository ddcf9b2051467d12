// What the menus and the scoreboard cost the renderer: the options menu, and the deathmatch ranking of a game with
// every one of its 16 slots taken, should each take at most 40 draws.
//
// The whole program runs inside this one on the sample game, the software Vulkan driver and a private X server:
// the client starts a listen server of 16 slots in deathmatch on the start map. The menu's draws are those its
// frames take beyond the same frames of the game without it. The ranking is measured as the intermission shows it,
// where it is all that a frame draws in 2D; the 15 other players are written into the client's scores as their
// name, frags and colour messages would.
#include <cstdio>

#include "core/numbers.h"
#include "render/draw.h"
#include "render/vid_state.h"
#include "sample_game.h"
#include "scaling.h"
#include "scene/client_state.h"
#include "ui/menu.h"
#include "ui/scoreboard.h"

namespace {

constexpr int DRAW_TARGET = 40;
constexpr int PLAYERS = 16;

bool ReportDraws(const char* what, int draws) {
    return ReportTarget(what, draws, TARGET_AT_MOST, DRAW_TARGET, "", bench_figures);
}

// 2D draws of one frame, after two that settle whatever the last change started.
int FrameDraws() {
    RunFrames(2);
    const int before = Draw_CallCount();
    RunFrames(1);
    return Draw_CallCount() - before;
}

int OptionsMenuDraws() {
    RunCommands("menu_options\n");
    const int with_menu = FrameDraws();
    M_LeaveMenus();
    const int without = FrameDraws();
    std::fprintf(bench_figures, "%-44s %6d %6d\n", "2D draws of a game frame with and without it", with_menu, without);
    return with_menu - without;
}

// The other slots as a full game would have them: names as long as players type them, mixed frags and colours.
void FillScores() {
    static const char* const names[PLAYERS - 1] = {
        "Orrin Vantmoor", "Kestrel of Dun", "Maelis Harrow", "old Tobiah",   "Sefa the Quiet",
        "Brannock Veil",  "Ilse Corrow",    "Dagny Fen",     "Wystan Orme",  "Parl Haskett",
        "Nessa Grimbold", "Corvin Ashby",   "Yarrow Pell",   "Hild Mercott", "Emmerich Tay",
    };
    for (int slot = 1; slot < PLAYERS; ++slot) {
        playerscore_t& score = cl.scores[slot];
        std::snprintf(score.name, sizeof score.name, "%s", names[slot - 1]);
        score.frags = (slot * 7) % 23 - 3;
        score.colors = (slot % 14) * 16 + (slot * 5) % 14;
    }
}

// -1 when the ranking did not hold every player.
int ScoreboardDraws() {
    FillScores();
    // What the client does when the server announces the intermission.
    cl.intermission = 1;
    cl.intermissiontime = FloatToInt<int32_t>(cl.time);
    vid.recalc_refdef = true;
    const int draws = FrameDraws();
    if (fragordercount != PLAYERS) {
        std::fprintf(bench_figures, "the ranking held %d players, not %d\n", fragordercount, PLAYERS);
        return -1;
    }
    return draws;
}

int Measure() {
    RunCommands("deathmatch 1; maxplayers 16\n");
    if (!LoadStartMap()) {
        std::fprintf(bench_figures, "the start map never finished loading\n");
        return 1;
    }
    RunFrames(30);
    if (cl.maxclients != PLAYERS || cl.gametype != 1) {
        std::fprintf(bench_figures, "the game has %d slots and game type %d, not %d in deathmatch\n", cl.maxclients,
                     cl.gametype, PLAYERS);
        return 1;
    }
    const bool menu_met = ReportDraws("draws of the options menu", OptionsMenuDraws());
    const int ranking = ScoreboardDraws();
    const bool ranking_met = ranking >= 0 && ReportDraws("draws of a full deathmatch ranking", ranking);
    return menu_met && ranking_met ? 0 : 1;
}

}  // namespace

int main() {
    MeasureOnSampleGame("ui bench", {"-listen", "16"}, Measure);
}
