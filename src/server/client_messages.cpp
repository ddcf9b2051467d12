/*
 * Decodes the message of current_client one code at a time until it ends or the client must go.
 * All reads share one cursor and the msg_badread flag, so each handler has to consume exactly the
 * fields its code carries, even those it will not use. Moves go into the player's edict, while
 * string commands go to the game program's parser or to the engine's command table. Since a
 * command can change current_client or end the client, the loop checks and restores both after
 * every code.
 */
#include "server/client_messages.h"

#include <strings.h>

#include <cstring>

#include "core/cmd.h"
#include "core/message.h"
#include "core/protocol.h"
#include "net/net.h"
#include "platform/system.h"
#include "server/delta_frames.h"
#include "server/edict_fields.h"
#include "server/server.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

constexpr int COMMAND_LINE_SIZE = 2048;
constexpr int PING_SLOTS = 16;
// How far a 16-bit sequence may lie behind the last one before it is taken to have wrapped round.
constexpr uint32_t SEQUENCE_WRAP_SLACK = 256;
// A 16-bit angle divides the full turn into 65536 parts, so 16384 reads as 90 degrees.
constexpr double SHORT_ANGLE_SCALE = 360.0 / 65536;

// The line the game program's command parser sees; one registered engine string, reused for every line.
char command_line[COMMAND_LINE_SIZE];

// The samples form a ring: the seventeenth lands in slot 0 and replaces the oldest.
void RecordPing(svclient_t* client, double sample) {
    client->ping_times[client->num_pings % PING_SLOTS] = static_cast<float>(sample);
    ++client->num_pings;
}

bool ReadsByteAngles(const svclient_t* client) {
    if (sv.protocol != PROTOCOL_BASEKORVA || (client->ext2_flags & PEXT2_PREDINFO)) return false;
    // A connection that negotiated 16-bit angles sends them even under the oldest protocol.
    return !(client->connection && client->connection->angleHack);
}

float ReadMoveAngle(const svclient_t* client) {
    if (ReadsByteAngles(client)) return MSG_ReadAngle(sv.protocolflags);
    // The order of tests matters: byte angles are ruled out first, then the float flag decides
    // between a float and a 16-bit angle.
    if (sv.protocolflags & PROTOFLAG_FLOATANGLE) return MSG_ReadFloat();
    return static_cast<float>(MSG_ReadShort() * SHORT_ANGLE_SCALE);
}

// The move sequence widened to 32 bits against the last one; whether the move is older than what was applied.
bool ReadSequence(svclient_t* client, uint32_t* sequence) {
    // Without this extension the move carries no sequence, so nothing may be read here and no move
    // counts as stale.
    if (!(client->ext2_flags & PEXT2_PREDINFO)) {
        *sequence = 0;
        return false;
    }
    // The mask undoes the sign extension of the signed short, so -1 becomes 65535.
    const uint32_t value = static_cast<uint32_t>(MSG_ReadShort()) & 0xFFFFu;
    const uint32_t last = client->last_move_seq;
    uint64_t widened = (last & 0xFFFF0000u) | value;
    // With a last sequence of 0x1FFFE, a value of 3 first widens to 0x10003; that is far behind,
    // so 0x10000 is added and it becomes 0x20003. A value up to 256 behind is left alone and
    // reported as stale.
    if (widened + SEQUENCE_WRAP_SLACK < last) widened += 0x10000u;
    *sequence = static_cast<uint32_t>(widened);
    return widened <= last;
}

// Reads a NUL-terminated line of at most COMMAND_LINE_SIZE - 1 characters; the rest of a longer one stays
// unread.
void ReadCommandLine() {
    int length = 0;
    while (length < COMMAND_LINE_SIZE - 1) {
        const int c = MSG_ReadByte();
        if (msg_badread || c == 0) break;
        command_line[length++] = static_cast<char>(c);
    }
    command_line[length] = 0;
}

bool IsSignonCommand(const char* line) {
    return strncasecmp(line, "spawn", 5) == 0 || strncasecmp(line, "begin", 5) == 0 ||
           strncasecmp(line, "prespawn", 8) == 0;
}

// The commands that bring a client into the game bypass the program's parser and go straight to
// the engine. Everything else goes to SV_ParseClientCommand when the program defines it.
void RunStringCommand(svclient_t* client) {
    ReadCommandLine();
    const int32_t parser = pr_current_vm->entry.SV_ParseClientCommand;
    if (!IsSignonCommand(command_line) && parser) {
        pr_globals[GLOBAL_PARM0].i = PR_RegisterEngineString(command_line);
        pr_globals[GLOBAL_TIME].f = static_cast<float>(pr_current_vm->time);
        pr_globals[GLOBAL_SELF].i = EDICT_TO_PROG(client->edict);
        PR_ExecuteProgram(parser);
        // The program may have moved current_client to another slot while it ran.
        current_client = client;
        return;
    }
    Cmd_ExecuteString(command_line, CMDSRC_CLIENT);
}

// False when the message is done with the client still in the game or dropped; `keep` says which.
bool HandleCode(svclient_t* client, int code, bool* keep) {
    switch (code) {
        case -1: *keep = true; return false;
        case CLC_NOP: return true;
        case clc_disconnect: *keep = false; return false;
        case CLC_MOVE:
            // A move before the client has spawned ends the reading of this message, but the
            // client stays.
            if (!client->spawned) {
                *keep = true;
                return false;
            }
            SV_ReadClientMove(&client->cmd);
            return true;
        case CLC_STRINGCMD: RunStringCommand(client); return true;
        case CLC_ACKFRAME: SV_AcknowledgeFrame(client, MSG_ReadLong()); return true;
        // Codes carry no length, so the fields of an unknown one cannot be skipped and the rest of
        // the message is unreadable.
        default:
            Sys_Printf("SV_ReadClientMessage: unknown command char\n");
            *keep = false;
            return false;
    }
}

}  // namespace

bool SV_ReadClientMessage() {
    MSG_BeginReading();
    svclient_t* const client = current_client;
    while (client->active) {
        // A failure seen here was raised by the fields of the previous code: the message broke off
        // inside a record, and the client is dropped.
        if (msg_badread) {
            Sys_Printf("SV_ReadClientMessage: badread\n");
            return false;
        }
        const int code = MSG_ReadChar();
        // Running out of bytes where a new code would start is the normal end of a message.
        if (msg_badread) return true;
        bool keep = true;
        if (!HandleCode(client, code, &keep)) return keep;
        if (!client->active) return false;
        current_client = client;
    }
    return false;
}

void SV_ReadClientMove(movecommand_t* move) {
    svclient_t* client = current_client;
    uint32_t sequence;
    const bool stale = ReadSequence(client, &sequence);
    const float time = MSG_ReadFloat();
    // The move carries a server time; its distance from the server's clock is the ping sample,
    // which is recorded for stale moves too.
    RecordPing(client, pr_current_vm->time - time);

    vec3_t angles;
    for (int i = 0; i < 3; ++i) angles[i] = ReadMoveAngle(client);
    vec3_t moves;
    for (int i = 0; i < 3; ++i) moves[i] = static_cast<float>(MSG_ReadShort());
    const int buttons = MSG_ReadByte();
    const int impulse = MSG_ReadByte();
    // A stale move is dropped only after all its fields are read, so the next code starts at the
    // right byte.
    if (stale) return;

    edict_t* player = client->edict;
    client->last_move_seq = sequence;
    ED_SetVec(player, FIELD_V_ANGLE, angles);
    move->movevalues = moves;
    ED_Float(player, FIELD_BUTTON0) = static_cast<float>(buttons & 1);
    ED_Float(player, FIELD_BUTTON2) = static_cast<float>((buttons >> 1) & 1);
    // A zero impulse leaves an earlier one standing, so a later move cannot erase it before the
    // program has used it.
    if (impulse) ED_Float(player, FIELD_IMPULSE) = static_cast<float>(impulse);
}
