#include "server/hooks.h"

namespace {

int NoNetworkEntities() {
    return 0;
}
bool NoNetworkEntity(int, networkentity_t*) {
    return false;
}

}  // namespace

serverhooks_t server_hooks = {NoNetworkEntities, NoNetworkEntity};
