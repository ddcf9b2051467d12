// Visibility: which of the world's leaves can be seen from each leaf. Sight lines are followed from leaf to leaf
// through the portals between open leaves; each further portal is cut down to the part that a straight line
// through all the portals before it can reach, so leaves round a corner or two drop out. Sky leaves end a line.
// Also sets the leaves' ambient sound levels from the water and sky they can see.
#pragma once

#include <vector>

#include "kit/map_bsp.h"
#include "kit/map_portals.h"

namespace kit {

// `leaf_numbers` maps the world tree's nodes to leaf numbers (1 .. visleafs), -1 where none.
void ComputeVisibility(BspData& bsp, const Tree& tree, const Portals& portals, const std::vector<int>& leaf_numbers,
                       int visleafs);

// Visibility rows as the format keeps them: a run of zero bytes becomes a zero and its length.
Bytes CompressRow(const Bytes& row);

}  // namespace kit
