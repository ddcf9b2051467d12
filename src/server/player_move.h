// Player movement: turns the current client's last move into its player's view angles and velocity for one
// server tick. Physics then integrates the velocity.
#pragma once

// Applies `current_client`'s move to `current_player`.
void SV_ClientThink();
