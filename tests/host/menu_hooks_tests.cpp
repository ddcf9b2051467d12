#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/connection.h"
#include "client/console_line.h"
#include "client/key_events.h"
#include "client/key_names.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "host/host.h"
#include "scene/client_state.h"
#include "server/server.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "ui/main_menu.h"
#include "ui/menu.h"

TEST(MenuHooks, KeysAndTypedTextReachTheMenusThroughTheKeyHandling) {
    CoreFixture core;
    ScratchDir scratch;
    const std::string userdir = scratch.path.string();
    hostparms_t parms = {};
    parms.basedir = parms.userdir = userdir.c_str();
    host_parms = &parms;
    Key_Init();
    Host_InitMenus();

    Key_Event(K_ESCAPE, 1);
    Key_Event(K_ESCAPE, 0);
    EXPECT_EQ(key_dest, KEYDEST_MENU);
    EXPECT_EQ(m_state, MENU_MAIN);
    Key_Event(K_DOWNARROW, 1);
    EXPECT_EQ(m_main_cursor, 1);
    EXPECT_FALSE(Key_WantsTextInput());

    ombrmode = true;
    core.Run("menu_quit\n");
    EXPECT_TRUE(Key_WantsTextInput());
    Key_TextEvent("n");
    EXPECT_EQ(m_state, MENU_MAIN);
    core.Run("togglemenu\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);
}

TEST(MenuHooks, TheMenusSeeTheDemoLoopAndTheIntermission) {
    CoreFixture core;
    ScratchDir scratch;
    const std::string userdir = scratch.path.string();
    hostparms_t parms = {};
    parms.basedir = parms.userdir = userdir.c_str();
    host_parms = &parms;
    Key_Init();
    Host_InitMenus();

    // The main menu stops the attract loop; leaving it plays the demo that was next.
    std::snprintf(cls.demolist[2], sizeof cls.demolist[2], "%s", "tour");
    cls.nextdemo = 2;
    cl_startdemos.value = 1;
    core.Run("menu_main\n");
    EXPECT_EQ(cls.nextdemo, -1);
    Key_Event(K_ESCAPE, 1);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    EXPECT_EQ(cls.nextdemo, 3);

    // No saving while the intermission shows.
    sv.active = 1;
    svs.maxclients = 1;
    cl.intermission = 1;
    core.Run("menu_save\n");
    EXPECT_NE(m_state, MENU_SAVE);
    cl.intermission = 0;
    core.Run("menu_save\n");
    EXPECT_EQ(m_state, MENU_SAVE);
    sv.active = 0;
}
