// The host's shared state: process parameters, timing and flags that many layers read.
#pragma once

struct hostparms_t {
    const char* basedir;
    const char* userdir;
    int argc;
    char** argv;
    void* membase;
    int memsize;
    int numcpus;
    int errstate;  // entries into Sys_Error; config.cfg is written only while it is 0
};

extern hostparms_t* host_parms;
extern bool host_dedicated;
extern bool host_initialized;
// gfx/colormap.lmp on the hunk; loaded by a client only.
extern unsigned char* host_colormap;

extern double realtime;
extern double oldrealtime;
extern double host_frametime;  // the frame's length, or the tick's while a network tick runs
extern int host_framecount;
extern float netinterval;  // one network tick; 0 when ticks follow rendering

// Set to 1 by `noclip` and `setpos` when they turn noclip on and to 0 when `noclip` turns it off; the client's
// input and view code read it, and its server-info parser resets it.
extern int noclip_angle_flag;

// The developer statistics that `devstats` shows, one value each for the current frame. The server tick stores
// the edict count and the entity-update senders the message size; the client keeps the rest.
struct devstats_t {
    int edicts;
    int packetsize;
    int visedicts;
    int efrags;
    int dlights;
    int beams;
    int tempents;
};
extern devstats_t dev_stats;
// The largest values since the last server information.
extern devstats_t dev_peakstats;
