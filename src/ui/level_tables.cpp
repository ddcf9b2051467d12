/*
 * Builds the episode and level lists of each game variant from level counts alone and hands out
 * the one the mission-pack switches select.
 */
#include "ui/level_tables.h"

#include <initializer_list>

#include "core/command_line.h"

namespace {

// Episode 0 is the single introduction level on "start"; episode e holds "level<e>_1" onwards.
leveltable_t BuildTable(std::initializer_list<int> levels_per_episode) {
    leveltable_t table;
    int episode = 0;
    for (int count : levels_per_episode) {
        // Taken before the levels are added: in the base table episode 1 starts at row 1 and, with
        // its 7 levels, episode 2 at row 8.
        const int first = static_cast<int>(table.levels.size());
        if (episode == 0) {
            // One level is added whatever `count` says, so each list must start with 1.
            table.episodes.push_back({"Introduction", first, count});
            table.levels.push_back({"start", "Start"});
        } else {
            table.episodes.push_back({"Episode " + std::to_string(episode), first, count});
            for (int n = 1; n <= count; n++) {
                const std::string number = std::to_string(episode) + "_" + std::to_string(n);
                table.levels.push_back(
                    {"level" + number, "Level " + std::to_string(episode) + "-" + std::to_string(n)});
            }
        }
        episode++;
    }
    return table;
}

}  // namespace

// All three tables are built on the first call and live until the program ends, so the reference
// stays valid.
const leveltable_t& M_ActiveLevelTable() {
    static const leveltable_t base = BuildTable({1, 7, 6, 6, 6, 6, 6});
    static const leveltable_t sorvanic = BuildTable({1, 4, 4, 3, 3, 3});
    static const leveltable_t valke = BuildTable({1, 6, 5, 5});
    if (sorvanic_mode) return sorvanic;
    if (valke_mode) return valke;
    return base;
}
