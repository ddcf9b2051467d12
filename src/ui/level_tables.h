// The episodes and levels that the new-game options offer, one table per game variant; the mission-pack
// switches of the command line choose the table.
#pragma once

#include <span>
#include <string>
#include <vector>

struct levelrow_t {
    std::string map;
    std::string title;
};

struct episoderow_t {
    std::string title;
    int first_level;  // row in the level list
    int level_count;
};

struct leveltable_t {
    std::vector<levelrow_t> levels;
    std::vector<episoderow_t> episodes;
};

// The base game's table, or a mission pack's when its switch is on (the first pack's when both are).
const leveltable_t& M_ActiveLevelTable();
