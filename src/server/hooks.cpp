#include "server/hooks.h"

namespace {

int NoNetworkEntities() {
    return 0;
}
bool NoNetworkEntity(int, networkentity_t*) {
    return false;
}
std::span<const builtin_t> NoBuiltins() {
    return {};
}
bool NotConnected() {
    return false;
}
void Nothing() {}

}  // namespace

serverhooks_t server_hooks = {NoNetworkEntities, NoNetworkEntity, NoBuiltins, NotConnected, Nothing, Nothing};
