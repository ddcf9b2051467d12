// The set-up the physics, movement and client-message tests share: the collision set-up with the server's
// movement cvars, a frame time, and client slots whose players are the edicts after the world.
#pragma once

#include <memory>

#include "collision_fixture.h"
#include "server/server.h"

struct PhysicsTest : CollisionTest {
    void SetUp() override;
    void TearDown() override;

    // A room like TestRoom's with, from x 64 to the east wall, a 16-unit step north of y 0 and a 24-unit one
    // south of it.
    static kit::Map StepRoom();
    // `count` active, spawned slots; their players are edicts 1..count, allocated here as walking players.
    void MakeClients(int count);
    // A player-sized, walking edict.
    edict_t* SpawnPlayer(const vec3_t& origin);

    std::unique_ptr<svclient_t[]> clients;
};

// Runs `frames` physics frames of `frametime` each.
void RunFrames(int frames, double frametime);
