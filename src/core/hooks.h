// What core needs from the layers above it. host/ fills these in at start-up; each has a do-nothing default so
// that core runs alone in its tests.
#pragma once

struct cacheuser_t;
struct cvar_t;

struct corehooks_t {
    // Draws a frame now, so that long start-up work and prints are seen.
    void (*UpdateScreen)();
    // Sends the current command line to the server (`cmd`, and unknown commands while connected); without a
    // connection it prints "Can't \"%s\", not connected\n" with the first argument instead.
    void (*ForwardToServer)();
    // The cache evicted or freed a block; `freetextures` asks for the owner's textures to go too.
    void (*CacheEvicted)(cacheuser_t* owner, bool freetextures);
    // A cvar marked CVAR_AUTOCVAR changed: copy it into the script globals.
    void (*AutocvarChanged)(cvar_t* var);
    // A print began with byte 1.
    void (*TalkSound)();
    // Whether the client is fully signed on; until then every print draws a frame, so loading is seen.
    bool (*SignedOn)();
    // The name of the client whose string command is running, for the refusal of a command it may not run.
    const char* (*ClientName)();
};

extern corehooks_t core_hooks;
