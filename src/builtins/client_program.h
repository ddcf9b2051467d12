// The client-side program: loaded for the map the client has just entered, before it asks the server for the
// level's data.
#pragma once

// Releases the old program, then loads the map's own one (named by the server), csprogs.dat or progs.dat: the
// first that draws a HUD. Leaves none loaded when extensions are off or `cl_nocskc` is set.
void CL_LoadClientProgs();
