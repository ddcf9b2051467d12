/*
 * Joins the menus to the client and the server through two hook tables. The client's table carries
 * keys, text and menu requests into the menus, and the menus' table lets them read the game's
 * state and act on it. Both are filled before M_Init and VID_MenuInit, so the menus start with
 * their hooks in place.
 */
#include "ui/menu_hooks.h"

#include "client/connection.h"
#include "client/hooks.h"
#include "host/host.h"
#include "scene/client_state.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "ui/lan_menu.h"
#include "ui/menu.h"
#include "ui/modal_message.h"
#include "ui/video_menu.h"

void Host_InitMenus() {
    client_hooks.MenuKey = M_KeyEvent;
    client_hooks.MenuText = M_TextInput;
    client_hooks.ToggleMenu = M_ToggleMenu_f;
    client_hooks.MenuMain = M_MenuMain_f;
    client_hooks.MenuWantsText = M_WantsTextInput;
    client_hooks.ConnectFailed = M_ConnectFailed;
    // The lambdas read the globals at each call, so the menus see the present state and not the
    // one at start-up.
    menu_hooks.ServerActive = [] { return sv.active != 0; };
    menu_hooks.MaxClients = [] { return static_cast<int>(svs.maxclients); };
    menu_hooks.Intermission = [] { return cl.intermission != 0; };
    menu_hooks.DemoLoopPosition = [] { return static_cast<int>(cls.nextdemo); };
    menu_hooks.SetDemoLoopPosition = [](int position) { cls.nextdemo = position; };
    menu_hooks.NextDemo = CL_NextDemo;
    menu_hooks.StartDemos = [] { return cl_startdemos.value != 0; };
    menu_hooks.Disconnect = CL_Disconnect;
    menu_hooks.ShutdownServer = [] { Host_ShutdownServer(false); };
    menu_hooks.ShowLoadingPlaque = SCR_ShowLoadingPlaque;
    menu_hooks.ModalMessage = SCR_ModalMessage;
    M_Init();
    VID_MenuInit();
}
