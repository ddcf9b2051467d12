// Entities of the classic protocols: the entity table that grows on demand, the fast updates that carry only what
// differs from an entity's baseline, the baselines themselves and the static entities of the sign-on.
#pragma once

struct cliententity_t;

// Entity `number`, activating the slots up to it; outside 0..maxedicts-1 the host error
// "CL_EntityNum: %i is an invalid number".
cliententity_t* CL_EntityNum(int number);
// One fast update; `lowbits` are the low seven bits of its opcode.
void CL_ParseFastUpdate(int lowbits);
// A baseline in encoding 1 (classic), 2 (with a bits byte) or 6 (a replacement delta).
void CL_ParseBaseline(cliententity_t* entity, int encoding);
// One static entity in encoding 1, 2 or 6.
void CL_ParseStatic(int encoding);
// The efrag count is warned about once per map, when it first passes its standard limit.
void CL_WarnAboutEfrags();
// The warnings about the nonstandard alpha block and the efrags are given once per map.
void CL_RearmFastUpdateWarning();
