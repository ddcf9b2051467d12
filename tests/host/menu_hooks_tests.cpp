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

namespace {

// The core, the keys and the menus as the host sets them up, over a scratch user directory.
struct MenuHost {
    CoreFixture core;
    ScratchDir scratch;
    std::string userdir = scratch.path.string();
    hostparms_t parms = {};
    MenuHost() {
        parms.basedir = parms.userdir = userdir.c_str();
        host_parms = &parms;
        Key_Init();
        Host_InitMenus();
    }
};

}  // namespace

TEST(MenuHooks, KeysAndTypedTextReachTheMenusThroughTheKeyHandling) {
    MenuHost host;

    Key_Event(K_ESCAPE, 1);
    Key_Event(K_ESCAPE, 0);
    EXPECT_EQ(key_dest, KEYDEST_MENU);
    EXPECT_EQ(m_state, MENU_MAIN);
    Key_Event(K_DOWNARROW, 1);
    EXPECT_EQ(m_main_cursor, 1);
    EXPECT_FALSE(Key_WantsTextInput());

    ombrmode = true;
    host.core.Run("menu_quit\n");
    EXPECT_TRUE(Key_WantsTextInput());
    Key_TextEvent("n");
    EXPECT_EQ(m_state, MENU_MAIN);
    host.core.Run("togglemenu\n");
    EXPECT_EQ(key_dest, KEYDEST_GAME);
}

TEST(MenuHooks, TheMenusSeeTheDemoLoopAndTheIntermission) {
    MenuHost host;

    // The main menu stops the attract loop; leaving it plays the demo that was next.
    std::snprintf(cls.demolist[2], sizeof cls.demolist[2], "%s", "tour");
    cls.nextdemo = 2;
    cl_startdemos.value = 1;
    host.core.Run("menu_main\n");
    EXPECT_EQ(cls.nextdemo, -1);
    Key_Event(K_ESCAPE, 1);
    EXPECT_EQ(key_dest, KEYDEST_GAME);
    EXPECT_EQ(cls.nextdemo, 3);

    // No saving while the intermission shows.
    sv.active = 1;
    svs.maxclients = 1;
    cl.intermission = 1;
    host.core.Run("menu_save\n");
    EXPECT_NE(m_state, MENU_SAVE);
    cl.intermission = 0;
    host.core.Run("menu_save\n");
    EXPECT_EQ(m_state, MENU_SAVE);
    sv.active = 0;
}
