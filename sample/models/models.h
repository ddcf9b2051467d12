// The sample game's models and sprites, built from boxes and drawn pictures.
//
// progs/player.mdl, frames in this order: stand1-2, run1-6, pain1-2, death1-5, shot1-2; the skin is drawn in
// the shirt and pants indices. progs/bolt.mdl, bolt2.mdl, bolt3.mdl and beam.mdl are beam segments 30 units
// long along +x. Sprites: progs/s_explod.spr (6 frames, in the view plane), s_bubble.spr (upright),
// s_light.spr (a flickering group, facing the viewer), s_mark.spr (fixed by its angles) and s_spark.spr (turned
// by its roll) show the five orientations.
#pragma once

#include "generator/sample_build.h"

void Models_Add(SampleBuild& build);
void Models_AddSprites(SampleBuild& build);
