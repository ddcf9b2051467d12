// What a connected client sends: moves, string commands, frame acknowledgements and the disconnect. No message
// from a client can stop the server; a damaged one drops that client.
#pragma once

#include "core/move_command.h"

// Reads the message in `net_message` for `current_client`; false means: drop this client.
bool SV_ReadClientMessage();
// Reads one move into `current_client`'s `cmd` and player edict.
void SV_ReadClientMove(movecommand_t* move);
