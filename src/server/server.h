// The server's two records: `sv`, the level that is running (cleared whole before every map and filled by the
// spawn), and `svs`, what lives for the whole run: the client slots and what is carried from level to level.
// Also the slot set-up at start-up, the model-index lookups and the baselines taken after a spawn.
#pragma once

#include <array>
#include <cstdint>

#include "core/entity_state.h"
#include "core/message.h"
#include "core/move_command.h"
#include "core/protocol.h"
#include "vm/kcvm.h"

struct ksocket_t;
struct model_t;

constexpr int MAX_PARTICLE_EFFECTS = 2048;
constexpr int MIN_CLIENT_RECORDS = 4;
constexpr int MAX_SPAWN_PARMS = 64;
constexpr int MAX_STATS = 256;

constexpr int SHARED_BUFFER_SIZE = 32000;
constexpr int SIGNON_BUFFER_SIZE = 63998;
constexpr int SIGNON_STANDARD_LIMIT = 7998;
constexpr int CLIENT_RELIABLE_SIZE = 64000;
constexpr int CLIENT_UNRELIABLE_SIZE = 32000;

enum serverphase_t : int32_t {
    SERVER_LOADING = 0,
    SERVER_ACTIVE = 1,
};

struct ambientsound_t {
    vec3_t origin;
    int32_t soundindex;
    float volume;
    float attenuation;
};

// A statistic the program registered: its value is the global when one is named, else the client's field.
struct customstat_t {
    int32_t index;   // 0-255
    int32_t kind;    // EV_STRING 1, EV_FLOAT 2, EV_VECTOR 3, EV_ENTITY 4, EV_INTEGER 8
    int32_t field;   // field slot, -1 for none
    int32_t global;  // global slot, -1 for none
};
constexpr int MAX_CUSTOM_STATS = 256;

struct serverstate_t {
    int32_t active;
    int32_t paused;
    int32_t from_saved_game;
    int32_t checkclient_last;
    double checkclient_time;
    kcvm_t kcvm;
    char name[64];
    char modelname[64];
    const char* model_precache[MAX_MODELS];
    model_t* models[MAX_MODELS];
    const char* sound_precache[MAX_SOUNDS];
    const char* lightstyles[MAX_LIGHTSTYLES];
    serverphase_t server_phase;
    sizebuf_t shared_datagram;
    uint8_t shared_datagram_data[SHARED_BUFFER_SIZE];
    sizebuf_t shared_reliable;
    uint8_t shared_reliable_data[SHARED_BUFFER_SIZE];
    sizebuf_t signon_buffer;
    uint8_t signon_buffer_data[SIGNON_BUFFER_SIZE];
    uint32_t protocol;
    uint32_t protocolflags;
    sizebuf_t multicast_buffer;
    uint8_t multicast_buffer_data[SHARED_BUFFER_SIZE];
    const char* particle_precache[MAX_PARTICLE_EFFECTS];
    entitystate_t* statics;  // general heap
    int32_t num_statics;
    int32_t max_statics;
    ambientsound_t* ambient_sounds;  // general heap
    int32_t num_ambient_sounds;
    int32_t max_ambient_sounds;
    customstat_t custom_stats[MAX_CUSTOM_STATS];
    int32_t num_custom_stats;
    uint32_t pr_effectsmask;
    int32_t pause_pending;  // the pause state changed since the last tick
};

struct visibleentity_t {
    int32_t number;
    entitystate_t state;
};
struct entityframe_t;  // a sent delta frame, owned by the delta writer

struct svclient_t {
    int32_t active;
    int32_t spawned;
    int32_t drop_pending;
    int32_t signon_stage;
    int32_t signon_index;
    // The last sign-on stage number written for the client on this level: 0 none yet (the extension question), 1
    // the server information, 2 the sign-on data, 3 the spawn message. A command that answers an earlier stage
    // was sent for the level before and is refused.
    int32_t signon_sent;
    int32_t sound_resume;
    int32_t models_sent;
    double last_reliable_time;
    ksocket_t* connection;  // none for a bot
    movecommand_t cmd;
    sizebuf_t reliable;
    uint8_t reliable_data[CLIENT_RELIABLE_SIZE];
    edict_t* edict;
    char name[32];
    int32_t colors;
    float ping_times[16];
    int32_t num_pings;
    float spawn_parms[MAX_SPAWN_PARMS];
    int32_t frags_sent;
    sizebuf_t unreliable;
    uint8_t unreliable_data[CLIENT_UNRELIABLE_SIZE];
    uint32_t limit_entities;
    uint32_t limit_unreliable;
    uint32_t limit_reliable;
    uint32_t limit_models;
    uint32_t limit_sounds;
    int32_t ext_known;
    uint32_t ext2_flags;
    std::array<uint32_t, MAX_STATS / 32> stats_pending;
    std::array<uint32_t, MAX_STATS / 32> strstats_pending;
    int32_t stats_sent_i[MAX_STATS];
    float stats_sent_f[MAX_STATS];
    char* stats_sent_s[MAX_STATS];  // general heap
    visibleentity_t* prev_visible;  // general heap
    int32_t num_prev_visible;
    int32_t max_prev_visible;
    uint32_t* pending_bits;  // general heap
    int32_t num_pending_bits;
    uint32_t pending_resume;
    entityframe_t* frame_ring;  // general heap
    int32_t frame_ring_size;
    int32_t last_acked;
    uint32_t last_move_seq;
    double spawn_time;
    int32_t announced;
    // A new name or colour waits for the tick, which tells every client the last one only.
    int32_t name_pending;
    int32_t colors_pending;
};

struct serverpersistent_t {
    int32_t maxclients;
    int32_t maxclientslimit;
    svclient_t* clients;  // maxclientslimit records on the hunk
    int32_t serverflags;
    int32_t changelevel_issued;
};

extern serverstate_t sv;
extern serverpersistent_t svs;
extern svclient_t* current_client;
extern edict_t* current_player;
// The skill the running level was spawned with, 0..3.
extern int current_skill;

// "*0" to "*2047": the names of inline models, filled by SV_Init.
extern char localmodels[MAX_MODELS][8];

// The slot count from -dedicated and -listen, the slot array, and `deathmatch` to match.
void Host_SetupMaxClients();

// The index of a precached model; 0 for an absent or empty name; fatal for one never precached.
int SV_ModelIndex(const char* name);
// Entry `index` of the level's models, none outside 0..2047.
model_t* SV_GetModel(int index);

// Every entity's baseline, from its fields as they stand after the spawn.
void SV_CreateBaselines();
