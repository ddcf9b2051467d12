// The builtins that write raw protocol data into the server's messages: to every client unreliably or reliably,
// to the one client in msg_entity, or into the sign-on data every client receives once.
#pragma once

#include "core/message.h"

// The buffer destination argument 0 names; null when it is the reliable message of a client slot that is not
// active, whose data is then discarded. PR_RaiseError for an unknown destination or a msg_entity that is no
// client.
sizebuf_t* PF_WriteDest();

void PF_WriteByte();
void PF_WriteShort();
void PF_WriteLong();
void PF_WriteCoord();
void PF_WriteAngle();
void PF_WriteString();
void PF_WriteEntity();
void PF_WriteFloat();
void PF_WriteUnterminatedString();
