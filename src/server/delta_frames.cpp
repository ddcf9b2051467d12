/*
 * Sends a client what changed in its view and recovers from lost datagrams without storing the old
 * bytes. SV_ForgetEntityStates opens a new state cache, SV_BuildVisibleEntityList fills the
 * scratch list for one client, SV_MarkPendingEntities merges it into that client's pending bits,
 * and SV_WriteEntityDeltas writes those bits with the listed values and logs them in the frame
 * ring. They must run in that order, and marking must follow building for the same client, as the
 * scratch list is shared. An acknowledgement that reveals lost frames puts their logged bits back
 * in the pending words.
 */
#include "server/delta_frames.h"

#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "net/net.h"
#include "server/classic_updates.h"
#include "server/clients.h"
#include "server/delta_encoding.h"
#include "server/edict_fields.h"
#include "server/entity_state.h"
#include "server/server.h"
#include "server/visibility.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"

namespace {

constexpr int GROWTH = 64;
constexpr int SCRATCH_ROOM = 33000;
constexpr int STANDARD_PACKET = 1024;
constexpr int FL_ONGROUND = 0x200;

struct visiblelist_t {
    visibleentity_t* records;
    int32_t count;
    int32_t capacity;
};
// Holds the list being built; after the swap in SV_MarkPendingEntities it holds the client's
// former array, kept for its memory.
visiblelist_t scratch;

// Grows a general-heap array by `GROWTH` elements at a time to hold `needed`.
template <typename T>
void Reserve(T*& array, int32_t& capacity, int32_t needed, const char* what) {
    if (needed <= capacity) return;
    int32_t grown = capacity;
    while (grown < needed) grown += GROWTH;
    void* memory = std::realloc(array, sizeof(T) * static_cast<size_t>(grown));
    if (!memory) Sys_Error("%s: out of memory", what);
    array = static_cast<T*>(memory);
    capacity = grown;
}

// Every edict's state of this tick, built the first time a client wants it and shared by all the clients after it.
struct statecache_t {
    entitystate_t* states;
    uint32_t* built;  // the generation each state was built in
    int32_t capacity;
    int32_t built_capacity;
    uint32_t generation;
};
statecache_t states;

// SV_ForgetEntityStates sizes the arrays and must have run since the edict count last grew.
const entitystate_t& TickState(int number, edict_t* ed) {
    if (states.built[number] != states.generation) {
        SV_BuildEntityState(ed, &states.states[number]);
        states.built[number] = states.generation;
    }
    return states.states[number];
}

void AddVisible(int number, const entitystate_t& state) {
    Reserve(scratch.records, scratch.capacity, scratch.count + 1, "SV_BuildVisibleEntityList");
    scratch.records[scratch.count++] = {number, state};
}

bool Wanted(svclient_t* client, edict_t* ed, const uint8_t* pvs) {
    if (ed == client->edict) return true;
    if (ed->free) return false;
    if (ED_Float(ed, FIELD_MODELINDEX) == 0 || !PR_GetString(ED_Int(ed, FIELD_MODEL))[0]) return false;
    return SV_EdictVisible(ed, pvs);
}

void AddPrediction(edict_t* ed, entitystate_t* state) {
    state->predict_movetype = 0;
    const vec3_t velocity = ED_Vec(ed, FIELD_VELOCITY);
    // Velocity goes in eighths of a unit: 320 becomes 2560. An int16 covers speeds just below 4096
    // per axis.
    for (int c = 0; c < 3; ++c) state->velocity[c] = static_cast<int16_t>(FloatToInt<int32_t>(velocity[c] * 8));
    if (FloatToInt<int32_t>(ED_Float(ed, FIELD_FLAGS)) & FL_ONGROUND) state->entflags |= EFL_ONGROUND;
}

// Binary search, which relies on prev_visible being in ascending number order;
// SV_BuildVisibleEntityList gives that order by walking the edicts upwards.
const visibleentity_t* FindVisible(const svclient_t* client, uint32_t number) {
    int lo = 0;
    int hi = client->num_prev_visible - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const uint32_t at = static_cast<uint32_t>(client->prev_visible[mid].number);
        if (at == number) return &client->prev_visible[mid];
        if (at < number)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

entityframe_t* StartFrame(svclient_t* client) {
    const int32_t sequence = static_cast<int32_t>(client->connection->unreliableSendSeq);
    entityframe_t* frame = SV_FrameSlot(client, sequence);
    // The statistics writer may have claimed the slot for this datagram already, with what it sent.
    if (frame->sequence != sequence) {
        frame->stats = {};
        frame->strstats = {};
    }
    frame->sequence = sequence;
    frame->time = static_cast<float>(sv.kcvm.time);
    frame->count = 0;
    return frame;
}

void LogEntity(entityframe_t* frame, uint32_t number, uint32_t bits) {
    Reserve(frame->entities, frame->capacity, frame->count + 1, "SV_WriteEntityDeltas");
    frame->entities[frame->count++] = {number, bits};
}

// Compares with the edict's baseline, so the record names only fields that differ from it, and
// UF_RESET tells the client to start from that baseline.
uint32_t ResetBits(uint32_t number, const entitystate_t& state) {
    entitystate_t base;
    std::memcpy(&base, EDICT_NUM(static_cast<int>(number))->baseline, sizeof base);
    return SV_EntityDeltaBits(base, state) | UF_RESET;
}

// Writes the record of edict `e` with pending word `w`; the bits the frame logs.
uint32_t WriteEntry(svclient_t* client, sizebuf_t* msg, uint32_t e, uint32_t w) {
    // Entry 0 is never looked up, so its UF_REMOVE goes out as the removal of number 0, ahead of
    // the resets that rebuild the client's view.
    const visibleentity_t* entry = e ? FindVisible(client, e) : nullptr;
    if ((w & UF_REMOVE) && !entry) {
        SV_WriteDeltaRemoval(msg, e);
        return UF_REMOVE;
    }
    // A lost removal marked again after the merge (a frame that went unacknowledged round the ring) must not
    // take away an entity that is in view now: it goes as a reset instead.
    if (w & UF_REMOVE) w = (w & ~(UF_REMOVE | UF_RESET2)) | UF_RESET;
    // Bits for an entity no longer in view, such as changes put back by a lost frame, write
    // nothing; the logged 0 is skipped on resend.
    if (!entry) return 0;
    uint32_t bits;
    uint32_t logged;
    if (w & UF_RESET2) {
        bits = ResetBits(e, entry->state);
        // A lost reset must come back as a reset, or a resting entity would never reach the client.
        logged = w & ~UF_RESET2;
    } else if (w & UF_RESET) {
        // The first full record queues a second one, which goes out when the entity next has
        // another bit pending.
        bits = ResetBits(e, entry->state);
        client->pending_bits[e] = UF_RESET2;
        logged = UF_RESET;
    } else {
        bits = w;
        logged = w;
    }
    SV_WriteDeltaEntityNumber(msg, e);
    SV_WriteEntityDelta(bits, entry->state, msg, client->ext2_flags, sv.protocolflags);
    return logged;
}

void RecordSize(const sizebuf_t* msg) {
    if (msg->cursize > STANDARD_PACKET && dev_peakstats.packetsize <= STANDARD_PACKET)
        Con_DWarning("%i byte packet exceeds standard limit of %i.\n", msg->cursize, STANDARD_PACKET);
    dev_stats.packetsize = msg->cursize;
    if (msg->cursize > dev_peakstats.packetsize) dev_peakstats.packetsize = msg->cursize;
}

}  // namespace

entityframe_t* SV_FrameSlot(svclient_t* client, int32_t sequence) {
    // The mask needs ENTITY_FRAMES to be a power of two, and the unsigned cast keeps a sequence of
    // -1 inside the ring.
    return &client->frame_ring[static_cast<uint32_t>(sequence) & (ENTITY_FRAMES - 1)];
}

void SV_FreeEntityFrames() {
    svclient_t* client = current_client;
    for (char*& text : client->stats_sent_s) {
        std::free(text);
        text = nullptr;
    }
    std::free(client->prev_visible);
    client->prev_visible = nullptr;
    client->num_prev_visible = client->max_prev_visible = 0;
    std::free(client->pending_bits);
    client->pending_bits = nullptr;
    client->num_pending_bits = 0;
    for (int i = 0; i < client->frame_ring_size; ++i) std::free(client->frame_ring[i].entities);
    std::free(client->frame_ring);
    client->frame_ring = nullptr;
    client->frame_ring_size = 0;
    client->last_acked = 0;
}

void SV_ResetEntityFrames(svclient_t* client) {
    svclient_t* const saved = current_client;
    // SV_FreeEntityFrames takes its client from the global, so it is swapped for the call and put
    // back.
    current_client = client;
    SV_FreeEntityFrames();
    current_client = saved;
    if (!client->ext2_flags) return;

    client->frame_ring = static_cast<entityframe_t*>(std::calloc(ENTITY_FRAMES, sizeof(entityframe_t)));
    if (!client->frame_ring) Sys_Error("SV_SendServerInfo: out of memory");
    client->frame_ring_size = ENTITY_FRAMES;
    // calloc leaves sequence 0, which would match a real frame 0; the marker keeps an empty slot
    // from being taken for one.
    for (int i = 0; i < ENTITY_FRAMES; ++i) client->frame_ring[i].sequence = FRAME_NEVER_SENT;
    client->last_acked = FRAME_NEVER_SENT;
    const int count = sv.kcvm.num_edicts > 0 ? sv.kcvm.num_edicts : 1;
    client->pending_bits = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(count), sizeof(uint32_t)));
    if (!client->pending_bits) Sys_Error("SV_SendServerInfo: out of memory");
    client->num_pending_bits = count;
    // Makes the first marking treat the client as holding nothing, so everything in view goes as a
    // reset.
    client->pending_bits[0] = UF_REMOVE;
}

void SV_ForgetEntityStates() {
    const int32_t needed = sv.kcvm.num_edicts > 0 ? sv.kcvm.num_edicts : 1;
    if (needed > states.built_capacity) {
        // New entries must not match any generation yet to come; the counter starts again with them.
        Reserve(states.built, states.built_capacity, needed, "SV_ForgetEntityStates");
        std::memset(states.built, 0, sizeof(uint32_t) * static_cast<size_t>(states.built_capacity));
        states.generation = 0;
    }
    Reserve(states.states, states.capacity, needed, "SV_ForgetEntityStates");
    // Raising the generation makes all cached states stale without touching them. On wrap to 0,
    // old stamps could match again, so they are cleared and counting restarts at 1, as 0 means not
    // built.
    if (++states.generation == 0) {
        std::memset(states.built, 0, sizeof(uint32_t) * static_cast<size_t>(states.built_capacity));
        states.generation = 1;
    }
}

void SV_BuildVisibleEntityList(svclient_t* client) {
    const uint8_t* pvs = SV_FatPVS(SV_ClientEye(client), sv.kcvm.worldmodel);
    scratch.count = 0;
    int end = sv.kcvm.num_edicts;
    if (static_cast<uint32_t>(end) > client->limit_entities) end = static_cast<int>(client->limit_entities);
    for (int n = 1; n < end; ++n) {
        edict_t* ed = EDICT_NUM(n);
        if (!Wanted(client, ed, pvs)) continue;
        // A copy, because the model limit and the prediction below belong to this client and must
        // not reach the shared cache.
        entitystate_t state = TickState(n, ed);
        if (state.modelindex >= client->limit_models) state.modelindex = 0;
        if (ed == client->edict)
            AddPrediction(ed, &state);
        else if (ed->alpha == 1 && ED_Float(ed, FIELD_EFFECTS) == 0)
            continue;
        AddVisible(n, state);
    }
}

void SV_MarkPendingEntities(svclient_t* client) {
    const int needed = sv.kcvm.num_edicts;
    if (client->num_pending_bits < needed) {
        const int grown = needed + GROWTH;
        void* memory = std::realloc(client->pending_bits, sizeof(uint32_t) * static_cast<size_t>(grown));
        if (!memory) Sys_Error("SV_MarkPendingEntities: out of memory");
        client->pending_bits = static_cast<uint32_t*>(memory);
        std::memset(client->pending_bits + client->num_pending_bits, 0,
                    sizeof(uint32_t) * static_cast<size_t>(grown - client->num_pending_bits));
        client->num_pending_bits = grown;
    }
    uint32_t* pending = client->pending_bits;
    int old_count = client->num_prev_visible;
    // The old list is ignored when a full update is due: each visible entity then counts as new
    // and gets UF_RESET.
    if (pending[0] & UF_REMOVE) {
        old_count = 0;
        pending[0] = UF_REMOVE;
    }
    const visibleentity_t* old = client->prev_visible;
    int i = 0;
    int j = 0;
    while (i < old_count || j < scratch.count) {
        // A merge of two lists in ascending order, with UINT32_MAX standing for a list that has
        // run out. Old {1, 3} against new {1, 4} compares 1, removes 3 and resets 4.
        const uint32_t a = i < old_count ? static_cast<uint32_t>(old[i].number) : UINT32_MAX;
        const uint32_t b = j < scratch.count ? static_cast<uint32_t>(scratch.records[j].number) : UINT32_MAX;
        if (b < a) {
            // Assigned, not added: a reset or a removal replaces whatever was still waiting for
            // this entity.
            pending[b] = UF_RESET;
            ++j;
        } else if (a < b) {
            pending[a] = UF_REMOVE;
            ++i;
        } else {
            if (pending[a] & UF_REMOVE) pending[a] = (pending[a] & ~UF_REMOVE) | UF_RESET2;
            // Added to the word, so changes that found no room in earlier datagrams stay pending.
            pending[a] |= SV_EntityDeltaBits(old[i].state, scratch.records[j].state);
            ++i;
            ++j;
        }
    }
    visiblelist_t previous = {client->prev_visible, client->num_prev_visible, client->max_prev_visible};
    client->prev_visible = scratch.records;
    client->num_prev_visible = scratch.count;
    client->max_prev_visible = scratch.capacity;
    scratch = previous;
    scratch.count = 0;
}

void SV_WriteEntityDeltas(svclient_t* client, sizebuf_t* msg) {
    entityframe_t* frame = StartFrame(client);
    const int limit = msg->maxsize;
    // Raised so that an entry can be written whole and then measured against the real limit. The
    // message's storage must hold SCRATCH_ROOM bytes.
    msg->maxsize = SCRATCH_ROOM;
    MSG_WriteByte(msg, svcbru_updateentities);
    if (client->ext2_flags & PEXT2_PREDINFO) MSG_WriteShort(msg, static_cast<int>(client->last_move_seq & 0xFFFF));
    MSG_WriteFloat(msg, static_cast<float>(sv.kcvm.time));

    uint32_t e = client->pending_resume;
    const uint32_t length = static_cast<uint32_t>(client->num_pending_bits);
    for (; e < length; ++e) {
        const uint32_t w = client->pending_bits[e];
        // A lone UF_RESET2 waits for another change, so a resting entity is not sent a second
        // time.
        if ((w & ~UF_RESET2) == 0) continue;
        const int before = msg->cursize;
        // Cleared before the call, because WriteEntry may leave UF_RESET2 in the same word.
        client->pending_bits[e] = 0;
        const uint32_t logged = WriteEntry(client, msg, e, w);
        // The 2 bytes are for the closing word: with a limit of 1000, an entry ending at 998 stays
        // and one ending at 999 is taken back, its word restored for a later datagram.
        if (msg->cursize + 2 > limit) {
            msg->cursize = before;
            client->pending_bits[e] = w;
            break;
        }
        LogEntity(frame, e, logged);
    }
    msg->maxsize = limit;
    MSG_WriteShort(msg, 0);
    client->pending_resume = e;
    RecordSize(msg);
}

void SV_ResendLostFrame(svclient_t* client, int32_t sequence) {
    if (!client->frame_ring) return;
    entityframe_t* frame = SV_FrameSlot(client, sequence);
    // The slot may hold a newer frame or be settled already; FRAME_DONE then keeps a frame from
    // being put back twice.
    if (frame->sequence != sequence) return;
    frame->sequence = FRAME_DONE;
    for (int i = 0; i < 8; ++i) {
        client->stats_pending[i] |= frame->stats[i];
        client->strstats_pending[i] |= frame->strstats[i];
    }
    for (int i = 0; i < frame->count; ++i) {
        const frameentity_t& entry = frame->entities[i];
        // Only bits are put back, so the resend carries the values current by then, not the lost
        // ones.
        if (entry.bits && entry.number < static_cast<uint32_t>(client->num_pending_bits))
            client->pending_bits[entry.number] |= entry.bits;
    }
}

void SV_AcknowledgeFrame(svclient_t* client, int32_t sequence) {
    if (!client->frame_ring || client->frame_ring_size == 0) return;
    // -1 asks for a full update: the bit on entry 0 makes the next marking start from nothing.
    if (sequence == -1 && client->num_pending_bits > 0) client->pending_bits[0] |= UF_REMOVE;
    // In 64 bits, so that an acknowledgement at the top of the range cannot wrap into billions of steps.
    const int64_t acked = sequence;
    const int64_t last = client->last_acked;
    if (acked >= last) {
        // After 10, an acknowledgement of 11 leaves no gap. With 13, the loop goes back a full
        // ring, resending 11 and 12; settled slots no longer match and are passed over.
        const int64_t first = (acked == last || acked == last + 1) ? last + 1 : acked - client->frame_ring_size;
        for (int64_t s = first < acked - client->frame_ring_size ? acked - client->frame_ring_size : first; s < acked;
             ++s)
            SV_ResendLostFrame(client, static_cast<int32_t>(s));
    }
    client->last_acked = sequence;
    // Only the slot that holds exactly this frame: an old number must not mark a newer frame received.
    entityframe_t* frame = SV_FrameSlot(client, sequence);
    if (frame->sequence != sequence || frame->sequence < 0) return;
    client->ping_times[client->num_pings % 16] = static_cast<float>(sv.kcvm.time - frame->time);
    ++client->num_pings;
    frame->sequence = FRAME_DONE;
}
