#include "ui/menu_hooks.h"

#include "client/hooks.h"
#include "host/host.h"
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
    menu_hooks.ServerActive = [] { return sv.active != 0; };
    menu_hooks.MaxClients = [] { return static_cast<int>(svs.maxclients); };
    menu_hooks.ShowLoadingPlaque = SCR_ShowLoadingPlaque;
    menu_hooks.ModalMessage = SCR_ModalMessage;
    M_Init();
    VID_MenuInit();
}
