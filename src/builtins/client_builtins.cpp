#include "builtins/client_builtins.h"

#include "builtins/args.h"
#include "builtins/var_string.h"
#include "core/console.h"
#include "core/message.h"
#include "core/protocol.h"
#include "server/clients.h"
#include "server/server.h"
#include "vm/interpreter.h"

namespace {

constexpr int SPAWN_PARM_COUNT = 16;

// A text message to the client in argument 0. A slot that never connected has no message to take it, so the text
// is dropped there.
void PrintToClient(int command) {
    const int number = PF_EdictNumber(0);
    const char* text = PF_VarString(1);
    if (number < 1 || number > svs.maxclients) {
        Con_Printf("tried to sprint to a non-client\n");
        return;
    }
    svclient_t* client = &svs.clients[number - 1];
    if (!client->active) return;
    MSG_WriteByte(&client->reliable, command);
    MSG_WriteString(&client->reliable, text);
}

}  // namespace

void PF_sprint() {
    PrintToClient(svc_print);
}

void PF_centerprint() {
    PrintToClient(svc_centerprint);
}

void PF_setspawnparms() {
    const int number = PF_EdictNumber(0);
    if (number < 1 || number > svs.maxclients) PR_RaiseError("Entity is not a client");
    const svclient_t* client = &svs.clients[number - 1];
    for (int i = 0; i < SPAWN_PARM_COUNT; ++i) pr_globals[GLOBAL_PARM1 + i].f = client->spawn_parms[i];
}

void PF_stuffcmd() {
    const int number = PF_EdictNumber(0);
    if (number < 1 || number > svs.maxclients) PR_RaiseError("Parm 0 not a client");
    const char* text = PF_String(1);
    svclient_t* client = &svs.clients[number - 1];
    if (!client->active) return;  // as with the prints, a slot that never connected has no message to take it
    svclient_t* const saved = current_client;
    current_client = client;
    SV_StuffToClient("%s", text);
    current_client = saved;
}

void PF_bprint() {
    SV_PrintToAll("%s", PF_VarString(0));
}
