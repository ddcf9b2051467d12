// The compiled-program format: the file header, statements, definitions and function records, the value types,
// the opcodes, and the fixed system globals and entity fields that the header's CRC stands for. The engine reads
// and writes the system globals and fields by slot, never by name.
#pragma once

#include <cstdint>

constexpr int32_t PROG_VERSION = 6;
constexpr int32_t PROGHEADER_CRC = 5927;
constexpr int PROGHEADER_SIZE = 60;  // 15 int32 words

struct progsheader_t {
    int32_t version;
    int32_t crc;
    int32_t ofs_statements;
    int32_t numstatements;
    int32_t ofs_globaldefs;
    int32_t numglobaldefs;
    int32_t ofs_fielddefs;
    int32_t numfielddefs;
    int32_t ofs_functions;
    int32_t numfunctions;
    int32_t ofs_strings;
    int32_t stringssize;
    int32_t ofs_globals;
    int32_t numglobals;
    int32_t entityfields;
};

struct progsstatement_t {
    uint16_t op;
    uint16_t a;
    uint16_t b;
    uint16_t c;
};

// Bits 0-14 of `type` are the value type; bit 15 marks a global that saved games keep.
constexpr uint16_t DEF_SAVEGLOBAL = 1u << 15;

struct progsdef_t {
    uint16_t type;
    uint16_t ofs;
    int32_t s_name;
};

constexpr int MAX_PARMS = 8;

struct progsfunction_t {
    int32_t first_statement;  // > 0 a statement, < 0 a builtin number negated, 0 a builtin declared without one
    int32_t parm_start;
    int32_t locals;
    int32_t profile;  // statements run while this was the running function
    int32_t s_name;
    int32_t s_file;
    int32_t numparms;
    uint8_t parm_size[MAX_PARMS];
};

enum etype_t : uint16_t {
    EV_VOID = 0,
    EV_STRING = 1,
    EV_FLOAT = 2,
    EV_VECTOR = 3,
    EV_ENTITY = 4,
    EV_FIELD = 5,
    EV_FUNCTION = 6,
    EV_POINTER = 7,
    EV_INTEGER = 8,
};

constexpr int TypeWidth(int type) {
    return (type & ~DEF_SAVEGLOBAL) == EV_VECTOR ? 3 : 1;
}

// One 32-bit VM word: a float, an integer, a string index, an entity value, a field slot or a function number.
union kcvalue_t {
    float f;
    int32_t i;
    uint32_t u;
};
static_assert(sizeof(kcvalue_t) == 4);

enum opcode_t : uint16_t {
    OP_DONE,
    OP_MUL_F,
    OP_MUL_V,
    OP_MUL_FV,
    OP_MUL_VF,
    OP_DIV_F,
    OP_ADD_F,
    OP_ADD_V,
    OP_SUB_F,
    OP_SUB_V,
    OP_EQ_F,
    OP_EQ_V,
    OP_EQ_S,
    OP_EQ_E,
    OP_EQ_FNC,
    OP_NE_F,
    OP_NE_V,
    OP_NE_S,
    OP_NE_E,
    OP_NE_FNC,
    OP_LE,
    OP_GE,
    OP_LT,
    OP_GT,
    OP_INDIRECT_F,
    OP_INDIRECT_V,
    OP_INDIRECT_S,
    OP_INDIRECT_ENT,
    OP_INDIRECT_FLD,
    OP_INDIRECT_FNC,
    OP_ADDRESS,
    OP_STORE_F,
    OP_STORE_V,
    OP_STORE_S,
    OP_STORE_ENT,
    OP_STORE_FLD,
    OP_STORE_FNC,
    OP_STOREP_F,
    OP_STOREP_V,
    OP_STOREP_S,
    OP_STOREP_ENT,
    OP_STOREP_FLD,
    OP_STOREP_FNC,
    OP_RETURN,
    OP_NOT_F,
    OP_NOT_V,
    OP_NOT_S,
    OP_NOT_ENT,
    OP_NOT_FNC,
    OP_IF,
    OP_IFNOT,
    OP_CALL0,
    OP_CALL1,
    OP_CALL2,
    OP_CALL3,
    OP_CALL4,
    OP_CALL5,
    OP_CALL6,
    OP_CALL7,
    OP_CALL8,
    OP_STATE,
    OP_GOTO,
    OP_AND,
    OP_OR,
    OP_BITAND,
    OP_BITOR,
    OP_COUNT  // 66
};

// The names the statement printer shows.
extern const char* const pr_opnames[OP_COUNT];

// Global slots.
enum : int {
    GLOBAL_NULL = 0,
    GLOBAL_RETURN = 1,
    GLOBAL_PARM0 = 4,  // parameter i at GLOBAL_PARM0 + 3 * i
    GLOBAL_SELF = 28,
    GLOBAL_OTHER = 29,
    GLOBAL_WORLD = 30,
    GLOBAL_TIME = 31,
    GLOBAL_FRAMETIME = 32,
    GLOBAL_FORCE_RETOUCH = 33,
    GLOBAL_MAPNAME = 34,
    GLOBAL_DEATHMATCH = 35,
    GLOBAL_COOP = 36,
    GLOBAL_TEAMPLAY = 37,
    GLOBAL_SERVERFLAGS = 38,
    GLOBAL_TOTAL_SECRETS = 39,
    GLOBAL_TOTAL_MONSTERS = 40,
    GLOBAL_FOUND_SECRETS = 41,
    GLOBAL_KILLED_MONSTERS = 42,
    GLOBAL_PARM1 = 43,  // parm1 ... parm16
    GLOBAL_V_FORWARD = 59,
    GLOBAL_V_UP = 62,
    GLOBAL_V_RIGHT = 65,
    GLOBAL_TRACE_ALLSOLID = 68,
    GLOBAL_TRACE_STARTSOLID = 69,
    GLOBAL_TRACE_FRACTION = 70,
    GLOBAL_TRACE_ENDPOS = 71,
    GLOBAL_TRACE_PLANE_NORMAL = 74,
    GLOBAL_TRACE_PLANE_DIST = 77,
    GLOBAL_TRACE_ENT = 78,
    GLOBAL_TRACE_INOPEN = 79,
    GLOBAL_TRACE_INWATER = 80,
    GLOBAL_MSG_ENTITY = 81,
    GLOBAL_MAIN = 82,
    GLOBAL_STARTFRAME = 83,
    GLOBAL_PLAYERPRETHINK = 84,
    GLOBAL_PLAYERPOSTTHINK = 85,
    GLOBAL_CLIENTKILL = 86,
    GLOBAL_CLIENTCONNECT = 87,
    GLOBAL_PUTCLIENTINSERVER = 88,
    GLOBAL_CLIENTDISCONNECT = 89,
    GLOBAL_SETNEWPARMS = 90,
    GLOBAL_SETCHANGEPARMS = 91,
    NUM_SYSTEM_GLOBALS = 92,
};

// System entity field slots.
enum : int {
    FIELD_MODELINDEX = 0,
    FIELD_ABSMIN = 1,
    FIELD_ABSMAX = 4,
    FIELD_LTIME = 7,
    FIELD_MOVETYPE = 8,
    FIELD_SOLID = 9,
    FIELD_ORIGIN = 10,
    FIELD_OLDORIGIN = 13,
    FIELD_VELOCITY = 16,
    FIELD_ANGLES = 19,
    FIELD_AVELOCITY = 22,
    FIELD_PUNCHANGLE = 25,
    FIELD_CLASSNAME = 28,
    FIELD_MODEL = 29,
    FIELD_FRAME = 30,
    FIELD_SKIN = 31,
    FIELD_EFFECTS = 32,
    FIELD_MINS = 33,
    FIELD_MAXS = 36,
    FIELD_SIZE = 39,
    FIELD_TOUCH = 42,
    FIELD_USE = 43,
    FIELD_THINK = 44,
    FIELD_BLOCKED = 45,
    FIELD_NEXTTHINK = 46,
    FIELD_GROUNDENTITY = 47,
    FIELD_HEALTH = 48,
    FIELD_FRAGS = 49,
    FIELD_WEAPON = 50,
    FIELD_WEAPONMODEL = 51,
    FIELD_WEAPONFRAME = 52,
    FIELD_CURRENTAMMO = 53,
    FIELD_AMMO_SHELLS = 54,
    FIELD_AMMO_NAILS = 55,
    FIELD_AMMO_ROCKETS = 56,
    FIELD_AMMO_CELLS = 57,
    FIELD_ITEMS = 58,
    FIELD_TAKEDAMAGE = 59,
    FIELD_CHAIN = 60,
    FIELD_DEADFLAG = 61,
    FIELD_VIEW_OFS = 62,
    FIELD_BUTTON0 = 65,
    FIELD_BUTTON1 = 66,
    FIELD_BUTTON2 = 67,
    FIELD_IMPULSE = 68,
    FIELD_FIXANGLE = 69,
    FIELD_V_ANGLE = 70,
    FIELD_IDEALPITCH = 73,
    FIELD_NETNAME = 74,
    FIELD_ENEMY = 75,
    FIELD_FLAGS = 76,
    FIELD_COLORMAP = 77,
    FIELD_TEAM = 78,
    FIELD_MAX_HEALTH = 79,
    FIELD_TELEPORT_TIME = 80,
    FIELD_ARMORTYPE = 81,
    FIELD_ARMORVALUE = 82,
    FIELD_WATERLEVEL = 83,
    FIELD_WATERTYPE = 84,
    FIELD_IDEAL_YAW = 85,
    FIELD_YAW_SPEED = 86,
    FIELD_AIMENT = 87,
    FIELD_GOALENTITY = 88,
    FIELD_SPAWNFLAGS = 89,
    FIELD_TARGET = 90,
    FIELD_TARGETNAME = 91,
    FIELD_DMG_TAKE = 92,
    FIELD_DMG_SAVE = 93,
    FIELD_DMG_INFLICTOR = 94,
    FIELD_OWNER = 95,
    FIELD_MOVEDIR = 96,
    FIELD_MESSAGE = 99,
    FIELD_SOUNDS = 100,
    FIELD_NOISE = 101,
    FIELD_NOISE1 = 102,
    FIELD_NOISE2 = 103,
    FIELD_NOISE3 = 104,
    NUM_SYSTEM_FIELDS = 105,
};
