/*
 * Builds the game's maps one by one and adds the resulting files, stopping at an unexpected leak.
 */
#include "maps/maps.h"
#include "maps/sample_maps.h"

void Maps_Add(SampleBuild& build) {
    for (const SampleMap& map : Maps_All()) {
        kit::BuiltMap built = kit::BuildMap(map.map, kit::MapVariant::v29, map.name);
        // The crate is a lone box that encloses nothing, so it alone may be open.
        if (built.leaked && map.name != "b_crate") throw std::runtime_error("map " + map.name + " is open to the void");
        Sample_AddFile(build, "maps/" + map.name + ".bsp", std::move(built.bsp));
        if (!built.lit.empty()) Sample_AddFile(build, "maps/" + map.name + ".lit", std::move(built.lit));
    }
}
