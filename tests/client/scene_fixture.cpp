/*
 * Builds the client state of a connected player on a map, with entities placed by hand instead of
 * by a server. The constructor runs the one-time start-up and then NewMap, which can be called
 * again for a fresh map. Entity and Messages fill in the two newest states that interpolation
 * works between.
 */
#include "scene_fixture.h"

#include "client/chase_camera.h"
#include "client/interpolation.h"
#include "client/view.h"
#include "core/entity_state.h"
#include "scene/entities.h"

SceneFixture::SceneFixture() {
    ES_InitNullState();
    V_Init();
    Chase_Init();
    CL_InitInterpolation();
    NewMap();
}

void SceneFixture::NewMap() {
    CL_InitConnectionState();
    CL_ClearMapRecords(300);
    world.modeltype = MODEL_BRUSH;
    alias.modeltype = MODEL_ALIAS;
    // PSys_FindType returns -1 for a missing effect; a zeroed field could be taken for a real
    // index.
    alias.emiteffectnum = alias.traileffectnum = -1;
    cl.worldmodel = &world;
    cl.modelprecache[1] = &world;
    cl.modelprecache[2] = &alias;
    cl.numentities = 64;
    cl.maxclients = 1;
    cl.viewentity = 1;
    cls.state = CONNSTATE_CONNECTED;
    if (cl_maxvisedicts == 0) CL_GrowVisibleEntities(64);
    visiblecount = 0;
    Output();
}

cliententity_t& SceneFixture::Entity(int num, const vec3_t& from, const vec3_t& to) {
    cliententity_t& entity = cl.entities[num];
    entity.model = &alias;
    entity.state = nullentitystate;
    entity.state.modelindex = 2;
    entity.netorigins[1] = from;
    entity.netorigins[0] = to;
    // Copies the newest message time, so Messages has to be called before Entity for the entity to
    // count as present.
    entity.nettime = cl.messagetime[0];
    return entity;
}

void SceneFixture::Messages(double older, double newer, double now) {
    cl.messagetime[1] = older;
    cl.messagetime[0] = newer;
    cl.time = now;
}
