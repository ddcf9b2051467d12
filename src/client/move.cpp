/*
 * Builds the client's move for a tick and sends it with the queued acknowledgements.
 * CL_CompleteMove takes buttons, gathered motion and impulse into one record; CL_WriteMoveMessage
 * serializes it, keeps a copy in the history and advances the move count; CL_SendMove supplies the
 * client's state and sends the result. The sequence given to CL_CompleteMove has to equal the
 * count at writing time, since the history slot is chosen from that count.
 */
#include "client/move.h"

#include "client/buttons.h"
#include "client/connection.h"
#include "core/console.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "net/net.h"

namespace {

void WriteSpeed(sizebuf_t* message, float speed) {
    MSG_WriteShort(message, FloatToInt<int>(speed));
}

void LoseConnection() {
    Con_Printf("CL_SendMove: lost server connection\n");
    CL_Disconnect();
}

}  // namespace

movecommand_t CL_CompleteMove(const vec3_t& viewangles, bool signedon, const movecommand_t& pending, double clienttime,
                              int movecount) {
    movecommand_t move;
    CL_BuildMoveFromButtons(move, viewangles, signedon);
    for (int i = 0; i < 3; i++) move.movevalues[i] += pending.movevalues[i];
    move.buttons = CL_TakeButtonBits();
    move.impulse = pendingimpulse;
    // Taken once, so an impulse goes into a single move.
    pendingimpulse = 0;
    move.time = static_cast<float>(clienttime);
    // pending.time has to hold the previous move's time for this to be the span the move covers.
    move.timelength = move.time - pending.time;
    move.sequence = movecount;
    return move;
}

void CL_WriteMoveRecord(sizebuf_t* message, const movecommand_t& move, const vec3_t& viewangles,
                        const moveprotocol_t& protocol) {
    const bool predinfo = (protocol.extensions2 & PEXT2_PREDINFO) != 0;
    MSG_WriteByte(message, CLC_MOVE);
    // Only the low 16 bits travel: sequence 65537 is sent as 1.
    if (predinfo) MSG_WriteShort(message, move.sequence & 0xFFFF);
    MSG_WriteFloat(message, predinfo ? move.time : protocol.messagetime);
    const bool wideangles = protocol.protocol != PROTOCOL_BASEKORVA || protocol.angleprecision || predinfo;
    for (int i = 0; i < 3; i++) {
        if (wideangles) {
            MSG_WriteAngle16(message, viewangles[i], protocol.protocolflags);
        } else {
            MSG_WriteAngle(message, viewangles[i], protocol.protocolflags);
        }
    }
    for (int i = 0; i < 3; i++) WriteSpeed(message, move.movevalues[i]);
    MSG_WriteByte(message, static_cast<int>(move.buttons & 0xFF));
    MSG_WriteByte(message, move.impulse & 0xFF);
}

void CL_WriteMoveMessage(sizebuf_t* message, std::span<const int32_t> ackframes, const movecommand_t* move,
                         const vec3_t& viewangles, const moveprotocol_t& protocol, int& movecount,
                         std::span<movecommand_t, MOVE_HISTORY> history) {
    for (const int32_t frame : ackframes) {
        MSG_WriteByte(message, CLC_ACKFRAME);
        MSG_WriteLong(message, frame);
    }
    if (!move) return;
    // Remembered after the acknowledgements, so cutting the record keeps them. Counts 0 and 1
    // become 1 and 2 and are cut; the third move, counted to 3, stays.
    const int before = message->cursize;
    CL_WriteMoveRecord(message, *move, viewangles, protocol);
    // The mask picks the right slot only while MOVE_HISTORY is a power of two; older moves are
    // overwritten in turn.
    history[movecount & (MOVE_HISTORY - 1)] = *move;
    pendingimpulse = 0;
    movecount++;
    // The server is not ready for moves until after the first two of a map.
    if (movecount <= 2) message->cursize = before;
}

void CL_SendMove(const movecommand_t* move) {
    uint8_t storage[CL_MESSAGE_SIZE];
    sizebuf_t buf = {false, false, storage, CL_MESSAGE_SIZE, 0};
    const moveprotocol_t protocol = {cl.protocol, cl.protocolflags, cl.extensions2,
                                     cls.connection && cls.connection->angleHack,
                                     static_cast<float>(cl.messagetime[0])};
    CL_WriteMoveMessage(&buf, std::span<const int32_t>(cl.ackframes, static_cast<size_t>(cl.ackframecount)), move,
                        cl.viewangles, protocol, cl.movecount, std::span<movecommand_t, MOVE_HISTORY>(cl.movehistory));
    // Cleared before the checks below, so acknowledgements do not pile up during demo playback,
    // when nothing is sent.
    cl.ackframecount = 0;
    if (cls.playingdemo || buf.cursize == 0) return;
    if (!cls.connection || cls.connection->disconnected) {
        if (cls.connection) Con_Printf("NET_SendMessage: disconnected socket\n");
        LoseConnection();
        return;
    }
    if (NET_SendUnreliableMessage(cls.connection, &buf) == -1) LoseConnection();
}
