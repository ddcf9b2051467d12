#include "client/hooks.h"

#include <SDL_clipboard.h>
#include <SDL_stdinc.h>

namespace {

void NoMenuKey(int) {}
void NoMenuText(int) {}
void NoMenu() {}
bool No() {
    return false;
}
float NoHeight() {
    return 0.0f;
}
void Nothing() {}
void NoText(const char*) {}

const char* SystemClipboard() {
    if (!SDL_HasClipboardText()) return nullptr;
    return SDL_GetClipboardText();
}

void FreeSystemClipboard(const char* text) {
    SDL_free(const_cast<char*>(text));
}

}  // namespace

clienthooks_t client_hooks = {
    .MenuKey = NoMenuKey,
    .MenuText = NoMenuText,
    .ToggleMenu = NoMenu,
    .MenuMain = NoMenu,
    .MenuWantsText = No,
    .ConnectFailed = NoText,
    .Connected = No,
    .PlayingDemo = No,
    .ConsoleForcedUp = No,
    .ConsoleHeight = NoHeight,
    .StartPitchDrift = Nothing,
    .ShowLoadingPlaque = Nothing,
    .CenterPrint = NoText,
    .ToggleFullscreen = Nothing,
    .ActivateMouse = Nothing,
    .DeactivateMouse = Nothing,
    .ClipboardText = SystemClipboard,
    .FreeClipboardText = FreeSystemClipboard,
};
