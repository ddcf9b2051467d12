// The client's part of each host frame: sending the move and the queued reliable commands in the network tick,
// and reading everything the server has sent since the last frame.
#pragma once

// Advances the client clock, reads and parses every pending message and counts against the soft limits.
void CL_ReadFromServer();
// Completes and sends the move, then the reliable command buffer.
void CL_SendCmd();
