#include "client/hooks.h"
#include "host/host.h"
#include "ui/menu.h"
#include "ui/video_menu.h"

void Host_InitMenus() {
    client_hooks.MenuKey = M_KeyEvent;
    client_hooks.MenuText = M_TextInput;
    client_hooks.ToggleMenu = M_ToggleMenu_f;
    client_hooks.MenuMain = M_MenuMain_f;
    client_hooks.MenuWantsText = M_WantsTextInput;
    M_Init();
    VID_MenuInit();
}
