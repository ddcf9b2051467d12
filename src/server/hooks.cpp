/*
 * Supplies defaults that report no entities, connection or demo, so callers needn't test a hook
 * for null.
 */
#include "server/hooks.h"

#include "core/console.h"

namespace {

int NoNetworkEntities() {
    return 0;
}
bool NoNetworkEntity(int, networkentity_t*) {
    return false;
}
bool NotConnected() {
    return false;
}
void Nothing() {}
int NoSignon() {
    return 0;
}
bool NoKeys() {
    return false;
}
void ReportNotConnected() {
    Con_Printf("Not connected\n");
}

}  // namespace

// Filled by position: the order must follow serverhooks_t, since several hooks share a signature.
serverhooks_t server_hooks = {
    NoNetworkEntities, NoNetworkEntity, NotConnected, Nothing, Nothing, NoSignon, NoKeys, NoKeys, ReportNotConnected,
};
