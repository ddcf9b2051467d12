// Traces of any box along a line, and the predicted flight of a tossed entity, into the trace globals.
#pragma once

void PF_tracebox();
void PF_tracetoss();
