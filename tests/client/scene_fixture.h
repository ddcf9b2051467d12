// A client that follows a map, without a server or a window: the map records with their entities, the view's and
// the interpolation's cvars, a stand-in world and one alias model to give entities.
#pragma once

#include "models/model.h"
#include "scene/client_state.h"
#include "support/core_fixture.h"

struct SceneFixture : CoreFixture {
    SceneFixture();
    // The map records cleared for a new map, as at the start (one fixture a process: cases of a table call this).
    void NewMap();
    // Entity `num` with the model, present in the newest message, moving from `from` to `to`.
    cliententity_t& Entity(int num, const vec3_t& from, const vec3_t& to);
    // Two server messages at these times, and the client's clock at `now`.
    void Messages(double older, double newer, double now);

    model_t world = {};
    model_t alias = {};
};
