// Entities attached to others (a weapon in a hand, a flag on a player): the attached entity's origin and angles
// arrive relative to its parent and are carried into the world through the chain of parents.
#pragma once

struct cliententity_t;

// Moves `entity`'s origin and angles, which hold its pose relative to its parent, into the world frame through the
// chain of parents, each placed `frac` of the way between its two latest messages. 0 when the entity must not be
// drawn this frame: a chain longer than 10 links (or a loop), or a parent that is out of range or has no model.
int CL_FollowAttachment(cliententity_t& entity, float frac);
