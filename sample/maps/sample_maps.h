// The sample game's maps, as builder input. The pack build writes each as maps/NAME.bsp.
#pragma once

#include <string>
#include <vector>

#include "kit/map_builder.h"

struct SampleMap {
    std::string name;  // "start" for maps/start.bsp
    kit::Map map;
};

kit::Map Maps_Start();
kit::Map Maps_Level1();
// A crate on its own, for a brush model loaded from a file.
kit::Map Maps_Crate();

std::vector<SampleMap> Maps_All();
