// What the command system learns of the server: the name of the client whose line it is running.
#include "core/hooks.h"
#include "host/host.h"
#include "server/server.h"

namespace {

const char* CurrentClientName() {
    return current_client ? current_client->name : "";
}

}  // namespace

void Host_LinkCommandsToServer() {
    core_hooks.ClientName = CurrentClientName;
}
