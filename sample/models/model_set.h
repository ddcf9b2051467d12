// The models of the sample game, one function each, gathered by Models_Add.
#pragma once

#include "kit/alias_model.h"

kit::AliasModel Models_Player();
kit::AliasModel Models_Warden();
// A beam segment 30 units long along +x in two glowing indices.
kit::AliasModel Models_BeamSegment(int core, int edge);
kit::AliasModel Models_Ember();
kit::AliasModel Models_Pickup();
kit::AliasModel Models_Torch();
kit::AliasModel Models_PulseRifleView();
kit::AliasModel Models_EmberLauncherView();
