// The sign-on data a client receives once per level before it enters the game: late sound and effect names,
// the baselines, the static entities and ambient sounds, and the level's sign-on buffer. The send loop works
// through them in stages within the client's reliable message, resuming where room ran out.
#pragma once

#include <cstdint>

#include "core/entity_state.h"

struct sizebuf_t;
struct svclient_t;

// A baseline (`number` 0 or more) or a static entity (-1), in the encoding the client's extensions ask for.
void SV_WriteEntityBaseline(sizebuf_t* msg, int number, const entitystate_t& state, uint32_t ext2, uint32_t protocol,
                            uint32_t protocolflags);
// The ambient sounds of `current_client` from `start` on; the index to resume from, or -1 when all are written.
int SV_WriteStaticSounds(int start);

// Runs sign-on stages 2 to 8 of `current_client` as far as its reliable message has room.
void SV_RunSignonStages();
