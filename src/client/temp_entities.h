// Temp entities: the short-lived effects a server announces in one message (impacts, explosions, splashes,
// lightning and beams, rain and snow). Each is read and run at once: its particles, its sound and its light, or a
// beam in the beam table that the beams code draws until it expires.
#pragma once

// Precaches the temp-entity sounds; once, at start-up.
void CL_InitTEnts();

// Reads one temp entity from the current message (after its opcode) and runs it. An unknown type is the host
// error "CL_ParseTEnt: bad type". Before the first server info the fields are read and nothing happens.
void CL_ParseTEnt();
