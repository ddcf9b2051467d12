/*
 * Gives each server hook a callable default, so that the network layer can call through the table
 * before host/ replaces the entries.
 */
#include "net/hooks.h"

namespace {

int FourSlots() {
    return 4;
}
bool NoServer() {
    return false;
}
const char* NoMap() {
    return "";
}
void NobodyToDrop(ksocket_t*) {}
void NoControl(int, syssocket_t, const netaddr_t*, const uint8_t*, int) {}

}  // namespace

nethooks_t net_hooks = {
    .ClientSlotLimit = FourSlots,
    .MaxPlayers = FourSlots,
    .ServerActive = NoServer,
    .MapName = NoMap,
    .DropClient = NobodyToDrop,
    .ControlPacket = NoControl,
};
