/*
 * Builds the models through their Models_ functions, turns each into file contents with
 * kit::AliasModelFile and adds it to the build under its progs/ name.
 */
#include "models/models.h"

#include "art/palette.h"
#include "kit/alias_model.h"
#include "models/model_set.h"

namespace {

void Add(SampleBuild& build, const char* name, const kit::AliasModel& model) {
    Sample_AddFile(build, name, kit::AliasModelFile(model));
}

}  // namespace

void Models_Add(SampleBuild& build) {
    Add(build, "progs/player.mdl", Models_Player());
    Add(build, "progs/warden.mdl", Models_Warden());
    // The four beams share one shape and differ only in palette indices: the first colours the two
    // bars, the second the thin blade between them.
    Add(build, "progs/bolt.mdl", Models_BeamSegment(Art_Shade(RAMP_LIGHTS, 15), Art_Shade(RAMP_LIGHTS, 12)));
    Add(build, "progs/bolt2.mdl", Models_BeamSegment(Art_Shade(RAMP_LIGHTS, 14), Art_Shade(RAMP_LIGHTS, 3)));
    Add(build, "progs/bolt3.mdl", Models_BeamSegment(Art_Shade(RAMP_LAVA, 15), Art_Shade(RAMP_LAVA, 10)));
    Add(build, "progs/beam.mdl", Models_BeamSegment(Art_Shade(RAMP_LIGHTS, 13), Art_Shade(RAMP_LIGHTS, 9)));
    Add(build, "progs/ember.mdl", Models_Ember());
    Add(build, "progs/pickup.mdl", Models_Pickup());
    Add(build, "progs/torch.mdl", Models_Torch());
    Add(build, "progs/v_pulse.mdl", Models_PulseRifleView());
    Add(build, "progs/v_ember.mdl", Models_EmberLauncherView());
}
