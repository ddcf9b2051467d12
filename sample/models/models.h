// The sample game's models and sprites, built from boxes and drawn pictures.
//
// progs/player.mdl, frames in this order: stand1-2, run1-6, pain1-2, death1-5, shot1-2; the skin is drawn in
// the shirt and pants indices. progs/warden.mdl: 0 standing, 1-4 walking, 5-7 striking, 8-11 falling.
// progs/pickup.mdl turns in place, with skins 0 health, 1 armour, 2 ammunition, 3 pulse rifle, 4 ember launcher.
// progs/torch.mdl flickers through a skin group; progs/ember.mdl leaves a trail; progs/v_pulse.mdl and
// v_ember.mdl are the view models. progs/bolt.mdl, bolt2.mdl, bolt3.mdl and beam.mdl are beam segments 30 units
// long along +x. Sprites: progs/s_explod.spr (6 frames, in the view plane), s_bubble.spr (upright),
// s_light.spr (a flickering group, facing the viewer), s_mark.spr (fixed by its angles) and s_spark.spr (turned
// by its roll) show the five orientations.
#pragma once

#include "generator/sample_build.h"

void Models_Add(SampleBuild& build);
void Models_AddSprites(SampleBuild& build);
