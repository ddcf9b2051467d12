// The move message: each network tick the client completes one move from the buttons and the motion gathered
// since the last send, and writes it, after the queued entity-frame acknowledgements, as an unreliable message.
// CL_WriteMoveMessage decides the bytes; CL_SendMove sends them over the client's connection.
#pragma once

#include <cstdint>
#include <span>

#include "core/message.h"
#include "core/move_command.h"
#include "scene/client_state.h"  // MOVE_HISTORY

// What of the connection and the map's negotiation shapes the move record.
struct moveprotocol_t {
    int protocol;
    uint32_t protocolflags;
    uint32_t extensions2;
    bool angleprecision;  // the connection asked for 16-bit angles
    float messagetime;    // the time of the latest server message
};

// The move of this tick: the buttons' move facing `viewangles` plus the motion gathered in `pending`, the button
// bits and the pending impulse (which is taken), stamped with `clienttime` and the sequence `movecount`.
movecommand_t CL_CompleteMove(const vec3_t& viewangles, bool signedon, const movecommand_t& pending, double clienttime,
                              int movecount);

// One move record, from the CLC_MOVE byte on; the angles are the current `viewangles`.
void CL_WriteMoveRecord(sizebuf_t* message, const movecommand_t& move, const vec3_t& viewangles,
                        const moveprotocol_t& protocol);

// The whole message: the acknowledgements of `ackframes`, oldest first, then with a move its record. The move is
// kept in `history` at its sequence and counted in `movecount`; the first two moves of a map take their sequence
// numbers and history slots, but their records are cut off the message again.
void CL_WriteMoveMessage(sizebuf_t* message, std::span<const int32_t> ackframes, const movecommand_t* move,
                         const vec3_t& viewangles, const moveprotocol_t& protocol, int& movecount,
                         std::span<movecommand_t, MOVE_HISTORY> history);

// Writes the map's queued acknowledgements and `move` (absent before the player is signed on) and sends them
// unreliably; nothing goes out during demo playback. A lost connection disconnects the client.
void CL_SendMove(const movecommand_t* move);
