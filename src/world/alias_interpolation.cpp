/*
 * Turns the entity's stored start times and from/to pairs into blend weights, one record for its
 * pose and another for its movement. When the target changes, the old target becomes the new start
 * and the clock restarts. R_AliasSetupFrame fills the pose part of the result and
 * R_SetupEntityTransform the origin and angles. Both update the entity, including clearing reset
 * flags once handled, and do so even when blending is switched off.
 */
#include "world/alias_interpolation.h"

#include "core/console.h"
#include "core/numbers.h"
#include "models/alias_model.h"
#include "models/model.h"
#include "scene/entities.h"

namespace {

// Seconds that a blend between single poses lasts, unless the entity carries an end time.
constexpr float SINGLE_POSE_INTERVAL = 0.1f;

// How far `elapsed` has come through `duration`, within 0..1; a step that ends where it starts is complete.
float Fraction(double elapsed, double duration) {
    if (duration == 0) return 1.0f;
    const double fraction = elapsed / duration;
    // The negated comparison sends NaN to 0 along with negative progress, as when time runs
    // backwards.
    if (!(fraction > 0)) return 0.0f;
    return fraction < 1 ? static_cast<float>(fraction) : 1.0f;
}

// The pose of a frame group at `time`. The time comes from the server, so a negative or huge one plays the
// group as at time 0.
int GroupPose(const aliasframe_t& frame, double time) {
    // With an interval of 0.1 and 4 poses, time 1.32 is step 13 and 13 % 4 gives pose 1. Testing
    // for a positive step keeps the remainder from going negative.
    const int32_t steps = FloatToInt<int32_t>(time / frame.interval);
    return steps > 0 ? steps % frame.numposes : 0;
}

void FollowPose(cliententity_t& entity, int pose, double time) {
    // A reset puts both ends on the new pose, so there is nothing to blend. It returns before
    // INTERP_RESETANIM2 is looked at, so that flag, if also set, waits for the next change of
    // pose.
    if (entity.interpflags & INTERP_RESETANIM) {
        entity.posestarttime = 0;
        entity.interpflags &= ~INTERP_RESETANIM;
        entity.posefrom = entity.poseto = static_cast<int16_t>(pose);
        return;
    }
    // An unchanged pose leaves the start time alone, so the running blend goes on.
    if (pose == entity.poseto) return;
    if (entity.interpflags & INTERP_RESETANIM2) {
        entity.posestarttime = 0;
        entity.interpflags &= ~INTERP_RESETANIM2;
        // The second reset snaps one change of pose and is then spent.
        entity.posefrom = static_cast<int16_t>(pose);
    } else {
        entity.posefrom = entity.poseto;
        entity.posestarttime = static_cast<float>(time);
    }
    entity.poseto = static_cast<int16_t>(pose);
}

// Turns the short way round: from 350 to 10 the difference of -340 becomes 20, and halfway is 360.
// The result may leave 0..360, and one correction is enough only for differences within 540
// degrees.
float BlendAngle(float from, float to, float blend) {
    float delta = to - from;
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + blend * delta;
}

}  // namespace

void R_AliasSetupFrame(cliententity_t& entity, const aliasheader_t& header, const char* modelname, int32_t modelflags,
                       int frame, double time, float lerpmodels, aliaslerp_t& out) {
    if (frame < 0 || frame >= header.numframes) {
        Con_DPrintf("R_AliasSetupFrame: no such frame %d for '%s'\n", frame, modelname);
        frame = 0;
    }
    // The cast only fits AliasData's parameter; the frame table is read and not changed.
    const aliasframe_t& desc = AliasData<const aliasframe_t>(const_cast<aliasheader_t*>(&header), header.frames)[frame];
    int pose = desc.firstpose;
    float interval = SINGLE_POSE_INTERVAL;
    if (desc.numposes < 2) {
        entity.poseinterval = SINGLE_POSE_INTERVAL;
    } else {
        interval = desc.interval;
        entity.poseinterval = interval;
        pose += GroupPose(desc, time);
    }
    // Done before the no-blending return, so the record stays current and blending can be switched
    // on later without starting from an old pose.
    FollowPose(entity, pose, time);

    if (lerpmodels == 0 || ((modelflags & MODEL_NOLERP) && lerpmodels != 2)) {
        out.frompose = out.topose = static_cast<int16_t>(pose);
        out.posemix = 1;
        return;
    }
    const double elapsed = time - entity.posestarttime;
    // A known end time replaces the fixed interval for single poses: from 10.0 to 10.2, time 10.05
    // gives 0.25, where the 0.1 interval would give 0.5.
    if ((entity.interpflags & INTERP_FINALPOSE_ENDTIME) && desc.numposes == 1)
        out.posemix = Fraction(elapsed, static_cast<double>(entity.poseendtime) - entity.posestarttime);
    else
        out.posemix = Fraction(elapsed, interval);

    // The stored poses outlive a call and may not exist in the header passed now. The target is
    // corrected first because the start falls back on it.
    if (entity.poseto < 0 || entity.poseto >= header.numposes) {
        Con_DPrintf("R_AliasSetupFrame: invalid current pose %d (%d total) for '%s'\n", entity.poseto, header.numposes,
                    modelname);
        entity.poseto = 0;
    }
    if (entity.posefrom < 0 || entity.posefrom >= header.numposes) {
        Con_DPrintf("R_AliasSetupFrame: invalid prev pose %d (%d total) for '%s'\n", entity.posefrom, header.numposes,
                    modelname);
        entity.posefrom = entity.poseto;
    }
    out.frompose = entity.posefrom;
    out.topose = entity.poseto;
}

void R_SetupEntityTransform(cliententity_t& entity, bool viewmodel, double time, bool lerpmove, aliaslerp_t& out) {
    if (entity.interpflags & INTERP_RESETMOVE) {
        entity.movestarttime = 0;
        entity.movefromorigin = entity.movetoorigin = entity.origin;
        entity.movefromangles = entity.movetoangles = entity.angles;
        entity.interpflags &= ~INTERP_RESETMOVE;
    } else if (!(entity.origin == entity.movetoorigin) || !(entity.angles == entity.movetoangles)) {
        entity.movestarttime = static_cast<float>(time);
        entity.movefromorigin = entity.movetoorigin;
        entity.movefromangles = entity.movetoangles;
        entity.movetoorigin = entity.origin;
        entity.movetoangles = entity.angles;
    }
    if (!lerpmove || viewmodel || !(entity.interpflags & INTERP_MOVESTEP)) {
        out.origin = entity.origin;
        out.angles = entity.angles;
        return;
    }
    const double duration = (entity.interpflags & INTERP_FINALPOSE_ENDTIME)
                                ? static_cast<double>(entity.poseendtime) - entity.movestarttime
                                : 0.1;
    // At 0.025 seconds into a step of 0.1 the blend is 0.25, so a move of 16 units is drawn 4
    // units along.
    const float blend = Fraction(time - entity.movestarttime, duration);
    out.origin = entity.movefromorigin + (entity.movetoorigin - entity.movefromorigin) * blend;
    for (int i = 0; i < 3; ++i) out.angles[i] = BlendAngle(entity.movefromangles[i], entity.movetoangles[i], blend);
}
