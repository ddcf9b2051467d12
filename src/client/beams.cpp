/*
 * Keeps a table of beams, one slot per owner, and turns it into drawable segments. CL_SpawnBeam
 * runs the end effect and fills or refreshes a slot; CL_UpdateTEnts later discards last frame's
 * temp entities and lays out new ones for beams that have not expired. Temp entities come from a
 * fixed pool and are also bounded by the room in the visible-entity list.
 */
#include "client/beams.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/console.h"
#include "core/host_state.h"
#include "core/numbers.h"
#include "core/random.h"
#include "effects/effect_sets.h"
#include "effects/effect_spawn.h"
#include "effects/effect_types.h"
#include "scene/client_state.h"
#include "scene/entities.h"
#include "scene/line_trace.h"

namespace {

constexpr float BEAM_LIFETIME = 0.2f;
constexpr float BEAM_SEGMENT = 30.0f;
constexpr double OVERFLOW_NOTICE_INTERVAL = 3.0;

double lastoverflow = -1.0e30;

// The owner is searched through the whole table first; taking an earlier free slot at once could
// give one owner two beams. An expired slot of the same owner is reused too.
clientbeam_t* BeamSlot(int owner) {
    for (clientbeam_t& beam : cl_beams) {
        if (beam.entity == owner) return &beam;
    }
    for (clientbeam_t& beam : cl_beams) {
        if (!beam.model || beam.expiry < cl.time) return &beam;
    }
    return nullptr;
}

// Whole degrees, truncated, brought into 0..360.
float WholeDegrees(double radians) {
    float degrees = static_cast<float>(FloatToInt<int>(radians * 180.0 / std::numbers::pi));
    // Truncation goes toward zero, so -45.7 becomes -45 and then 315.
    if (degrees < 0) degrees += 360.0f;
    return degrees;
}

void BeamAngles(const vec3_t& d, float& pitch, float& yaw) {
    // A vertical beam has no heading, so yaw is set to 0 and pitch to straight up or down. A beam
    // of zero length takes the downward case.
    if (d[0] == 0.0f && d[1] == 0.0f) {
        yaw = 0.0f;
        pitch = d[2] > 0.0f ? 90.0f : 270.0f;
        return;
    }
    yaw = WholeDegrees(std::atan2(static_cast<double>(d[1]), static_cast<double>(d[0])));
    const double horizontal = std::sqrt(static_cast<double>(d[0]) * d[0] + static_cast<double>(d[1]) * d[1]);
    pitch = WholeDegrees(std::atan2(static_cast<double>(d[2]), horizontal));
}

cliententity_t* NewTempEntity() {
    if (visiblecount >= cl_maxvisedicts || cl_numtempentities >= MAX_TEMP_ENTITIES) return nullptr;
    cliententity_t* entity = &cl_temp_entities[cl_numtempentities++];
    // Pool slots are reused every frame, so leftovers of the last user are cleared.
    std::memset(entity, 0, sizeof *entity);
    return entity;
}

// False when the list or the temp entities ran out.
bool AddBeamSegments(clientbeam_t& beam) {
    // The view entity's own beam starts at its current origin instead of the one given at spawn,
    // so it keeps up with the player between refreshes.
    if (beam.entity == cl.viewentity && cl.entities && beam.entity >= 0 && beam.entity < cl.numentities)
        beam.start = cl.entities[beam.entity].origin;
    vec3_t d = beam.end - beam.start;
    float pitch, yaw;
    BeamAngles(d, pitch, yaw);
    // Returns the length from before normalizing, while `d` becomes the unit step direction.
    float length = VectorNormalizeInPlace(d);
    vec3_t point = beam.start;
    // A beam of 70 units gets segments at 0, 30 and 60, the last reaching past the end; a zero
    // length gets none.
    while (length > 0.0f) {
        cliententity_t* entity = NewTempEntity();
        if (!entity) return false;
        entity->model = beam.model;
        entity->origin = point;
        entity->angles = {{pitch, yaw, static_cast<float>(COM_Rand() % 360)}};
        entity->state.scale = 16;
        entity->state.colormod = {32, 32, 32};
        CL_AddVisibleEntity(entity);
        point += BEAM_SEGMENT * d;
        length -= BEAM_SEGMENT;
    }
    return true;
}

// The end effect where the beam, a little longer, meets something; the trace is skipped when no effect would run.
void BeamImpact(const char* endeffect, const vec3_t& start, const vec3_t& end) {
    if (r_bruparticles.value == 0 || !cl.worldmodel) return;
    const int type = PSys_FindType(endeffect);
    if (type < 0) return;
    vec3_t direction = end - start;
    VectorNormalizeInPlace(direction);
    vec3_t impact, normal;
    // The 4 extra units let the trace reach a surface that the given end merely touches or stops
    // just short of. A fraction of 1 means nothing was hit.
    if (CL_TraceLine(start, end + 4.0f * direction, impact, normal) < 1.0f)
        PSys_RunEffect(impact, &normal, 1, type, nullptr);
}

}  // namespace

void CL_SpawnBeam(model_t* model, const char* endeffect, int owner, const vec3_t& start, const vec3_t& end) {
    // Runs before the slot search, so the impact effect does not depend on room in the table.
    BeamImpact(endeffect, start, end);
    clientbeam_t* beam = BeamSlot(owner);
    if (!beam) {
        if (realtime - lastoverflow >= OVERFLOW_NOTICE_INTERVAL) {
            Con_Printf("Beam list overflow!\n");
            lastoverflow = realtime;
        }
        return;
    }
    beam->entity = owner;
    beam->model = model;
    beam->expiry = static_cast<float>(cl.time + BEAM_LIFETIME);
    beam->start = start;
    beam->end = end;
}

void CL_UpdateTEnts() {
    cl_numtempentities = 0;
    // A paused game draws the same segment rolls every frame.
    if (cl.paused) COM_SeedRandom(FloatToInt<unsigned>(cl.time * 1000.0));
    for (clientbeam_t& beam : cl_beams) {
        if (!beam.model || beam.expiry < cl.time) continue;
        // Once a segment found no room, the beams after it would find none either.
        if (!AddBeamSegments(beam)) return;
    }
}
