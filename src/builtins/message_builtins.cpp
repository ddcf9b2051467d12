/*
 * Appends one value per call to a server message buffer chosen by the script's first argument; the
 * value itself is the second. Each writer first asks PF_WriteDest for the buffer and skips the
 * write when it gets null. Nothing here frames a message, so the script must issue its writes in
 * the order and with the types the receiver expects.
 */
#include "builtins/message_builtins.h"

#include <cstring>

#include "builtins/args.h"
#include "core/localization.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/interpreter.h"

namespace {

enum : int { MSG_BROADCAST = 0, MSG_ONE = 1, MSG_ALL = 2, MSG_INIT = 3 };

}  // namespace

sizebuf_t* PF_WriteDest() {
    switch (PF_FloatToInt(0)) {
        case MSG_BROADCAST: return &sv.shared_datagram;
        case MSG_ONE: {
            const int number = NUM_FOR_EDICT(PR_CheckedEdict(pr_globals[GLOBAL_MSG_ENTITY].i));
            // Client entities are numbered from 1 and client slots from 0, so entity 1 is slot 0.
            // The check must come before the slot array is indexed.
            if (number < 1 || number > svs.maxclients) PR_RaiseError("WriteDest: not a client");
            svclient_t* client = &svs.clients[number - 1];
            return client->active ? &client->reliable : nullptr;
        }
        case MSG_ALL: return &sv.shared_reliable;
        case MSG_INIT: return &sv.signon_buffer;
        default: PR_RaiseError("WriteDest: bad destination");
    }
}

void PF_WriteByte() {
    // Keeps the low eight bits, so -1 is written as 255 and 261 as 5.
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteByte(sb, PF_FloatToInt(1) & 0xff);
}

void PF_WriteShort() {
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteShort(sb, PF_FloatToInt(1) & 0xffff);
}

void PF_WriteLong() {
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteLong(sb, PF_FloatToInt(1));
}

void PF_WriteCoord() {
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteCoord(sb, PF_Float(1), sv.protocolflags);
}

void PF_WriteAngle() {
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteAngle(sb, PF_Float(1), sv.protocolflags);
}

void PF_WriteString() {
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteString(sb, LOC_GetString(PF_String(1)));
}

void PF_WriteEntity() {
    sizebuf_t* sb = PF_WriteDest();
    // The entity argument is converted before the null test, so this happens even when the data is
    // discarded.
    const int number = PF_EdictNumber(1);
    if (sb) MSG_WriteEntity(sb, static_cast<unsigned>(number), server_protocol.pext2);
}

void PF_WriteFloat() {
    if (sizebuf_t* sb = PF_WriteDest()) MSG_WriteFloat(sb, PF_Float(1));
}

// The text as it stands: no terminator, and no localisation, since a script builds raw data with it.
void PF_WriteUnterminatedString() {
    const char* text = PF_String(1);
    if (sizebuf_t* sb = PF_WriteDest()) SZ_Write(sb, text, static_cast<int>(std::strlen(text)));
}
