// Replacement entity deltas, per client: the entities the client was last told about, a change word per edict
// holding what it has not been sent yet, and a ring of the 64 latest update frames, each recording which changes
// it carried. A frame the client reports lost, or one whose ring slot comes round unacknowledged, makes its
// changes pending again. The records themselves are written by delta_encoding.h.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

struct sizebuf_t;
struct svclient_t;

constexpr int ENTITY_FRAMES = 64;
constexpr int32_t FRAME_NEVER_SENT = INT32_MIN;
constexpr int32_t FRAME_DONE = -1;  // acknowledged or resent

struct frameentity_t {
    uint32_t number;
    uint32_t bits;
};

struct entityframe_t {
    int32_t sequence;  // the unreliable sequence of the datagram that carried it
    float time;
    std::array<uint32_t, 8> stats;     // numeric statistics it carried
    std::array<uint32_t, 8> strstats;  // string statistics it carried
    frameentity_t* entities;           // general heap
    int32_t count;
    int32_t capacity;
};

// A new level's delta state for the client: none without a second extension word, else an empty ring and a
// pending word per edict with "resend everything" on entry 0, so the first update clears the client's entities.
void SV_ResetEntityFrames(svclient_t* client);

// Entity states are built once per tick for all clients: the tick forgets the last tick's before its first client
// builds its list, and no edict may change until the last client's list is built.
void SV_ForgetEntityStates();
// What the client can see now, merged into its pending words; the new list becomes the client's.
void SV_BuildVisibleEntityList(svclient_t* client);
void SV_MarkPendingEntities(svclient_t* client);

// One svcbru_updateentities message from `pending_resume` on, as far as the message's maxsize allows; it records
// a frame for the datagram about to be sent. The caller sends and starts another while `pending_resume` is below
// the pending length.
void SV_WriteEntityDeltas(svclient_t* client, sizebuf_t* msg);

// The client's acknowledgement of frame `sequence` (-1: it lost everything): older frames it never acknowledged
// are resent, and the frame itself gives a ping sample. The reader of client messages calls it.
void SV_AcknowledgeFrame(svclient_t* client, int32_t sequence);

// Marks the changes of the frame with exactly that sequence pending again, once.
void SV_ResendLostFrame(svclient_t* client, int32_t sequence);

// The ring slot that a sequence uses (the client must have a ring).
entityframe_t* SV_FrameSlot(svclient_t* client, int32_t sequence);
