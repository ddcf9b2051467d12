// Entity frames of the replacement-delta protocol: each lists the entities whose state changed, as deltas against
// the client's copy, and the removals; the client acknowledges every frame with its next move.
#pragma once

// Reads one entity frame from `net_message`, queues its acknowledgement and applies the new states.
void CL_ParseEntitiesUpdate();
// Moves the states of the present entities into the fields the frame interpolates and draws.
void CL_ApplyEntityStates();
