/*
 * Fills, empties and writes to the slots of svs.clients. Connecting resets a slot, obtains its
 * spawn parameters from the program or a saved game, and sends the server information; removal
 * tells the client and the program first, then closes the connection and blanks the slot for the
 * other players. Many functions here take no client but act on current_client, so a caller that
 * means another slot has to set it and put it back. Text is formatted into a local buffer and
 * appended to reliable messages, which go out later.
 */
#include "server/clients.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/message.h"
#include "core/protocol.h"
#include "net/net.h"
#include "platform/system.h"
#include "server/server.h"
#include "server/server_info.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

// Runs while the slot still has its connection and its edict, since both the farewell message and
// ClientDisconnect need them.
void TellClientAndProgram() {
    ksocket_t* sock = current_client->connection;
    if (sock && !sock->disconnected && NET_CanSendMessage(sock)) {
        MSG_WriteByte(&current_client->reliable, svc_disconnect);
        NET_SendMessage(sock, &current_client->reliable);
    }
    if (current_client->edict && current_client->spawned) {
        kcvm_t* previous = pr_current_vm;
        // A removal can come while another program is current, so the server's is switched in for
        // the call and the previous one is put back afterwards.
        if (previous != &sv.kcvm) {
            PR_SwitchKCVM(nullptr);
            PR_SwitchKCVM(&sv.kcvm);
        }
        // The program may be in the middle of a call of its own; with self restored, it goes on
        // with the entity it had.
        const int32_t self = pr_globals[GLOBAL_SELF].i;
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(current_client->edict);
        // A program without the function is told nothing, rather than failing on a client that leaves.
        if (pr_globals[GLOBAL_CLIENTDISCONNECT].i) PR_ExecuteProgram(pr_globals[GLOBAL_CLIENTDISCONNECT].i);
        pr_globals[GLOBAL_SELF].i = self;
        if (previous != &sv.kcvm) {
            PR_SwitchKCVM(nullptr);
            PR_SwitchKCVM(previous);
        }
    }
    Sys_Printf("Client %s removed\n", current_client->name);
}

// An empty name, colours of 0 and frags of 0 blank the slot's entry for each announced client.
void AnnounceEmptySlot(int slot) {
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (!client->announced) continue;
        MSG_WriteByte(&client->reliable, svc_updatename);
        MSG_WriteByte(&client->reliable, slot);
        MSG_WriteString(&client->reliable, "");
        MSG_WriteByte(&client->reliable, svc_updatecolors);
        MSG_WriteByte(&client->reliable, slot);
        MSG_WriteByte(&client->reliable, 0);
        MSG_WriteByte(&client->reliable, svc_updatefrags);
        MSG_WriteByte(&client->reliable, slot);
        MSG_WriteShort(&client->reliable, 0);
    }
}

constexpr int TEXT_SIZE = 1024;

void WriteText(sizebuf_t* message, int code, const char* text) {
    MSG_WriteByte(message, code);
    MSG_WriteString(message, text);
}

// The slot's program-side spawn parameters: kept from a saved game, else fresh from SetNewParms.
void GiveSpawnParms(svclient_t* client, const float (&saved)[MAX_SPAWN_PARMS]) {
    if (sv.from_saved_game) {
        // The saved values win over SetNewParms, so a loaded game goes on with what the player
        // carried.
        std::memcpy(client->spawn_parms, saved, sizeof saved);
        return;
    }
    // A program without the function keeps the parameters as they stand.
    if (pr_globals[GLOBAL_SETNEWPARMS].i) PR_ExecuteProgram(pr_globals[GLOBAL_SETNEWPARMS].i);
    // SV_SaveSpawnParms copies the program's globals into current_client, so the slot being filled
    // stands in for it during the call.
    svclient_t* const previous = current_client;
    current_client = client;
    SV_SaveSpawnParms();
    current_client = previous;
}

}  // namespace

void SV_ConnectClient(int slot) {
    svclient_t* client = &svs.clients[slot];
    if (client->connection)
        Con_DPrintf("Client %s connected\n", client->connection->addressText);
    else
        Con_DPrintf("Bot connected\n");
    // Edict 0 is the world, so slot 0 plays edict 1.
    edict_t* ed = EDICT_NUM(slot + 1);
    ++net_client_count;

    float saved[MAX_SPAWN_PARMS];
    // The reset below wipes the whole slot, so the two things that must outlive it, the spawn
    // parameters and the connection, are set aside first.
    std::memcpy(saved, client->spawn_parms, sizeof saved);
    ksocket_t* const connection = client->connection;
    std::memset(static_cast<void*>(client), 0, sizeof *client);
    client->connection = connection;
    std::snprintf(client->name, sizeof client->name, "unconnected");
    // Both message buffers point at arrays inside the slot itself, so they have to be set up again
    // after the reset.
    client->reliable = {true, false, client->reliable_data, CLIENT_RELIABLE_SIZE, 0};
    client->edict = ed;
    client->active = 1;
    client->unreliable = {true, false, client->unreliable_data, CLIENT_UNRELIABLE_SIZE, 0};
    // The slot must already be complete here, as the program may run during this call.
    GiveSpawnParms(client, saved);
    SV_SendServerInfo(client);
}

void SV_RemoveClient(bool crash) {
    // The order matters: telling needs the connection and the spawned state, which the lines below
    // take away.
    if (!crash) TellClientAndProgram();
    if (current_client->connection) NET_Close(current_client->connection);
    current_client->connection = nullptr;
    SV_FreeEntityFrames();
    --net_client_count;
    current_client->active = 0;
    current_client->name[0] = 0;
    current_client->frags_sent = -999999;
    // The slot number comes from current_client's place in svs.clients, so it must point into that
    // array.
    AnnounceEmptySlot(static_cast<int>(current_client - svs.clients));
}

void SV_SaveSpawnParms() {
    // The first 16 parameters are consecutive globals at fixed places; the later ones are looked
    // up by name, so i = 16 asks for parm17.
    for (int i = 0; i < 16; ++i) current_client->spawn_parms[i] = pr_globals[GLOBAL_PARM1 + i].f;
    for (int i = 16; i < MAX_SPAWN_PARMS; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "parm%i", i + 1);
        const progsdef_t* def = ED_LookupGlobalDef(name);
        const int32_t word = def ? pr_globals[def->ofs].i : 0;
        // The word is copied bit for bit, because converting an integer or entity value to float
        // would change it.
        std::memcpy(&current_client->spawn_parms[i], &word, sizeof word);
    }
}

void SV_PrintToClient(const char* format, ...) {
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteText(&current_client->reliable, svc_print, text);
}

void SV_PrintToAll(const char* format, ...) {
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The text is formatted once and the same copy goes to each slot that qualifies.
    for (int i = 0; i < svs.maxclients; ++i) {
        svclient_t* client = &svs.clients[i];
        if (client->active && client->spawned) WriteText(&client->reliable, svc_print, text);
    }
}

void SV_StuffToClient(const char* format, ...) {
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteText(&current_client->reliable, svc_stufftext, text);
}
