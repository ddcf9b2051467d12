// A VM instance: one loaded program with everything needed to run it, and the rule that exactly one instance is
// active at a time. The server and the client-side program each own one; code that runs script code switches
// its instance in, calls, and switches back to none. The record is plain data: all zero means unloaded.
#pragma once

#include <cstdint>
#include <span>

#include "vm/edict.h"
#include "vm/progs.h"

struct model_t;
struct cvar_t;

using builtin_t = void (*)();

constexpr int MAX_BUILTINS = 1024;
constexpr int MAX_STACK_DEPTH = 1024;
constexpr int LOCALSTACK_SIZE = 16384;
constexpr int MAX_AREA_NODES = 2048;
constexpr int MAX_EDICTS_LIMIT = 32000;  // owners clamp max_edicts to 256..32000

enum kcvmkind_t : int32_t {
    KCVM_SERVER = 0,
    KCVM_CLIENT = 1,
};

struct kcstackframe_t {
    int32_t statement;
    progsfunction_t* function;
};

// An area node of the collision world; the server builds and walks the tree.
struct worldsector_t {
    int32_t axis;  // -1 for a node without children
    float dist;
    worldsector_t* children[2];
    link_t trigger_edicts;
    link_t solid_edicts;
};

// Globals that extensions read by name; null when the program lacks them.
struct kcextglobals_t {
    kcvalue_t* time;
    kcvalue_t* frametime;
    kcvalue_t* input_timelength;
    kcvalue_t* input_movevalues;
    kcvalue_t* input_angles;
    kcvalue_t* input_buttons;
    kcvalue_t* input_impulse;
    kcvalue_t* input_weapon;
    kcvalue_t* input_cursor_screen;
    kcvalue_t* input_cursor_trace_start;
    kcvalue_t* input_cursor_trace_endpos;
    kcvalue_t* input_cursor_entitynumber;
    kcvalue_t* physics_mode;
    kcvalue_t* cltime;
    kcvalue_t* clframetime;
    kcvalue_t* maxclients;
    kcvalue_t* intermission;
    kcvalue_t* intermission_time;
    kcvalue_t* player_localnum;
    kcvalue_t* player_localentnum;
};

// Entry points by function number, 0 when absent.
struct kcentrypoints_t {
    int32_t GameCommand;
    int32_t EndFrame;
    int32_t SV_ParseClientCommand;
    int32_t SV_RunClientCommand;
    int32_t CSKC_Init;
    int32_t CSKC_Shutdown;
    int32_t CSKC_DrawHud;
    int32_t CSKC_DrawScores;
    int32_t CSKC_InputEvent;
    int32_t CSKC_ConsoleCommand;
    int32_t CSKC_Parse_Event;
    int32_t CSKC_Parse_Damage;
    int32_t CSKC_Parse_CenterPrint;
    int32_t CSKC_Parse_Print;
};

// Field slots of the optional fields the engine knows, -1 when the program lacks them.
struct kcenginefields_t {
    int32_t alpha;
    int32_t scale;
    int32_t colormod;
    int32_t tag_entity;
    int32_t tag_index;
    int32_t modelflags;
    int32_t origin;
    int32_t angles;
    int32_t frame;
    int32_t skin;
    int32_t customphysics;
    int32_t gravity;
    int32_t items2;
    int32_t movement;
    int32_t viewmodelforclient;
    int32_t exteriormodeltoclient;
    int32_t traileffectnum;
    int32_t emiteffectnum;
    int32_t button3;
    int32_t button4;
    int32_t button5;
    int32_t button6;
    int32_t button7;
    int32_t button8;
    int32_t viewzoom;
    int32_t SendEntity;
    int32_t SendFlags;
};

// Name lookups and the engine-string index, kept off the plain record.
struct kcvmtables_t;

// Multiplies by a reciprocal so that run-time entity and pointer checks need no division.
struct edictdivider_t {
    uint64_t magic;
    int32_t shift;
};

struct kcvm_t {
    uint8_t* progs;  // the file block, header first; null when unloaded
    int32_t progs_size;
    progsheader_t header;  // converted
    progsfunction_t* functions;
    progsstatement_t* statements;
    kcvalue_t* globals;  // numglobals words and two more, so that RETURN of the last global reads inside
    progsdef_t* fielddefs;
    progsdef_t* globaldefs;
    int32_t numfunctions;
    int32_t numstatements;
    int32_t numglobals;
    int32_t numfielddefs;
    int32_t numglobaldefs;
    int32_t entityfields;
    int32_t edict_size;
    edictdivider_t divider;

    kcvmkind_t kind;
    builtin_t builtins[MAX_BUILTINS];
    int32_t numbuiltins;
    int32_t argc;
    int32_t trace;
    progsfunction_t* xfunction;
    int32_t xstatement;
    uint16_t file_crc;

    kcextglobals_t extglobals;
    kcentrypoints_t entry;
    kcenginefields_t fields;

    const char* strings;
    int32_t stringssize;

    const char** knownstrings;  // engine-string slots, on the C heap
    int32_t maxknownstrings;
    int32_t knownstrings_allocated;
    int32_t numknownstrings;
    int32_t freeknownstrings;    // the first slot to try for reuse
    uint8_t* knownstringsowned;  // bit set of slots whose text is a zone copy this instance frees
    int32_t maxknownstringsowned;

    kcstackframe_t stack[MAX_STACK_DEPTH];
    int32_t depth;
    int32_t localstack[LOCALSTACK_SIZE];
    int32_t localstack_used;

    double time;

    int32_t num_edicts;
    int32_t reserved_edicts;
    int32_t max_edicts;
    uint8_t* edicts;  // max_edicts * edict_size bytes, zeroed, from the general heap

    model_t* worldmodel;
    model_t* (*GetModel)(int number);
    // Finds or adds a particle effect by name while the server spawns a level; null elsewhere.
    int (*EffectIndex)(const char* name);

    worldsector_t areanodes[MAX_AREA_NODES];
    int32_t numareanodes;

    kcvmtables_t* tables;
};

extern kcvm_t* pr_current_vm;
extern kcvalue_t* pr_globals;

// Set by the server while a level runs: scripts may then not take field addresses of the world.
extern bool pr_world_readonly;

extern cvar_t pr_checkextension;

// What the builtin layer does around loading; host fills these in, and the defaults do nothing.
struct vmhooks_t {
    // Binds extensions after load on the active instance (fills slots, entry points, extension globals).
    void (*BindExtensions)(kcvm_t* vm);
    // Frees what the builtins keep for an instance (string buffers, token copies) before it is released.
    void (*FreeExtensionState)(kcvm_t* vm);
    // The standard builtin tables that owners load the server and the client-side programs with.
    std::span<const builtin_t> server_builtins;
    std::span<const builtin_t> client_builtins;
};
extern vmhooks_t vm_hooks;

// Registers the VM's start-up variables.
void PR_Init();

// Sys_Error when an instance is already active and another is asked for; null is always allowed.
void PR_SwitchKCVM(kcvm_t* vm);

// Makes an instance active for a scope and none afterwards.
struct ActiveKCVM {
    explicit ActiveKCVM(kcvm_t* vm) { PR_SwitchKCVM(vm); }
    ~ActiveKCVM() { PR_SwitchKCVM(nullptr); }
    ActiveKCVM(const ActiveKCVM&) = delete;
    ActiveKCVM& operator=(const ActiveKCVM&) = delete;
};

// Loads a program into the active instance, releasing what it held. 1 when loaded, 0 when the file is missing
// or refused by version or CRC (host errors in fatal mode); a damaged file is a host error in either mode.
int PR_LoadProgs(const char* filename, bool fatal, kcvmkind_t kind, std::span<const builtin_t> builtins);
void PR_ReleaseProgs(kcvm_t* vm);

// Allocates the instance's edict block, zeroed, and clears the edict counts; the owner sets the rest.
void PR_AllocEdicts(kcvm_t* vm, int max_edicts);
