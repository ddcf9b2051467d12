// Where the tests find the sample game, which the build writes beside them.
#pragma once

#include <filesystem>

// The sample game's base directory (its game data in ux1/).
std::filesystem::path SampleGame();
