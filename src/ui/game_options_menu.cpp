/*
 * Keeps the choices for a new game, draws them as nine rows and turns them into console commands.
 * Player count, episode and level live in this menu's own variables, while the other settings are
 * read from and written straight to their cvars. Keys go to `M_GameOptions_Key`, which moves the
 * cursor, steps a value or begins the game. Episode and level index the active level table, which
 * can change between calls, so they are checked again before each use.
 */
#include "ui/game_options_menu.h"

#include <cstdio>

#include "client/key_names.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "net/hooks.h"
#include "ui/level_tables.h"
#include "ui/menu.h"
#include "ui/menu_drawing.h"
#include "ui/menu_hooks.h"
#include "ui/multiplayer_menu.h"

int m_gameopt_cursor = 0;
int m_gameopt_maxplayers = 0;
int m_gameopt_episode = 0;
int m_gameopt_level = 0;
bool m_gameopt_warning = false;
double m_gameopt_warning_time = 0;

namespace {

constexpr int GAMEOPT_ROWS = 9;
// Indexed by the `OPT_` values below. The heights must match those used in `M_GameOptions_Draw`,
// or the cursor stands beside the wrong row.
constexpr int cursor_y[GAMEOPT_ROWS] = {40, 56, 64, 72, 80, 88, 96, 112, 120};
constexpr double WARNING_SECONDS = 5;
enum : int { OPT_BEGIN, OPT_PLAYERS, OPT_TYPE, OPT_TEAMPLAY, OPT_SKILL, OPT_FRAGS, OPT_TIME, OPT_EPISODE, OPT_LEVEL };

int Integer(const cvar_t& var) {
    return FloatToInt<int>(var.value);
}

int SlotLimit() {
    return net_hooks.ClientSlotLimit();
}

// Jumps to the opposite end and does not carry the excess over: in a range of 0 to 100, both 105
// and 110 give 0, and -10 gives 100.
int Wrap(int value, int low, int high) {
    if (value > high) return low;
    if (value < low) return high;
    return value;
}

// A game change can leave a choice from a larger table behind.
void KeepChoiceInTable() {
    const leveltable_t& table = M_ActiveLevelTable();
    const int episodes = static_cast<int>(table.episodes.size());
    // The episode is tested first because the level test indexes the table with it. After a reset
    // callers use entry 0, so the table needs at least one episode.
    if (m_gameopt_episode < 0 || m_gameopt_episode >= episodes || m_gameopt_level < 0 ||
        m_gameopt_level >= table.episodes[m_gameopt_episode].level_count) {
        m_gameopt_episode = 0;
        m_gameopt_level = 0;
    }
}

const char* TeamplayText() {
    const int t = Integer(teamplay);
    if (valke_mode) {
        const char* const names[] = {"Off",          "No Friendly Fire", "Friendly Fire", "Tag", "Capture the Flag",
                                     "One Flag CTF", "Three Team CTF"};
        // Any value outside 1 to 6 reads as "Off", which also keeps the index inside the array.
        return t >= 1 && t <= 6 ? names[t] : names[0];
    }
    if (t == 1) return "No Friendly Fire";
    if (t == 2) return "Friendly Fire";
    return "Off";
}

const char* SkillText() {
    switch (Integer(skill)) {
        case 0: return "Easy difficulty";
        case 1: return "Normal difficulty";
        case 2: return "Hard difficulty";
        default: return "Nightmare difficulty";
    }
}

void DrawRow(int y, const char* label, const char* value) {
    M_PrintAlt(0, y, label);
    M_PrintAlt(160, y, value);
}

// The warning has no timer of its own; it is cleared by the first draw 5 seconds or more after it
// was raised.
void DrawWarning() {
    if (!m_gameopt_warning) return;
    if (realtime - m_gameopt_warning_time >= WARNING_SECONDS) {
        m_gameopt_warning = false;
        return;
    }
    M_DrawTextBox(56, 138, 24, 4);
    M_PrintAlt(64, 146, "  More than 4 players   ");
    M_PrintAlt(64, 154, " requires using command ");
    M_PrintAlt(64, 162, "line parameters; please ");
    M_PrintAlt(64, 170, "   see techinfo.txt.    ");
}

// Only queues text, so the commands run later and in this order: a running server is left first,
// and the player count is set before the map starts.
void BeginGame() {
    KeepChoiceInTable();
    if (menu_hooks.ServerActive()) Cbuf_AddText("disconnect\n");
    Cbuf_AddText("listen 0\n");
    char command[96];
    std::snprintf(command, sizeof(command), "maxplayers %u\n", static_cast<unsigned>(m_gameopt_maxplayers));
    Cbuf_AddText(command);
    menu_hooks.ShowLoadingPlaque();
    const leveltable_t& table = M_ActiveLevelTable();
    // Levels of all episodes share one list: level 2 of an episode whose `first_level` is 9 is
    // entry 11.
    const levelrow_t& level = table.levels[table.episodes[m_gameopt_episode].first_level + m_gameopt_level];
    std::snprintf(command, sizeof(command), "map %s\n", level.map.c_str());
    Cbuf_AddText(command);
}

}  // namespace

void M_OpenGameOptions() {
    M_EnterMenu(MENU_GAMEOPTIONS);
    // 0 means that no count has been chosen yet. A server with one slot gives 1, which the next
    // line replaces with the slot limit.
    if (m_gameopt_maxplayers == 0) m_gameopt_maxplayers = menu_hooks.MaxClients();
    if (m_gameopt_maxplayers < 2) m_gameopt_maxplayers = SlotLimit();
}

void M_GameOptions_Draw() {
    KeepChoiceInTable();
    M_DrawTitle("gfx/p_multi.lmp");
    M_DrawTextBox(152, 32, 10, 1);
    M_PrintAlt(160, 40, "begin game");
    char value[64];
    std::snprintf(value, sizeof(value), "%i", m_gameopt_maxplayers);
    DrawRow(56, "      Max players", value);
    DrawRow(64, "        Game Type", coop.value != 0 ? "Cooperative" : "Deathmatch");
    DrawRow(72, "        Teamplay", TeamplayText());
    DrawRow(80, "            Skill", SkillText());
    // Tested as an integer, so a limit of 0.5 also shows as "none".
    if (Integer(fraglimit) == 0) {
        DrawRow(88, "       Frag Limit", "none");
    } else {
        std::snprintf(value, sizeof(value), "%i frags", Integer(fraglimit));
        DrawRow(88, "       Frag Limit", value);
    }
    if (Integer(timelimit) == 0) {
        DrawRow(96, "       Time Limit", "none");
    } else {
        std::snprintf(value, sizeof(value), "%i minutes", Integer(timelimit));
        DrawRow(96, "       Time Limit", value);
    }
    const leveltable_t& table = M_ActiveLevelTable();
    const episoderow_t& episode = table.episodes[m_gameopt_episode];
    const levelrow_t& level = table.levels[episode.first_level + m_gameopt_level];
    DrawRow(112, "         Episode", episode.title.c_str());
    DrawRow(120, "           Level", level.title.c_str());
    M_PrintAlt(160, 128, level.map.c_str());
    M_DrawCursor(144, cursor_y[m_gameopt_cursor]);
    // Drawn last so that the box lies over the rows.
    DrawWarning();
}

void M_GameOptions_Change(int direction) {
    KeepChoiceInTable();
    const leveltable_t& table = M_ActiveLevelTable();
    switch (m_gameopt_cursor) {
        case OPT_PLAYERS:
            m_gameopt_maxplayers += direction;
            // Stepping past the limit keeps the count there and starts the warning, or restarts
            // its 5 seconds.
            if (m_gameopt_maxplayers > SlotLimit()) {
                m_gameopt_maxplayers = SlotLimit();
                m_gameopt_warning = true;
                m_gameopt_warning_time = realtime;
            }
            // Comes after the upper limit, so 2 wins even if the slot limit is lower.
            if (m_gameopt_maxplayers < 2) m_gameopt_maxplayers = 2;
            return;
        // Two values only, so the direction does not matter.
        case OPT_TYPE: Cvar_Set("coop", coop.value != 0 ? "0" : "1"); return;
        case OPT_TEAMPLAY: {
            const int most = valke_mode ? 6 : 2;
            // An out-of-range value is brought back by a single step: 9 plus 1 is above the
            // maximum and becomes 0.
            Cvar_SetValue("teamplay", static_cast<float>(Wrap(Integer(teamplay) + direction, 0, most)));
            return;
        }
        case OPT_SKILL: Cvar_SetValue("skill", static_cast<float>(Wrap(Integer(skill) + direction, 0, 3))); return;
        case OPT_FRAGS:
            // Steps of 10. From 100 a step up gives 0, shown as "none", and a step down from 0
            // gives 100.
            Cvar_SetValue("fraglimit", static_cast<float>(Wrap(Integer(fraglimit) + direction * 10, 0, 100)));
            return;
        case OPT_TIME:
            Cvar_SetValue("timelimit", static_cast<float>(Wrap(Integer(timelimit) + direction * 5, 0, 60)));
            return;
        case OPT_EPISODE:
            m_gameopt_episode = M_WrapCursor(m_gameopt_episode, direction, static_cast<int>(table.episodes.size()));
            // The new episode may have fewer levels than the old choice, and level 0 is the start
            // of any episode.
            m_gameopt_level = 0;
            return;
        case OPT_LEVEL:
            m_gameopt_level = M_WrapCursor(m_gameopt_level, direction, table.episodes[m_gameopt_episode].level_count);
            return;
        default: return;
    }
}

void M_GameOptions_Key(int key) {
    if (M_IsBackKey(key)) {
        M_OpenNetMenu();
    } else if (M_IsChooseKey(key)) {
        menu_output.LocalSound(MENU_SOUND_CHOOSE);
        if (m_gameopt_cursor == OPT_BEGIN) {
            BeginGame();
        } else {
            // On every row but the first, the choose key acts like the right arrow.
            M_GameOptions_Change(1);
        }
    } else if (key == K_UPARROW || key == K_DOWNARROW) {
        menu_output.LocalSound(MENU_SOUND_MOVE);
        m_gameopt_cursor = M_WrapCursor(m_gameopt_cursor, key == K_UPARROW ? -1 : 1, GAMEOPT_ROWS);
    } else if ((key == K_LEFTARROW || key == K_RIGHTARROW) && m_gameopt_cursor != OPT_BEGIN) {
        menu_output.LocalSound(MENU_SOUND_ADJUST);
        M_GameOptions_Change(key == K_LEFTARROW ? -1 : 1);
    }
}
