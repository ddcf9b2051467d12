// Checks that every map the kit writes must pass, whatever it holds: references inside their arrays, faces that
// close, lie on their planes and wind clockwise, contiguous face runs, node bounds that hold their children.
#pragma once

#include "map_reader.h"

namespace maptest {

// The normal that the face looks along.
V3 FacingNormal(const RMap& map, const RFace& face);

// Reports each fault as a test failure.
void ExpectConsistent(const RMap& map);

}  // namespace maptest
