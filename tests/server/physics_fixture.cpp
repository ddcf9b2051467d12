/*
 * Adds the movement cvars to the collision set-up, builds a room with two steps, fills client
 * slots with walking players and drives physics frames. MakeClients has to come after the map is
 * loaded and before other entities are spawned, since the players must get the edicts right after
 * the world. The fixture owns the slot array and svs only points at it, so TearDown clears the
 * pointers while the array still exists.
 */
#include "physics_fixture.h"

#include "core/cvar.h"
#include "core/host_state.h"
#include "server/area_tree.h"
#include "server/edict_fields.h"
#include "server/physics.h"
#include "server/server_cvars.h"

namespace {

constexpr vec3_t PLAYER_MINS = {{-16, -16, -24}};
constexpr vec3_t PLAYER_MAXS = {{16, 16, 32}};

}  // namespace

void PhysicsTest::SetUp() {
    CollisionTest::SetUp();
    for (cvar_t* var : {&sv_maxvelocity, &sv_gravity, &sv_friction, &sv_edgefriction, &sv_stopspeed, &sv_maxspeed,
                        &sv_accelerate, &sv_nostep, &sv_freezenonclients, &sv_altnoclip, &cl_rollangle, &cl_rollspeed})
        Cvar_RegisterVariable(var);
    svs.maxclients = 0;
    svs.clients = nullptr;
}

void PhysicsTest::TearDown() {
    svs.maxclients = 0;
    svs.clients = nullptr;
    // These may still point at a slot or edict of the test that just ended.
    current_client = nullptr;
    current_player = nullptr;
    CollisionTest::TearDown();
}

kit::Map PhysicsTest::StepRoom() {
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-256, -256, 0}, {256, 256, 192}, 16, "stone");
    map.world.push_back(kit::BoxBrush({64, 0, 0}, {256, 256, 16}, "stone"));
    map.world.push_back(kit::BoxBrush({64, -256, 0}, {256, 0, 24}, "stone"));
    map.lights.push_back({{0, 150, 100}, 300});
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "-200 150 24"}}});
    return map;
}

void PhysicsTest::MakeClients(int count) {
    // The new array starts zeroed, so fields not set below are 0 or null.
    clients = std::make_unique<svclient_t[]>(static_cast<size_t>(count));
    svs.clients = clients.get();
    svs.maxclients = count;
    svs.maxclientslimit = count;
    for (int i = 0; i < count; ++i) {
        clients[i].active = 1;
        clients[i].spawned = 1;
        // The players all start at the same spot. A test that needs one elsewhere sets its origin
        // and links it again.
        clients[i].edict = SpawnPlayer({{0, 0, 0}});
    }
}

edict_t* PhysicsTest::SpawnPlayer(const vec3_t& origin) {
    edict_t* ed = Spawn(origin, PLAYER_MINS, PLAYER_MAXS, SOLID_SLIDEBOX);
    ED_Float(ed, FIELD_MOVETYPE) = MOVETYPE_WALK;
    ED_Float(ed, FIELD_HEALTH) = 100;
    // The stuck check falls back to the old origin, so a new player starts with a usable one.
    ED_SetVec(ed, FIELD_OLDORIGIN, origin);
    return ed;
}

void RunFrames(int frames, double frametime) {
    host_frametime = frametime;
    for (int i = 0; i < frames; ++i) SV_Physics();
}
