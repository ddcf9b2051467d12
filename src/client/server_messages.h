// The server-message dispatcher: reads one whole message from the server (a packet or a demo record) and applies
// each command in it to the client's records, in order. The longer readers live beside it, one file each.
#pragma once

#include "core/cvar.h"

// 1 prints each message's length, 2 traces each command, 3 and more trace the entity deltas.
extern cvar_t cl_shownet;

// Parses `net_message` from its start. A malformed message is the host error
// "CL_ParseServerMessage: Bad server message"; an unknown opcode "Illegible server message %s, previous was %s".
void CL_ParseServerMessage();
void CL_InitServerMessages();
