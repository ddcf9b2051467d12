// What the server's code needs from the layers above it. host/ fills these in; each has a do-nothing default, so
// that the server runs alone in its tests and on a dedicated server.
#pragma once

#include <cstdint>

#include "core/mathlib.h"

struct model_t;

// A client entity as the collision world sees it, when the client-side program traces through what the server
// sent. `solid_size` is 0 for not solid, 31 for the model's own hulls, else the packed box: half-width in bits
// 0-7, depth below the origin in bits 8-15, top + 32768 in bits 16-31. A negative `skin` is a contents value.
struct networkentity_t {
    const model_t* model;
    uint32_t solid_size;
    vec3_t origin;
    vec3_t angles;  // degrees
    int32_t skin;
};

struct serverhooks_t {
    // How many client entity numbers are in use (entity 0, the world, included).
    int (*NetworkEntityCount)();
    // The collision data of a client entity; false when it has no model.
    bool (*NetworkEntity)(int number, networkentity_t* out);

    // Whether the local client is connected to a server, and its disconnect (which shuts a local server down).
    bool (*LocalClientConnected)();
    void (*DisconnectLocalClient)();
    // Releases the client's per-map state: its program, statistics, statics, the sky, the centre text.
    void (*ClearClientMapMemory)();

    // The local client's sign-on stage, 0 to 4 (4: in the game), for the tick's edict count.
    int (*LocalClientSignon)();
    // Whether the local keys go to the game; a single-player game stops while the menu or console has them.
    bool (*LocalKeysInGame)();
    // `pause` while the local client plays a demo back: toggles the demo's pause; false when no demo plays.
    bool (*ToggleDemoPause)();
    // `pext` typed at the console: what the local client negotiated, or "Not connected\n".
    void (*ReportLocalProtocols)();
};

extern serverhooks_t server_hooks;
