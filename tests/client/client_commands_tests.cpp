/*
 * Checks the commands that print entities and positions, which stay silent until a map is running,
 * and the placing of the chase camera against the walls of the fixture's room.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/chase_camera.h"
#include "client_fixture.h"
#include "core/cvar.h"
#include "scene/camera.h"
#include "scene/client_state.h"

TEST(ClientCommands, InspectionCommandsNeedAGame) {
    ClientFixture client;
    cls.state = CONNSTATE_DISCONNECTED;
    EXPECT_EQ(client.core.Run("entities\nviewpos\ntracepos\n"), "");
    cls.state = CONNSTATE_CONNECTED;
    EXPECT_EQ(client.core.Run("viewpos\ntracepos\n"), "");  // connected, but no map yet
    client.StartMap(15);
    cl.entities[0].origin = {{1.9f, -2.9f, 3}};
    cl.viewangles = {{10, 20.5f, 0}};
    // Coordinates are cut toward zero, not rounded: 1.9 prints as 1, -2.9 as -2 and 20.5 as 20.
    EXPECT_EQ(client.core.Run("viewpos\n"), "Viewpos: (1 -2 3) 10 20 0\n");
    EXPECT_EQ(client.Parse(Wire().B(0x80).B(1).bytes), "");
    EXPECT_EQ(client.core.Run("entities\n"),
              "  0:maps/box.bsp: 0  (  1.9, -2.9,  3.0) [  0.0   0.0   0.0]\n  1:EMPTY\n");
    CL_SetCamera({{0, 0, 64}}, {{0, 0, 0}});
    // The east wall stands at x 128; the trace stops just short of it, and cutting the fraction
    // gives 127.
    EXPECT_EQ(client.core.Run("tracepos\n"), "Tracepos: (127 0 64)\n");
}

TEST(ChaseCamera, StopsAtAWallAndKeepsTheYawLookingStraightUp) {
    ClientFixture client;
    client.StartMap(15);
    // The player stands 40 units in front of the room's west wall, looking east.
    const vec3_t eye = {{-88, 0, 40}};
    cl.weaponentity.origin = eye;
    cl.viewangles = {{0, 0, 0}};
    CL_SetCamera(eye, cl.viewangles);
    Chase_PlaceCamera();
    EXPECT_NEAR(r_camera.vieworg[0], -128, 0.1);
    // The wall is met 40 units back, 0.4 of the way, so 0.4 of the 16 units of rise apply: 46.4.
    EXPECT_NEAR(r_camera.vieworg[2], 40 + 0.4 * 16, 0.1);  // where the line up to the wanted point meets the wall
    EXPECT_NEAR(r_camera.viewangles[1], 0, 0.01);

    cl.viewangles = {{-90, 37, 0}};
    CL_SetCamera({{0, 0, 40}}, cl.viewangles);
    cl.weaponentity.origin = {{0, 0, 40}};
    // A vertical line of sight has no yaw of its own, so the 37 degrees must be carried over.
    Chase_PlaceCamera();
    EXPECT_EQ(r_camera.viewangles[0], -90);
    EXPECT_EQ(r_camera.viewangles[1], 37);
}
