// The client-data message: the player's statistics, view height and pitch, velocity, view kick and ground and
// water flags, sent every frame for the player the client watches.
#pragma once

// Reads one client-data message from `net_message`.
void CL_ParseClientdata();
// Statistic `index` (0..255) as an integer and as a float.
void CL_SetStat(int index, int value);
