// Pose and movement interpolation of alias-model entities. The client marks in an entity's `interpflags` when a
// new animation or a jump in place must not be blended; these functions keep the rest of the entity's
// interpolation record up to date and say, for one draw, which two poses to blend and where the entity stands.
// They only read the time they are given, so they run without a device.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct aliasheader_t;
struct cliententity_t;

struct aliaslerp_t {
    int16_t frompose;
    int16_t topose;
    float posemix;  // 0 frompose, 1 topose
    vec3_t origin;
    vec3_t angles;
};

// The poses of `frame` at `time` for the entity, whose model is named `modelname` and has `modelflags`.
// `lerpmodels` is the setting r_lerpmodels: 0 no blending, 1 all models but those flagged not to, 2 all.
void R_AliasSetupFrame(cliententity_t& entity, const aliasheader_t& header, const char* modelname, int32_t modelflags,
                       int frame, double time, float lerpmodels, aliaslerp_t& out);
// Where the entity is drawn at `time`. Only entities that move in steps are blended, when `lerpmove` is set and
// the entity is not the view model.
void R_SetupEntityTransform(cliententity_t& entity, bool viewmodel, double time, bool lerpmove, aliaslerp_t& out);
