/*
 * Dirties the client's global map and connection records, calls the functions that reset or fill
 * them, and checks what is left. The tests work directly on cl, cls and the arrays beside them,
 * and only the new-map test builds a CoreFixture. Since these records are global, whatever one
 * test leaves behind is visible to the next one in the same process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scene/centre_text.h"
#include "scene/client_state.h"
#include "scene/dynamic_lights.h"
#include "scene/light_styles.h"
#include "support/core_fixture.h"

// The fraction is dropped, so 300.9 gives 300. Too small, NaN and even infinite values give the
// lower bound 256, while a finite 50000 is cut to 32000.
TEST(MapState, EntityCountIsMaxEdictsKeptWithinItsRange) {
    const struct {
        float max_edicts;
        int count;
    } cases[] = {{100, 256}, {50000, 32000}, {8192, 8192}, {300.9f, 300}, {-5, 256}, {NAN, 256}, {INFINITY, 256}};
    for (const auto& c : cases) EXPECT_EQ(CL_EntityCountFor(c.max_edicts), c.count) << c.max_edicts;
}

TEST(MapState, ANewMapClearsEverythingButTheConnection) {
    CoreFixture core;
    CL_InitConnectionState();
    cls.state = CONNSTATE_CONNECTED;
    cls.signon = 3;
    // Makes cursize non-zero, so the later check for 0 proves that the buffer was emptied.
    MSG_WriteByte(&cls.message, 4);
    cls.message.overflowed = true;

    cl.time = 12;
    cl.stats[STAT_HEALTH] = 100;
    cl.viewentity = 1;
    cl.protocol = 999;
    CL_SetStatString(40, "first");
    CL_SetStatString(40, "second");
    EXPECT_STREQ(cl.statstrings[40], "second");
    cl.staticentities = static_cast<cliententity_t**>(std::malloc(4 * sizeof(cliententity_t*)));
    // High slots such as 63, 255 and 31 are dirtied so that a clear which stops early is noticed.
    cl_dlights[63].radius = 200;
    CL_SetLightStylePattern(&cl_lightstyle[0], "abc");
    cl_temp_entities[255].frame = 3;
    cl_beams[31].entity = 9;

    // 100 lies below the minimum, hence the 256 edicts expected further down.
    CL_ClearMapRecords(100);

    EXPECT_EQ(cl.time, 0);
    EXPECT_EQ(cl.stats[STAT_HEALTH], 0);
    EXPECT_EQ(cl.viewentity, 0);
    EXPECT_EQ(cl.protocol, 0);
    EXPECT_EQ(cl.statstrings[40], nullptr);
    EXPECT_EQ(cl.staticentities, nullptr);
    EXPECT_EQ(cl_dlights[63].radius, 0);
    EXPECT_EQ(cl_lightstyle[0].length, 0);
    EXPECT_EQ(cl_temp_entities[255].frame, 0);
    EXPECT_EQ(cl_beams[31].entity, 0);
    EXPECT_EQ(cls.message.cursize, 0);
    EXPECT_FALSE(cls.message.overflowed);
    // The buffer is emptied but must keep pointing at the connection's own storage, or later
    // writes would have nowhere to go.
    EXPECT_EQ(cls.message.data, cls.messagedata);
    EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);
    EXPECT_EQ(cls.signon, 3);

    ASSERT_EQ(cl.maxedicts, 256);
    ASSERT_NE(cl.entities, nullptr);
    cl.entities[255].skin = 7;  // the whole array is there
    EXPECT_EQ(cl.entities[0].model, nullptr);
}

TEST(MapState, TheConnectionHasItsOwnMessageStorageAndNoDemoLoop) {
    CL_InitConnectionState();
    EXPECT_EQ(cls.nextdemo, -1);
    EXPECT_EQ(cls.forcedcdtrack, -1);
    EXPECT_EQ(cls.message.maxsize, 1024);
    EXPECT_FALSE(cls.message.allowoverflow);
}

TEST(MapState, PunchesKeepTheNewestTwo) {
    CL_PushPunch({{-2, 0, 0}}, 1.0);
    CL_PushPunch({{-4, 1, 0}}, 1.5);
    EXPECT_EQ(punchhistory.punch[0], (vec3_t{{-4, 1, 0}}));
    EXPECT_EQ(punchhistory.punch[1], (vec3_t{{-2, 0, 0}}));
    EXPECT_EQ(punchhistory.time[0], 1.5);
    EXPECT_EQ(punchhistory.time[1], 1.0);
}

TEST(MapState, StatStringsOutsideTheTableAreIgnored) {
    CL_SetStatString(-1, "x");
    CL_SetStatString(256, "x");
    // Demands null in every slot, so no earlier test may leave a string in the table.
    for (const char* text : cl.statstrings) EXPECT_EQ(text, nullptr);
}

TEST(VisibleEntities, TheListTakesWhatItsStorageHolds) {
    CL_GrowVisibleEntities(64);
    EXPECT_EQ(cl_maxvisedicts, 64);
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(CL_AddVisibleEntity(&cl_temp_entities[i]));
    EXPECT_FALSE(CL_AddVisibleEntity(&cl_temp_entities[64]));
    // The same argument makes room for entry 65, so it is added to the capacity and is not a new
    // total. Entries already listed keep their places.
    CL_GrowVisibleEntities(64);
    EXPECT_TRUE(CL_AddVisibleEntity(&cl_temp_entities[64]));
    EXPECT_EQ(visiblecount, 65);
    EXPECT_EQ(cl_visedicts[0], &cl_temp_entities[0]);
    EXPECT_EQ(cl_visedicts[64], &cl_temp_entities[64]);
}

TEST(CentrePrint, KeepsTheFirst1023CharactersAndCountsLines) {
    SCR_StoreCenterPrint("one\ntwo\n", 2, 5.5f);
    EXPECT_STREQ(scr_centerprint.text, "one\ntwo\n");
    // Lines are newlines plus one: two newlines give 3, even with nothing after the last.
    EXPECT_EQ(scr_centerprint.lines, 3);
    EXPECT_EQ(scr_centerprint.remaining, 2);
    EXPECT_EQ(scr_centerprint.starttime, 5.5f);

    std::string longtext(1100, 'x');
    longtext[1030] = '\n';  // past the cut: not counted
    SCR_StoreCenterPrint(longtext.c_str(), 2, 0);
    EXPECT_EQ(std::strlen(scr_centerprint.text), 1023u);
    EXPECT_EQ(scr_centerprint.lines, 1);
}
