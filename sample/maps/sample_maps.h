// The sample game's maps, as builder input. The pack build writes each as maps/NAME.bsp.
#pragma once

#include <string>
#include <vector>

#include "kit/map_builder.h"

namespace sample {

struct SampleMap {
    std::string name;  // "start" for maps/start.bsp
    kit::Map map;
};

kit::Map StartMap();
kit::Map Level1Map();
// A crate on its own, for a brush model loaded from a file.
kit::Map CrateModel();

std::vector<SampleMap> SampleMaps();

}  // namespace sample
