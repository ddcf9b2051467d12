// Questions to the collision world: traces of any box along a line and the predicted flight of a tossed entity
// (into the trace globals), what an entity touches, and what a point can see.
#pragma once

void PF_tracebox();
void PF_tracetoss();

// Relinks an entity (the argument, or self) with its touch functions run, at a new origin when one is given.
void PF_touchtriggers();
// Whether any leaf the entity touches is visible from the point.
void PF_checkpvs();
