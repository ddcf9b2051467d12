#include "server/hooks.h"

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

}  // namespace

serverhooks_t server_hooks = {NoNetworkEntities, NoNetworkEntity, NotConnected, Nothing, Nothing};
