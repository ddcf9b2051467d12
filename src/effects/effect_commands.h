// The diagnostics of the scripted effects: `r_partinfo` lists the running effects with their particles, decals
// and traces and the free pools; `r_beaminfo` lists the beam segments.
#pragma once

void R_PartInfo_f();
void R_BeamInfo_f();
