// The client's entities: the record of one entity as the server last described it and as this frame places it,
// the temp entities that beams are drawn with, the beam table, and the list of entities the renderer draws this
// frame. The client fills them; the world renderer and the particle effects read them.
#pragma once

#include <cstdint>

#include "core/entity_state.h"
#include "core/mathlib.h"
#include "core/protocol.h"

struct model_t;
struct bspnode_t;
struct efrag_t;
struct parttrailstate_t;

constexpr int MAX_TEMP_ENTITIES = 256;
constexpr int MAX_BEAMS = 32;
constexpr int MAX_EDICTS = 32000;

// Bits of `interpflags`.
enum : uint8_t {
    INTERP_MOVESTEP = 0x01,           // the entity moves in steps
    INTERP_RESETANIM = 0x02,          // restart pose interpolation
    INTERP_RESETANIM2 = 0x04,         // restart pose interpolation at the next pose change
    INTERP_RESETMOVE = 0x08,          // restart movement interpolation
    INTERP_FINALPOSE_ENDTIME = 0x10,  // `poseendtime` holds the end of the current pose interpolation
};

// Where the light under an entity was last sampled, so that a still entity is not traced again.
struct lightpointcache_t {
    int32_t surface;  // world surface number + 1; 0 none yet; -1 nothing lit below the point
    vec3_t point;
    uint16_t ds, dt;  // position on the surface in 1/16 texel units
};

struct cliententity_t {
    int32_t resetlerp;  // place the entity at its newest message pose without interpolation, once
    uint32_t present;   // part of the current replacement-delta frame
    entitystate_t baseline;
    entitystate_t state;
    double nettime;        // server time of the message that last updated the entity
    vec3_t netorigins[2];  // [0] newest
    vec3_t origin;
    vec3_t netangles[2];
    vec3_t angles;
    model_t* model;  // null: not drawn
    efrag_t* leaflinks;
    int32_t frame;
    float animphase;
    int32_t effects;
    int32_t skin;
    uint32_t drawnframe;  // the renderer's frame number when it last listed the entity
    bspnode_t* linknode;
    uint8_t entityflags;
    uint8_t alpha;  // 0 the model's default, else 1..255
    uint8_t interpflags;
    float posestarttime;
    float poseinterval;
    float poseendtime;
    int16_t posefrom;
    int16_t poseto;
    float movestarttime;
    vec3_t movefromorigin;
    vec3_t movetoorigin;
    vec3_t movefromangles;
    vec3_t movetoangles;
    parttrailstate_t* trailslot;
    parttrailstate_t* emitslot;
    lightpointcache_t lightcache;
};

struct clientbeam_t {
    int32_t entity;
    model_t* model;  // null: the slot is free
    float expiry;
    vec3_t start;
    vec3_t end;
    parttrailstate_t* trailslot;
};

extern cliententity_t cl_temp_entities[MAX_TEMP_ENTITIES];
extern int cl_numtempentities;  // used this frame
extern clientbeam_t cl_beams[MAX_BEAMS];

// The entities the renderer draws this frame, rebuilt every frame; the storage grows and is never shrunk.
extern cliententity_t** cl_visedicts;
extern int cl_maxvisedicts;
extern int visiblecount;

// Grows the list's storage by `extra` slots (heap).
void CL_GrowVisibleEntities(int extra);
// Appends one entity; false when the list is full.
bool CL_AddVisibleEntity(cliententity_t* entity);

// Raised whenever a client entity's model is set, changed or cleared; it is the model table's own counter, so
// that the line trace sees map changes and entity changes alike.
extern int mod_changecount;
inline int& modelchangecount = mod_changecount;
