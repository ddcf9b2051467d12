/*
 * Owns the storage of the effect records and hands out trail states. PSys_AllocPools sizes the
 * arrays once and points the spans of part_pools at them, after which PSys_ResetFreeLists chains
 * the particles, decals and beam segments into free lists. Trail states have no free list: they
 * are taken in rotation, and the address of the holder's slot tells who owns one.
 */
#include "effects/effect_pools.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

partpools_t part_pools;
float part_time;
float part_sin[128];
float part_cos[128];

namespace {

// The pools live for the whole program.
std::vector<partparticle_t> particlestore;
std::vector<partdecal_t> decalstore;
std::vector<partbeamseg_t> beamstore;
std::vector<parttrailstate_t> trailstore;

int ClampPool(int n) {
    return std::clamp(n, 1, PART_MAXPOOL);
}

template <typename T>
T* ChainInOrder(std::span<T> pool) {
    T* head = nullptr;
    // Walking backwards leaves the first element at the head, so records are handed out in array
    // order.
    for (size_t i = pool.size(); i-- > 0;) {
        pool[i].next = head;
        head = &pool[i];
    }
    return head;
}

template <typename T>
int CountList(const T* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

void EndBeamChain(partbeamseg_t* seg) {
    if (!seg) return;
    seg->flags &= ~BEAMSEG_CONTINUES;
    seg->flags |= BEAMSEG_LAST;
}

}  // namespace

void PSys_AllocPools(int particles, int decals) {
    if (!particlestore.empty()) return;
    particlestore.assign(static_cast<size_t>(ClampPool(particles)), {});
    decalstore.assign(static_cast<size_t>(ClampPool(decals)), {});
    beamstore.assign(PART_NUMBEAMSEGS, {});
    trailstore.assign(PART_NUMTRAILSTATES, {});
    part_pools.particles = particlestore;
    part_pools.decals = decalstore;
    part_pools.beamsegs = beamstore;
    part_pools.trailstates = trailstore;
    part_pools.nexttrailstate = 0;
    for (int i = 0; i < 128; ++i) {
        part_sin[i] = std::sin(static_cast<float>(i) * std::numbers::pi_v<float> / 64);
        part_cos[i] = std::cos(static_cast<float>(i) * std::numbers::pi_v<float> / 64);
    }
}

// Lists held by the effect types must be dropped along with this call, as PSys_Init does, or a
// record would be both free and in use.
void PSys_ResetFreeLists() {
    part_pools.freeparticles = ChainInOrder(part_pools.particles);
    part_pools.freedecals = ChainInOrder(part_pools.decals);
    part_pools.freebeamsegs = ChainInOrder(part_pools.beamsegs);
    for (partbeamseg_t& seg : part_pools.beamsegs) {
        seg.flags = BEAMSEG_DEAD;
        seg.particle = nullptr;
    }
}

int PSys_AngleIndex(float radians) {
    const float f = radians * 128 / (2 * std::numbers::pi_v<float>);
    // Angles come from configuration and random draws; anything that is no finite int maps to entry 0.
    if (!(std::fabs(f) < 2147483520.0f)) return 0;
    // The mask wraps negative indices as well: 2 radians gives 40.7 and entry 40, while -2 gives
    // -40 and entry 88.
    return static_cast<int>(f) & 127;
}

parttrailstate_t* PSys_TakeTrailState(parttrailstate_t** slot) {
    // A stolen state still has its former holder pointing at it, but its owner field names another
    // slot. The slot's address is the identity, so a holder that is moved or copied loses its
    // state.
    if (*slot && (*slot)->owner == slot) return *slot;
    if (part_pools.trailstates.empty()) return nullptr;
    int index = part_pools.nexttrailstate;
    if (index >= static_cast<int>(part_pools.trailstates.size())) index = 0;
    parttrailstate_t* state = &part_pools.trailstates[static_cast<size_t>(index)];
    // The beam chain is closed first, because zeroing the state loses the pointer to its last
    // segment.
    EndBeamChain(state->lastbeam);
    *state = {};
    state->owner = slot;
    *slot = state;
    part_pools.nexttrailstate = index + 1;
    return state;
}

void PSys_ReleaseTrailState(parttrailstate_t** slot) {
    parttrailstate_t* state = *slot;
    *slot = nullptr;
    if (!state || state->owner != slot) return;
    // Each state of the chain is owned by its predecessor's assoc field; a stolen link ends the walk.
    for (size_t links = 0; state && links < part_pools.trailstates.size(); ++links) {
        // The link is read before the state is zeroed.
        parttrailstate_t* next = state->assoc;
        EndBeamChain(state->lastbeam);
        *state = {};
        if (next && next->owner != &state->assoc) next = nullptr;
        state = next;
    }
}

void PSys_ClearTrailStates() {
    for (parttrailstate_t& state : part_pools.trailstates) {
        EndBeamChain(state.lastbeam);
        state = {};
    }
    part_pools.nexttrailstate = 0;
}

int PSys_CountFreeParticles() {
    return CountList(part_pools.freeparticles);
}
int PSys_CountFreeDecals() {
    return CountList(part_pools.freedecals);
}
int PSys_CountFreeBeamSegs() {
    return CountList(part_pools.freebeamsegs);
}
