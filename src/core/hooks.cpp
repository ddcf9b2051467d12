/*
 * Supplies a harmless default for each hook, so core can call through the table without testing
 * for null.
 */
#include "core/hooks.h"

#include "core/cmd.h"
#include "core/console.h"

namespace {

void NoScreen() {}
// With no client there is never a connection to forward to.
void NoServer() {
    Con_Printf("Can't \"%s\", not connected\n", Cmd_Arg(0));
}
void NoTextures(cacheuser_t*, bool) {}
void NoScriptGlobals(cvar_t*) {}
void NoSound() {}
// Reports the client as still loading, so prints ask for a frame, which NoScreen ignores.
bool NotSignedOn() {
    return false;
}
const char* NoClient() {
    return "";
}

}  // namespace

// Initializers must keep the order of the fields in corehooks_t; a hook left out here would be
// null.
corehooks_t core_hooks = {
    .UpdateScreen = NoScreen,
    .ForwardToServer = NoServer,
    .CacheEvicted = NoTextures,
    .AutocvarChanged = NoScriptGlobals,
    .TalkSound = NoSound,
    .SignedOn = NotSignedOn,
    .ClientName = NoClient,
};
