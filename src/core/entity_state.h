// The network state of one entity: what the server tells its clients about an entity and what the client keeps
// of it. Baselines, static entities and every entity delta are made of this record. It has no hidden padding, so
// two states can be compared byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

constexpr uint8_t EFL_STEP = 0x01;      // moves in steps: the client does not interpolate it
constexpr uint8_t EFL_ONGROUND = 0x80;  // the player stands on something

struct entitystate_t {
    std::array<float, 3> origin;
    std::array<float, 3> angles;  // pitch, yaw, roll in degrees
    uint16_t modelindex;
    uint16_t frame;
    uint32_t effects;  // the model-flags extension field is in bits 24-31
    uint8_t colormap;  // player colour slot 1-16, or 0
    uint8_t skin;
    uint8_t scale;             // sixteenths; 16 is normal size
    uint8_t predict_movetype;  // the player's movement type for prediction
    uint16_t traileffectnum;
    uint16_t emiteffectnum;
    std::array<int16_t, 3> velocity;  // eighths of a unit per second
    uint8_t entflags;                 // EFL_ bits
    uint8_t tag_index;
    uint16_t tag_entity;              // the entity this one is attached to, 0 none
    std::array<uint8_t, 3> colormod;  // 32nds per channel; 32 is normal
    uint8_t alpha;                    // 0 opaque; 1 invisible; 2-255 more and more opaque
    uint8_t padding[2];               // always 0, so that the record compares byte for byte
    uint32_t solid_size;              // packed collision size; only the receiving side fills it
};

static_assert(sizeof(entitystate_t) == 60);
static_assert(std::is_trivially_copyable_v<entitystate_t>);

// The base of every delta and the state that baselines and statics are compared with: all zero but scale 16 and
// colour modulation 32, 32, 32, which COM_Init sets.
extern entitystate_t nullentitystate;

// Sets nullentitystate's defaults; called by COM_Init.
void ES_InitNullState();

inline bool ES_Identical(const entitystate_t& a, const entitystate_t& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
