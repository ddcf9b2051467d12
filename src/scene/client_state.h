// What the client knows, as data: the connection record that survives map changes (`cls`) and the per-map record
// that every server info clears whole (`cl`). The client's code fills them from the server's messages; the
// renderer, the particle effects, the status bar and the host read them. Nothing here talks to the network.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/mathlib.h"
#include "core/message.h"
#include "core/move_command.h"
#include "core/protocol.h"
#include "scene/entities.h"
#include "vm/kcvm.h"

struct ksocket_t;
struct model_t;
struct sfx_t;

constexpr int MAX_CL_STATS = 256;
constexpr int MAX_PARTICLETYPES = 2048;
constexpr int MAX_DEMOS = 8;
constexpr int MAX_DEMONAME = 16;
constexpr int MOVE_HISTORY = 64;  // a power of two: slots are taken modulo it with a mask
constexpr int MAX_ACKFRAMES = 8;
constexpr int CL_MESSAGE_SIZE = 1024;

enum : int32_t {
    STAT_HEALTH = 0,
    STAT_WEAPONMODELI = 2,
    STAT_AMMO = 3,
    STAT_ARMOR = 4,
    STAT_WEAPONFRAME = 5,
    STAT_SHELLS = 6,
    STAT_NAILS = 7,
    STAT_ROCKETS = 8,
    STAT_CELLS = 9,
    STAT_ACTIVEWEAPON = 10,
    STAT_TOTALSECRETS = 11,
    STAT_TOTALMONSTERS = 12,
    STAT_FOUNDSECRETS = 13,
    STAT_KILLEDMONSTERS = 14,
    STAT_ITEMS = 15,
    STAT_VIEWHEIGHT = 16,
    STAT_VIEW2 = 20,
    STAT_VIEWZOOM = 21,
    STAT_IDEALPITCH = 25,
    STAT_PUNCHANGLE_X = 26,
    STAT_PUNCHANGLE_Y = 27,
    STAT_PUNCHANGLE_Z = 28,
    STAT_USER = 32,
};

enum connstate_t : int32_t {
    CONNSTATE_DEDICATED = 0,  // a dedicated server: the client is never used
    CONNSTATE_DISCONNECTED = 1,
    CONNSTATE_CONNECTED = 2,  // connected to a server, or playing a demo
};

struct clientconnection_t {
    connstate_t state;
    char spawnparms[2048];  // appended to "spawn" at signon stage 2
    int32_t nextdemo;       // entry of `demolist` to play next; -1: the demo loop is off
    char demolist[MAX_DEMOS][MAX_DEMONAME];
    int32_t recordingdemo;
    int32_t playingdemo;
    int32_t demopauseflag;
    int32_t timedemo;
    int32_t forcedcdtrack;  // -1: none
    FILE* demohandle;
    int32_t timedemolastframe;
    int32_t timedemostartframe;
    float timedemostarttime;
    int32_t signon;  // 0..4; 4 is fully in the game
    ksocket_t* connection;
    sizebuf_t message;  // reliable commands queued for the server, over `messagedata`
    char userinfo[8192];
    uint8_t messagedata[CL_MESSAGE_SIZE];
};

// One of the four screen tints: contents, damage, bonus, powerup.
struct colourshift_t {
    int32_t destcolor[3];  // red, green, blue 0-255
    float percent;         // strength on a 0-255 scale
};

enum : int { CSHIFT_CONTENTS = 0, CSHIFT_DAMAGE = 1, CSHIFT_BONUS = 2, CSHIFT_POWERUP = 3, NUM_CSHIFTS = 4 };

struct playerscore_t {
    char name[32];
    int32_t frags;
    int32_t colors;  // shirt colour x 16 + pants colour
};

// The server's effect number i maps to entry i; `index` is the scripted effect type, or -1.
struct effectprecacheentry_t {
    char* name;
    int32_t index;
};

struct clientmapstate_t {
    int32_t movecount;
    int32_t ackedmovecount;
    movecommand_t movehistory[MOVE_HISTORY];
    movecommand_t pendingmove;  // mouse and controller motion gathered between sends

    int32_t stats[MAX_CL_STATS];
    float statfloats[MAX_CL_STATS];
    char* statstrings[MAX_CL_STATS];  // malloc copies (CL_SetStatString), or null
    int32_t items;
    float itemtimes[32];
    float painfaceuntil;

    colourshift_t colourshifts[NUM_CSHIFTS];
    colourshift_t prevcolourshifts[NUM_CSHIFTS];

    vec3_t netviewangles[2];  // [0] newest
    vec3_t viewangles;
    vec3_t netvelocity[2];
    vec3_t velocity;
    vec3_t punchangle;

    float driftspeed;
    int32_t driftstopped;
    float drifttime;
    double driftstoptime;

    int32_t paused;
    int32_t onground;
    int32_t inwater;
    int32_t intermission;  // 0 play, 1 intermission, 2 finale, 3 cutscene
    int32_t intermissiontime;

    double messagetime[2];  // [0] newest
    double time;
    double oldtime;
    float lastmessagetime;

    model_t* modelprecache[MAX_MODELS];  // 0 stays empty, 1 is the world
    sfx_t* soundprecache[MAX_SOUNDS];    // 0 stays empty

    char mapname[128];
    char levelname[128];
    int32_t viewentity;
    int32_t maxclients;
    int32_t gametype;

    model_t* worldmodel;
    efrag_t* freeefrags;
    int32_t numefrags;

    cliententity_t weaponentity;
    cliententity_t* entities;  // `maxedicts` of them on the hunk
    int32_t maxedicts;
    int32_t numentities;  // slots 0..numentities-1 are in use

    cliententity_t** staticentities;  // malloc array, freed with the map records
    int32_t maxstatics;
    int32_t numstatics;

    int32_t cdtrack;
    int32_t looptrack;
    playerscore_t* scores;  // `maxclients` of them on the hunk

    int32_t protocol;
    uint32_t protocolflags;
    uint32_t extensions1;
    uint32_t extensions2;

    int32_t effectnamesready;
    effectprecacheentry_t effectprecache[MAX_PARTICLETYPES];
    effectprecacheentry_t cskceffectprecache[MAX_PARTICLETYPES];

    int32_t ackframes[MAX_ACKFRAMES];
    int32_t ackframecount;
    int32_t awaitingreset;
    int32_t sendprespawn;

    kcvm_t cskc;
    char serverinfo[8192];
};

// The punches the view smooths between: the newest and the previous, with the message times they came at.
struct punchhistory_t {
    vec3_t punch[2];  // [0] newest
    double time[2];
};

extern clientconnection_t cls;
extern clientmapstate_t cl;
extern punchhistory_t punchhistory;

// `cls.message` over its own storage, empty; the connection record otherwise as at start (disconnected, no demo
// loop, no forced CD track).
void CL_InitConnectionState();

// `max_edicts` as the entity count: truncated and kept within 256..32000.
int CL_EntityCountFor(float max_edicts);

// Empties the map records for a new server info: frees the string statistics and the static-entity array,
// zeroes `cl` whole, empties the outgoing reliable message, zeroes the dynamic lights, light styles, temp
// entities and beams, and allocates `CL_EntityCountFor(max_edicts)` entities on the hunk. Releasing the
// client-side program and the per-map memory before it is the caller's work.
void CL_ClearMapRecords(float max_edicts);

// Replaces string statistic `index` (0..255) with a heap copy of `text`.
void CL_SetStatString(int index, const char* text);

// A new punch angle: the newest becomes the previous.
void CL_PushPunch(const vec3_t& punch, double messagetime);
