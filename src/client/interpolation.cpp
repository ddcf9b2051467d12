/*
 * Turns the last two server messages into the poses, lights, particles and draw list of one frame.
 * CL_UpdateVisibleEntities drives it: it samples the cvars, works out the shared fraction
 * `lerpfrac`, then sends each entity that has a model through PlaceEntity. There the pose comes
 * first, because lights, trails and emitters read the origin and angles it leaves behind. The
 * file-level `options`, `lerpfrac` and `lerpframetime` hold for the whole frame and must be set
 * before any entity is placed.
 */
#include "client/interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/attachments.h"
#include "client/chase_camera.h"
#include "client/local_server.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/random.h"
#include "effects/classic_particles.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_trails.h"
#include "effects/effect_types.h"
#include "models/model.h"
#include "models/vertex_normals.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "world/world_cvars.h"

cvar_t cl_nolerp = {"cl_nolerp", "0", CVAR_NONE};

namespace {

constexpr float MAX_LERP_INTERVAL = 0.1f;
constexpr float MAX_LERP_DISTANCE = 100.0f;
// Free slots wanted in the visible list beyond last frame's count, and also the amount it grows
// by.
constexpr int VISIBLE_LIST_STEP = 64;

enum : uint32_t {
    EF_BRIGHTFIELD = 0x01,
    EF_MUZZLEFLASH = 0x02,
    EF_BRIGHTLIGHT = 0x04,
    EF_DIMLIGHT = 0x08,
    EF_BLUE = 0x10,
    EF_RED = 0x20,
    EF_ROTATE = 0x08000000,  // the model-flags byte above bit 24 holding MF_ROTATE
};

// What this frame's placement reads of cvars that other parts of the client and the renderer own.
struct frameoptions_t {
    bool lerpmove;     // the renderer interpolates stepping entities itself
    bool lerpmodels2;  // a muzzle flash does not restart the weapon's pose
    bool chaseactive;  // the view entity is seen from outside
};

float lerpfrac = 1.0f;
// Seconds since the previous frame, held between 0 and 0.1; the scripted trails and emitters are
// run for this long.
float lerpframetime;
frameoptions_t options;

// Angular speeds of the particle field's 162 points, chosen once for the whole run.
std::array<std::array<float, 2>, NUMVERTEXNORMALS> fieldspeeds;
bool fieldspeedsset = false;

// Takes the short way round the circle: from 350 to 10 degrees the raw difference is -340, which
// becomes 20. It corrects by one turn at most, so the two angles must not be several turns apart.
float AngleDelta(float d) {
    if (d > 180.0f) return d - 360.0f;
    if (d < -180.0f) return d + 360.0f;
    return d;
}

// Sampled once a frame, so every entity is placed under the same settings.
frameoptions_t ReadFrameOptions() {
    return {r_lerpmove.value != 0.0f, r_lerpmodels.value == 2.0f, chase_active.value != 0.0f};
}

// Sets `lerpfrac` from where cl.time lies between the two message times, and pulls cl.time back
// when it has drifted outside them. With messages at 9.75 and 10.0 the older time becomes 9.9, so
// a clock of 9.95 gives 0.5.
void ComputeFraction() {
    float f = static_cast<float>(cl.messagetime[0] - cl.messagetime[1]);
    const bool ticksfollowframes = CL_LocalServerActive() && netinterval == 0.0f;
    // Equal message times must be caught here, since the other branch divides by their difference.
    if (f == 0.0f || cls.timedemo || ticksfollowframes) {
        cl.time = cl.messagetime[0];
        lerpfrac = 1.0f;
    } else {
        // Messages further apart than a tenth of a second interpolate over the last tenth only.
        if (f > MAX_LERP_INTERVAL) {
            cl.messagetime[1] = cl.messagetime[0] - MAX_LERP_INTERVAL;
            f = MAX_LERP_INTERVAL;
        }
        lerpfrac = static_cast<float>((cl.time - cl.messagetime[1]) / f);
        // An overshoot within one percent only clamps the fraction; a larger one also moves the
        // clock. At 1.005 cl.time keeps running, at 1.02 it goes back to the newest message.
        if (lerpfrac < 0.0f) {
            if (lerpfrac < -0.01f) cl.time = cl.messagetime[1];
            lerpfrac = 0.0f;
        } else if (lerpfrac > 1.0f) {
            if (lerpfrac > 1.01f) cl.time = cl.messagetime[0];
            lerpfrac = 1.0f;
        }
    }
    // Comes last, so the clock corrections above still happen when interpolation is switched off.
    if (cl_nolerp.value != 0.0f) lerpfrac = 1.0f;
}

// `visiblecount` still holds last frame's total here, so the list must be measured before the
// count is cleared. With 200 entities and room for 256, 200 + 64 exceeds 256 and the list grows.
void PrepareVisibleList() {
    if (visiblecount + VISIBLE_LIST_STEP > cl_maxvisedicts) CL_GrowVisibleEntities(VISIBLE_LIST_STEP);
    visiblecount = 0;
}

void LerpPlayerMotion() {
    for (int i = 0; i < 3; i++)
        cl.velocity[i] = cl.netvelocity[1][i] + lerpfrac * (cl.netvelocity[0][i] - cl.netvelocity[1][i]);
    // Only a demo supplies the view angles from its messages; otherwise cl.viewangles is left as
    // it is.
    if (!cls.playingdemo) return;
    for (int i = 0; i < 3; i++) {
        const float d = AngleDelta(cl.netviewangles[0][i] - cl.netviewangles[1][i]);
        cl.viewangles[i] = cl.netviewangles[1][i] + lerpfrac * d;
    }
}

// 100 degrees a second, in the steps of a 16-bit angle.
float RotationAngle() {
    const double degrees = 100.0 * cl.time;
    // The mask wraps the angle into one turn: at 4.5 seconds, 450 degrees is 81920 steps, which
    // leaves 16384, or 90 degrees.
    const int steps = FloatToInt<int>(degrees * 65536.0 / 360.0) & 0xFFFF;
    return static_cast<float>(steps * (360.0 / 65536.0));
}

// The lifetime counts from cl.time, so ComputeFraction must have settled the clock first. The
// light is returned for callers that set more than its place and size.
dynamiclight_t* EntityLight(int key, const vec3_t& origin, float radius, double lifetime) {
    dynamiclight_t* light = CL_AllocDynamicLight(key);
    light->origin = origin;
    light->radius = radius;
    light->dietime = static_cast<float>(cl.time + lifetime);
    return light;
}

// The light sits 16 units above the origin and 18 ahead along the entity's angles, with a radius
// that varies from 200 to 231. It lasts a tenth of a second, so it outlives the frame that asked
// for it.
void MuzzleFlash(cliententity_t& entity, int num) {
    vec3_t forward, right, up;
    AnglesToVectors(entity.angles, forward, right, up);
    const vec3_t origin = entity.origin + vec3_t{{0, 0, 16}} + 18.0f * forward;
    dynamiclight_t* light = EntityLight(num, origin, static_cast<float>(200 + (COM_Rand() & 31)), 0.1);
    light->lightfloor = 32;
    if (options.lerpmodels2) return;
    // A flash restarts the pose interpolation of the weapon that fired.
    cliententity_t& shooter = num == cl.viewentity ? cl.weaponentity : entity;
    shooter.interpflags |= INTERP_RESETANIM | INTERP_RESETANIM2;
}

// Each bit is tested on its own, so effects of 0x0C asks for both the bright and the dim light.
// Apart from the muzzle flash the lights live a millisecond and are asked for again every frame
// while the bit stays set; the random radius makes them flicker.
void EffectLights(cliententity_t& entity, int num) {
    const uint32_t effects = entity.state.effects;
    if (effects & EF_MUZZLEFLASH) MuzzleFlash(entity, num);
    if (effects & EF_BRIGHTLIGHT)
        EntityLight(num, entity.origin + vec3_t{{0, 0, 16}}, static_cast<float>(400 + (COM_Rand() & 31)), 0.001);
    if (effects & EF_DIMLIGHT) EntityLight(num, entity.origin, static_cast<float>(200 + (COM_Rand() & 31)), 0.001);
    if (effects & EF_BLUE) {
        EntityLight(num, entity.origin, static_cast<float>(200 + (COM_Rand() & 31)), 0.001)->colour = {
            {0.25f, 0.25f, 1.0f}};
    }
    if (effects & EF_RED) {
        EntityLight(num, entity.origin, static_cast<float>(200 + (COM_Rand() & 31)), 0.001)->colour = {
            {1.0f, 0.25f, 0.25f}};
    }
}

// A sphere of particles 64 units around the entity, each point circling on its own.
void ParticleField(const cliententity_t& entity) {
    // Two speeds per point, from 0 to 2.55 radians a second, which turn the 16-unit offset added
    // to the point's fixed place on the sphere.
    if (!fieldspeedsset) {
        for (auto& speed : fieldspeeds) {
            speed[0] = (COM_Rand() & 255) * 0.01f;
            speed[1] = (COM_Rand() & 255) * 0.01f;
        }
        fieldspeedsset = true;
    }
    const auto& normals = Mod_VertexNormals();
    for (int i = 0; i < NUMVERTEXNORMALS; i++) {
        const double yaw = cl.time * fieldspeeds[i][0];
        const double pitch = cl.time * fieldspeeds[i][1];
        const vec3_t forward = {{static_cast<float>(std::cos(pitch) * std::cos(yaw)),
                                 static_cast<float>(std::cos(pitch) * std::sin(yaw)),
                                 static_cast<float>(-std::sin(pitch))}};
        particle_t* p = R_TakeParticle();
        // No particle left: the rest of the field is dropped for this frame.
        if (!p) return;
        // The points are built afresh each frame from cl.time, so they need to last only a
        // hundredth of a second and have no velocity.
        p->die = static_cast<float>(cl.time + 0.01);
        p->colour = 111;
        p->kind = PK_EXPLODE;
        p->ramp = 0;
        p->velocity = vec3_origin;
        const vec3_t normal = {{normals[i][0], normals[i][1], normals[i][2]}};
        p->origin = entity.origin + 64.0f * normal + 16.0f * forward;
    }
}

struct flagtrail_t {
    int modelflag;
    int trail;
};

// The first flag the model has chooses its trail.
constexpr flagtrail_t flagtrails[] = {
    {MF_GIB, TRAIL_BLOOD},         {MF_ZOMGIB, TRAIL_SLIGHTBLOOD}, {MF_TRACER, TRAIL_TRACER},
    {MF_TRACER2, TRAIL_TRACER2},   {MF_ROCKET, TRAIL_ROCKET},      {MF_GRENADE, TRAIL_SMOKE},
    {MF_TRACER3, TRAIL_VOORTRAIL},
};

// The scripted effect type of the server's effect number, or -1.
int PrecachedEffect(unsigned number) {
    return number < static_cast<unsigned>(MAX_PARTICLETYPES) ? cl.effectprecache[number].index : -1;
}

void ScriptedTrail(cliententity_t& entity, int num, const vec3_t& trailstart, int type) {
    if (r_bruparticles.value == 0 || !PSys_IsDefined(type)) return;
    type = PSys_LiquidSwitch(type, trailstart);
    // The liquid switch can replace the type, so the new one is checked as well.
    if (!PSys_IsDefined(type)) return;
    PSys_RunTrail(trailstart, entity.origin, type, lerpframetime, &entity.trailslot, num);
}

// Picks one trail source: the effect number the server gave the entity, else the model's scripted
// effect, else the model's flags. A server number in range whose precache slot holds -1 goes
// straight to the flags, past the model's effect. Once a scripted type is chosen the flag trails
// are skipped, even if ScriptedTrail draws nothing.
void Trails(cliententity_t& entity, int num, vec3_t trailstart) {
    if (cl.paused) return;
    const unsigned named = entity.state.traileffectnum;
    const int type = named != 0 && named < static_cast<unsigned>(MAX_PARTICLETYPES) ? PrecachedEffect(named)
                                                                                    : entity.model->traileffectnum;
    if (type >= 0) {
        ScriptedTrail(entity, num, trailstart, type);
        return;
    }
    for (const flagtrail_t& flag : flagtrails) {
        if (!(entity.model->modelflags & flag.modelflag)) continue;
        R_ParticleTrail(trailstart, entity.origin, flag.trail);
        // Only the built-in rocket trail brings this light; a scripted one has returned above.
        if (flag.modelflag == MF_ROCKET) EntityLight(num, entity.origin, 200, 0.01);
        return;
    }
}

// The entity's forward direction, turned the way alias models carry their pitch.
vec3_t EmitForward(const cliententity_t& entity) {
    vec3_t forward, right, up;
    AnglesToVectors(entity.angles, forward, right, up);
    if (entity.model->modeltype == MODEL_ALIAS) forward[2] = -forward[2];
    return forward;
}

// An effect number on the entity overrides the model's emitter. The entity's effect is sent
// forward; the model's goes along the entity's downward axis unless MODEL_EFFECTFORWARDS is set.
void Emitters(cliententity_t& entity) {
    if (entity.state.emiteffectnum != 0) {
        const vec3_t direction = EmitForward(entity);
        PSys_RunEffect(entity.origin, &direction, lerpframetime, PrecachedEffect(entity.state.emiteffectnum),
                       &entity.emitslot);
        return;
    }
    const model_t& model = *entity.model;
    if (model.emiteffectnum < 0) return;
    vec3_t direction;
    if (model.modelflags & MODEL_EFFECTFORWARDS) {
        direction = EmitForward(entity);
    } else {
        vec3_t forward, right, up;
        AnglesToVectors(entity.angles, forward, right, up);
        direction = -up;
    }
    PSys_RunEffect(entity.origin, &direction, lerpframetime, model.emiteffectnum, &entity.emitslot);
}

// Whether the entity is drawn: an emit-only model shows its effect and nothing else; the player's own entity
// shows only to a chase camera.
bool Listed(const cliententity_t& entity, int num) {
    // An emitter given by the server does not hide the model, even one marked to be replaced by
    // its own effect.
    if (entity.state.emiteffectnum == 0 && entity.model->emiteffectnum >= 0 &&
        (entity.model->modelflags & MODEL_EFFECTREPLACE))
        return false;
    return num != cl.viewentity || options.chaseactive;
}

void PlaceEntity(cliententity_t& entity, int num, float rotation) {
    entity.entityflags = entity.state.entflags;
    // Exact equality works because ComputeFraction may rewrite messagetime[1] but leaves
    // messagetime[0] alone.
    if (entity.nettime != cl.messagetime[0]) {
        // Not in the newest message: gone until the server describes it again.
        entity.interpflags |= INTERP_RESETANIM | INTERP_RESETMOVE;
        ++modelchangecount;
        entity.model = nullptr;
        return;
    }
    // Must be read before the pose overwrites it: this is where the last frame left the entity,
    // and the trail runs from here to the new origin.
    const vec3_t trailstart = entity.origin;
    if (CL_LerpEntityPose(entity, entity.origin, entity.angles, lerpfrac)) entity.interpflags |= INTERP_RESETMOVE;
    // An entity that cannot follow its attachment gets no effects and is not listed this frame,
    // and its `resetlerp` stays set.
    if (entity.state.tag_entity != 0 && !CL_FollowAttachment(entity, lerpfrac)) return;
    // Replaces the interpolated yaw, so it has to follow the pose. All spinning entities share one
    // angle.
    if ((entity.model->modelflags & MF_ROTATE) || (entity.state.effects & EF_ROTATE)) entity.angles[YAW] = rotation;
    if (entity.state.effects & EF_BRIGHTFIELD) ParticleField(entity);
    EffectLights(entity, num);
    Trails(entity, num, trailstart);
    // Cleared only now, after CL_LerpEntityPose has used it to skip the blend from an older pose.
    entity.resetlerp = 0;
    Emitters(entity);
    if (Listed(entity, num)) CL_AddVisibleEntity(&entity);
}

// Only marks the change, so that the new weapon does not blend from the old one's pose; the model
// itself is not assigned here. A stat outside the precache range counts as no model.
void CheckWeaponModel() {
    const int index = cl.stats[STAT_WEAPONMODELI];
    model_t* model = index >= 0 && index < MAX_MODELS ? cl.modelprecache[index] : nullptr;
    if (cl.weaponentity.model != model) cl.weaponentity.interpflags |= INTERP_RESETANIM;
}

}  // namespace

void CL_InitInterpolation() {
    Cvar_RegisterVariable(&cl_nolerp);
}

int CL_LerpEntityPose(const cliententity_t& entity, vec3_t& origin, vec3_t& angles, float frac) {
    // Both outputs take the newest pose, but this is not reported as a jump.
    if (entity.resetlerp) {
        origin = entity.netorigins[0];
        angles = entity.netangles[0];
        return 0;
    }
    const vec3_t d = entity.netorigins[0] - entity.netorigins[1];
    int jumped = 0;
    for (int i = 0; i < 3; i++) {
        // One axis is enough to stop the blend for the whole pose, angles included: a move of 150
        // on x and 4 on y lands at the newest origin on both.
        if (std::fabs(d[i]) > MAX_LERP_DISTANCE) {
            frac = 1.0f;
            jumped = 1;
        }
    }
    // `options` dates from the last CL_UpdateVisibleEntities, whoever calls this. Blending here as
    // well would smooth a stepping entity twice.
    if (options.lerpmove && (entity.interpflags & INTERP_MOVESTEP)) frac = 1.0f;
    for (int i = 0; i < 3; i++) {
        origin[i] = entity.netorigins[1][i] + frac * d[i];
        // The result is not wrapped: halfway from 350 to 10 degrees is 360.
        angles[i] = entity.netangles[1][i] + frac * AngleDelta(entity.netangles[0][i] - entity.netangles[1][i]);
    }
    return jumped;
}

// The order matters: CL_LerpEntityPose reads `options`, and the frame time, player motion and
// rotation depend on the clock and fraction that ComputeFraction sets.
void CL_UpdateVisibleEntities() {
    options = ReadFrameOptions();
    ComputeFraction();
    // ComputeFraction may have moved cl.time behind cl.oldtime, hence the lower bound; the upper
    // one keeps a long stall from releasing a burst of particles.
    lerpframetime = static_cast<float>(std::clamp(cl.time - cl.oldtime, 0.0, 0.1));
    PrepareVisibleList();
    LerpPlayerMotion();
    const float rotation = RotationAngle();
    for (int num = 1; num < cl.numentities; num++) {
        cliententity_t& entity = cl.entities[num];
        if (entity.model) PlaceEntity(entity, num, rotation);
    }
    CheckWeaponModel();
}
