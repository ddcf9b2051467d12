#include "core/hooks.h"

namespace {

void NoScreen() {}
void NoServer() {}
void NoTextures(cacheuser_t*, bool) {}
void NoScriptGlobals(cvar_t*) {}
void NoSound() {}
bool NotSignedOn() {
    return false;
}
const char* NoClient() {
    return "";
}

}  // namespace

corehooks_t core_hooks = {
    .UpdateScreen = NoScreen,
    .ForwardToServer = NoServer,
    .CacheEvicted = NoTextures,
    .AutocvarChanged = NoScriptGlobals,
    .TalkSound = NoSound,
    .SignedOn = NotSignedOn,
    .ClientName = NoClient,
};
