// The fixed declarations of the definitions file: the system globals and fields in slot order, the extension
// globals and fields, the entry points and the constants. The builtins come from the builtin tables instead.
#pragma once

#include <span>
#include <string_view>

#include "vm/progs.h"

namespace platform_defs {

// One declaration line of the fixed system globals or fields: the names share the type and follow one another
// from `slot`.
struct sysdef_t {
    // The type as written in the program's source. FollowsLayout compares this text exactly to
    // tell a three-slot vector from a one-slot value, so the spelling matters: only "vector" and
    // ".vector" count as three slots.
    const char* type;
    // Names parted by commas, with or without spaces. The number of names is taken from the commas
    // alone, so a trailing comma would count as one more name and shift every slot after it.
    const char* names;
    // The slot of the first name only. The others follow from it in steps of one slot, or of three
    // for vectors.
    int slot;
};

// The rows stand in slot order, since FollowsLayout walks them once from GLOBAL_SELF. A new global
// has to be put in at its own slot, not appended at the end. The parm row takes sixteen slots from
// GLOBAL_PARM1, and the last row takes ten, one for each function.
inline constexpr sysdef_t system_globals[] = {
    {"entity", "self,other,world", GLOBAL_SELF},
    {"float", "time", GLOBAL_TIME},
    {"float", "frametime", GLOBAL_FRAMETIME},
    {"float", "force_retouch", GLOBAL_FORCE_RETOUCH},
    {"string", "mapname", GLOBAL_MAPNAME},
    {"float", "deathmatch", GLOBAL_DEATHMATCH},
    {"float", "coop", GLOBAL_COOP},
    {"float", "teamplay", GLOBAL_TEAMPLAY},
    {"float", "serverflags", GLOBAL_SERVERFLAGS},
    {"float", "total_secrets", GLOBAL_TOTAL_SECRETS},
    {"float", "total_monsters", GLOBAL_TOTAL_MONSTERS},
    {"float", "found_secrets", GLOBAL_FOUND_SECRETS},
    {"float", "killed_monsters", GLOBAL_KILLED_MONSTERS},
    {"float",
     "parm1, parm2, parm3, parm4, parm5, parm6, parm7, parm8, parm9, parm10, parm11, parm12, parm13, parm14, parm15, "
     "parm16",
     GLOBAL_PARM1},
    {"vector", "v_forward", GLOBAL_V_FORWARD},
    {"vector", "v_up", GLOBAL_V_UP},
    {"vector", "v_right", GLOBAL_V_RIGHT},
    {"float", "trace_allsolid", GLOBAL_TRACE_ALLSOLID},
    {"float", "trace_startsolid", GLOBAL_TRACE_STARTSOLID},
    {"float", "trace_fraction", GLOBAL_TRACE_FRACTION},
    {"vector", "trace_endpos", GLOBAL_TRACE_ENDPOS},
    {"vector", "trace_plane_normal", GLOBAL_TRACE_PLANE_NORMAL},
    {"float", "trace_plane_dist", GLOBAL_TRACE_PLANE_DIST},
    {"entity", "trace_ent", GLOBAL_TRACE_ENT},
    {"float", "trace_inopen", GLOBAL_TRACE_INOPEN},
    {"float", "trace_inwater", GLOBAL_TRACE_INWATER},
    {"entity", "msg_entity", GLOBAL_MSG_ENTITY},
    {"void()",
     "main, StartFrame, PlayerPreThink, PlayerPostThink, ClientKill, ClientConnect, PutClientInServer, "
     "ClientDisconnect, SetNewParms, SetChangeParms",
     GLOBAL_MAIN},
};

// Field slots count from 0, and each type carries the leading dot of a field declaration. The
// vectors show how the slots run: modelindex is at 0, absmin at 1 to 3, absmax at 4 to 6, and
// ltime at 7. The last row covers four strings from FIELD_NOISE on.
inline constexpr sysdef_t system_fields[] = {
    {".float", "modelindex", FIELD_MODELINDEX},
    {".vector", "absmin", FIELD_ABSMIN},
    {".vector", "absmax", FIELD_ABSMAX},
    {".float", "ltime", FIELD_LTIME},
    {".float", "movetype", FIELD_MOVETYPE},
    {".float", "solid", FIELD_SOLID},
    {".vector", "origin", FIELD_ORIGIN},
    {".vector", "oldorigin", FIELD_OLDORIGIN},
    {".vector", "velocity", FIELD_VELOCITY},
    {".vector", "angles", FIELD_ANGLES},
    {".vector", "avelocity", FIELD_AVELOCITY},
    {".vector", "punchangle", FIELD_PUNCHANGLE},
    {".string", "classname", FIELD_CLASSNAME},
    {".string", "model", FIELD_MODEL},
    {".float", "frame", FIELD_FRAME},
    {".float", "skin", FIELD_SKIN},
    {".float", "effects", FIELD_EFFECTS},
    {".vector", "mins", FIELD_MINS},
    {".vector", "maxs", FIELD_MAXS},
    {".vector", "size", FIELD_SIZE},
    {".void()", "touch", FIELD_TOUCH},
    {".void()", "use", FIELD_USE},
    {".void()", "think", FIELD_THINK},
    {".void()", "blocked", FIELD_BLOCKED},
    {".float", "nextthink", FIELD_NEXTTHINK},
    {".entity", "groundentity", FIELD_GROUNDENTITY},
    {".float", "health", FIELD_HEALTH},
    {".float", "frags", FIELD_FRAGS},
    {".float", "weapon", FIELD_WEAPON},
    {".string", "weaponmodel", FIELD_WEAPONMODEL},
    {".float", "weaponframe", FIELD_WEAPONFRAME},
    {".float", "currentammo", FIELD_CURRENTAMMO},
    {".float", "ammo_shells", FIELD_AMMO_SHELLS},
    {".float", "ammo_nails", FIELD_AMMO_NAILS},
    {".float", "ammo_rockets", FIELD_AMMO_ROCKETS},
    {".float", "ammo_cells", FIELD_AMMO_CELLS},
    {".float", "items", FIELD_ITEMS},
    {".float", "takedamage", FIELD_TAKEDAMAGE},
    {".entity", "chain", FIELD_CHAIN},
    {".float", "deadflag", FIELD_DEADFLAG},
    {".vector", "view_ofs", FIELD_VIEW_OFS},
    {".float", "button0", FIELD_BUTTON0},
    {".float", "button1", FIELD_BUTTON1},
    {".float", "button2", FIELD_BUTTON2},
    {".float", "impulse", FIELD_IMPULSE},
    {".float", "fixangle", FIELD_FIXANGLE},
    {".vector", "v_angle", FIELD_V_ANGLE},
    {".float", "idealpitch", FIELD_IDEALPITCH},
    {".string", "netname", FIELD_NETNAME},
    {".entity", "enemy", FIELD_ENEMY},
    {".float", "flags", FIELD_FLAGS},
    {".float", "colormap", FIELD_COLORMAP},
    {".float", "team", FIELD_TEAM},
    {".float", "max_health", FIELD_MAX_HEALTH},
    {".float", "teleport_time", FIELD_TELEPORT_TIME},
    {".float", "armortype", FIELD_ARMORTYPE},
    {".float", "armorvalue", FIELD_ARMORVALUE},
    {".float", "waterlevel", FIELD_WATERLEVEL},
    {".float", "watertype", FIELD_WATERTYPE},
    {".float", "ideal_yaw", FIELD_IDEAL_YAW},
    {".float", "yaw_speed", FIELD_YAW_SPEED},
    {".entity", "aiment", FIELD_AIMENT},
    {".entity", "goalentity", FIELD_GOALENTITY},
    {".float", "spawnflags", FIELD_SPAWNFLAGS},
    {".string", "target", FIELD_TARGET},
    {".string", "targetname", FIELD_TARGETNAME},
    {".float", "dmg_take", FIELD_DMG_TAKE},
    {".float", "dmg_save", FIELD_DMG_SAVE},
    {".entity", "dmg_inflictor", FIELD_DMG_INFLICTOR},
    {".entity", "owner", FIELD_OWNER},
    {".vector", "movedir", FIELD_MOVEDIR},
    {".string", "message", FIELD_MESSAGE},
    {".float", "sounds", FIELD_SOUNDS},
    {".string", "noise, noise1, noise2, noise3", FIELD_NOISE},
};

// Each line must start where the one before it ends and the last must end at the fixed layout's end, so a line
// missing from the lists above cannot go unnoticed.
constexpr bool FollowsLayout(std::span<const sysdef_t> rows, int first, int end) {
    // The slot at which the next row has to start, which is the sum of the widths of the rows so
    // far.
    int slot = first;
    for (const sysdef_t& row : rows) {
        // A row left out, put in twice or swapped with its neighbour shows here, at the first row
        // whose stated slot differs from the running sum.
        if (row.slot != slot) return false;
        // A row with n names has n - 1 commas, so the count starts at one: "self,other,world" has
        // two commas and gives three names.
        int names = 1;
        for (const char* c = row.names; *c; ++c) names += *c == ',';
        // The view makes the comparisons below compare the text. Comparing the bare pointers would
        // compare addresses, which says nothing about the spelling.
        const std::string_view type = row.type;
        // The parm row has fifteen commas, so it advances 16 * 1 slots; v_forward is one vector
        // and advances 1 * 3.
        slot += names * (type == "vector" || type == ".vector" ? 3 : 1);
    }
    // The loop compares starts only, so a row missing at the very end, or a last row with too few
    // names, is caught by this comparison with the end of the layout.
    return slot == end;
}
// The globals start at GLOBAL_SELF instead of 0, because this list declares nothing below that
// slot. A mismatch stops the build, so no wrong layout gets as far as a written file.
static_assert(FollowsLayout(system_globals, GLOBAL_SELF, NUM_SYSTEM_GLOBALS));
// The fields have no such gap in front, so their first row has to be at slot 0.
static_assert(FollowsLayout(system_fields, 0, NUM_SYSTEM_FIELDS));

// One named number for programs. The value is an int, so a constant with a fraction cannot be
// stated in these tables.
struct constant_t {
    const char* name;
    int value;
    const char* comment;  // null for none
};

inline constexpr constant_t truth_constants[] = {{"FALSE", 0, nullptr}, {"TRUE", 1, nullptr}};

// Each row states its number, so rows can be added without moving others. The numbers have gaps:
// 1, 17 to 19 and 22 to 24 are not declared here. STAT_ITEMS packs two fields into one number:
// with items2 equal to 1, the shift by 23 adds 8388608 to the value of items.
inline constexpr constant_t stat_constants[] = {
    {"STAT_HEALTH", 0, "Player's health."},
    {"STAT_WEAPONMODELI", 2,
     "This is the modelindex of the current viewmodel (renamed from the original name 'STAT_WEAPON' due to "
     "confusions)."},
    {"STAT_AMMO", 3, "player.currentammo"},
    {"STAT_ARMOR", 4, nullptr},
    {"STAT_WEAPONFRAME", 5, nullptr},
    {"STAT_SHELLS", 6, nullptr},
    {"STAT_NAILS", 7, nullptr},
    {"STAT_ROCKETS", 8, nullptr},
    {"STAT_CELLS", 9, nullptr},
    {"STAT_ACTIVEWEAPON", 10, "player.weapon"},
    {"STAT_TOTALSECRETS", 11, nullptr},
    {"STAT_TOTALMONSTERS", 12, nullptr},
    {"STAT_FOUNDSECRETS", 13, nullptr},
    {"STAT_KILLEDMONSTERS", 14, nullptr},
    {"STAT_ITEMS", 15,
     "self.items | (self.items2<<23). In order to decode this stat properly, you need to use "
     "getstatbits(STAT_ITEMS,0,23) to read self.items, and getstatbits(STAT_ITEMS,23,11) to read self.items2 or "
     "getstatbits(STAT_ITEMS,28,4) to read the visible part of serverflags, whichever is applicable."},
    {"STAT_VIEWHEIGHT", 16, "player.view_ofs_z"},
    {"STAT_VIEW2", 20, "This stat contains the number of the entity in the server's .view2 field."},
    {"STAT_VIEWZOOM", 21, "Scales fov and sensitivity. Part of RX_VIEWZOOM."},
    {"STAT_IDEALPITCH", 25, nullptr},
    {"STAT_PUNCHANGLE_X", 26, nullptr},
    {"STAT_PUNCHANGLE_Y", 27, nullptr},
    {"STAT_PUNCHANGLE_Z", 28, nullptr},
};

// The rows follow the names, not the values, so a row's place in the list says nothing about its
// number. The values 0 to 4 each occur once.
inline constexpr constant_t solid_constants[] = {
    {"SOLID_BBOX", 2, nullptr},     {"SOLID_BSP", 4, nullptr},     {"SOLID_NOT", 0, nullptr},
    {"SOLID_SLIDEBOX", 3, nullptr}, {"SOLID_TRIGGER", 1, nullptr},
};

// The numbers go from 0 straight to 3; 1 and 2 have no name here. The values therefore cannot be
// replaced by the row's position.
inline constexpr constant_t movetype_constants[] = {
    {"MOVETYPE_NONE", 0, nullptr},   {"MOVETYPE_WALK", 3, nullptr},       {"MOVETYPE_STEP", 4, nullptr},
    {"MOVETYPE_FLY", 5, nullptr},    {"MOVETYPE_TOSS", 6, nullptr},       {"MOVETYPE_PUSH", 7, nullptr},
    {"MOVETYPE_NOCLIP", 8, nullptr}, {"MOVETYPE_FLYMISSILE", 9, nullptr}, {"MOVETYPE_BOUNCE", 10, nullptr},
};

// The values run downwards from -1, so an ordered comparison in a program works in reverse: a test
// for at most CONTENT_WATER (-3) also accepts slime, lava and sky.
inline constexpr constant_t content_constants[] = {
    {"CONTENT_EMPTY", -1, nullptr}, {"CONTENT_SOLID", -2, nullptr}, {"CONTENT_WATER", -3, nullptr},
    {"CONTENT_SLIME", -4, nullptr}, {"CONTENT_LAVA", -5, nullptr},  {"CONTENT_SKY", -6, nullptr},
};

inline constexpr constant_t te_constants[] = {
    {"TE_SPIKE", 0, nullptr},       {"TE_SUPERSPIKE", 1, nullptr},   {"TE_GUNSHOT", 2, nullptr},
    {"TE_EXPLOSION", 3, nullptr},   {"TE_TAREXPLOSION", 4, nullptr}, {"TE_LIGHTNING1", 5, nullptr},
    {"TE_LIGHTNING2", 6, nullptr},  {"TE_WIZSPIKE", 7, nullptr},     {"TE_KNIGHTSPIKE", 8, nullptr},
    {"TE_LIGHTNING3", 9, nullptr},  {"TE_LAVASPLASH", 10, nullptr},  {"TE_TELEPORT", 11, nullptr},
    {"TE_EXPLOSION2", 12, nullptr}, {"TE_BEAM", 13, nullptr},
};

// Each value is a single bit, so that several can be joined in one number: MF_ROCKET with
// MF_ROTATE gives 0x9. A new flag needs a bit of its own.
inline constexpr constant_t modelflag_constants[] = {
    {"MF_ROCKET", 0x1, nullptr},   {"MF_GRENADE", 0x2, nullptr},  {"MF_GIB", 0x4, nullptr},
    {"MF_ROTATE", 0x8, nullptr},   {"MF_TRACER", 0x10, nullptr},  {"MF_ZOMGIB", 0x20, nullptr},
    {"MF_TRACER2", 0x40, nullptr}, {"MF_TRACER3", 0x80, nullptr},
};

// These are single bits as well, to be tested with a bitwise and instead of equality: a value of
// 10 holds both EF_MUZZLEFLASH and EF_DIMLIGHT.
inline constexpr constant_t effect_constants[] = {
    {"EF_BRIGHTFIELD", 1, nullptr},
    {"EF_MUZZLEFLASH", 2, nullptr},
    {"EF_BRIGHTLIGHT", 4, nullptr},
    {"EF_DIMLIGHT", 8, nullptr},
};

// Single bits again, with 4 left unnamed between FL_SWIM and FL_CLIENT. A client standing on the
// ground has at least 8 + 512 = 520, so a comparison for equality with one flag would fail.
inline constexpr constant_t flag_constants[] = {
    {"FL_FLY", 1, nullptr},          {"FL_SWIM", 2, nullptr},
    {"FL_CLIENT", 8, nullptr},       {"FL_INWATER", 16, nullptr},
    {"FL_MONSTER", 32, nullptr},     {"FL_GODMODE", 64, nullptr},
    {"FL_NOTARGET", 128, nullptr},   {"FL_ITEM", 256, nullptr},
    {"FL_ONGROUND", 512, nullptr},   {"FL_PARTIALGROUND", 1024, nullptr},
    {"FL_WATERJUMP", 2048, nullptr}, {"FL_JUMPRELEASED", 4096, nullptr},
};

inline constexpr constant_t attenuation_constants[] = {
    {"ATTN_NONE", 0, nullptr},
    {"ATTN_NORM", 1, nullptr},
    {"ATTN_IDLE", 2, nullptr},
    {"ATTN_STATIC", 3, nullptr},
};

inline constexpr constant_t channel_constants[] = {
    {"CHAN_AUTO", 0, nullptr}, {"CHAN_WEAPON", 1, nullptr}, {"CHAN_VOICE", 2, nullptr},
    {"CHAN_ITEM", 3, nullptr}, {"CHAN_BODY", 4, nullptr},
};

// The values come from the engine's own enumeration, so a program that passes one of these as the
// kind of a statistic sends the same number that PF_clientstat compares with.
inline constexpr constant_t type_constants[] = {
    {"EV_VOID", EV_VOID, nullptr},         {"EV_STRING", EV_STRING, nullptr},   {"EV_FLOAT", EV_FLOAT, nullptr},
    {"EV_VECTOR", EV_VECTOR, nullptr},     {"EV_ENTITY", EV_ENTITY, nullptr},   {"EV_FIELD", EV_FIELD, nullptr},
    {"EV_FUNCTION", EV_FUNCTION, nullptr}, {"EV_POINTER", EV_POINTER, nullptr}, {"EV_INTEGER", EV_INTEGER, nullptr},
};

inline constexpr constant_t clienttype_constants[] = {
    {"CLIENTTYPE_DISCONNECT", 0, nullptr},
    {"CLIENTTYPE_REAL", 1, nullptr},
    {"CLIENTTYPE_BOT", 2, nullptr},
    {"CLIENTTYPE_NOTCLIENT", 3, nullptr},
};

// In name order like the solid constants, so DAMAGE_AIM with 2 stands before DAMAGE_NO with 0.
inline constexpr constant_t damage_constants[] = {
    {"DAMAGE_AIM", 2, nullptr}, {"DAMAGE_NO", 0, nullptr}, {"DAMAGE_YES", 1, nullptr}};

inline constexpr constant_t message_constants[] = {
    {"MSG_BROADCAST", 0, nullptr}, {"MSG_ONE", 1, nullptr},       {"MSG_ALL", 2, nullptr},
    {"MSG_INIT", 3, nullptr},      {"MSG_MULTICAST", 4, nullptr}, {"MSG_ENTITY", 5, nullptr},
};

// The distance between a name and its _R form is not fixed: 0 goes with 3, 2 with 5, but 6 with 7.
// One cannot be computed from the other by adding a constant. The numbers 1 and 4 are not
// declared.
inline constexpr constant_t multicast_constants[] = {
    {"MULTICAST_ALL", 0, nullptr},   {"MULTICAST_PVS", 2, nullptr},   {"MULTICAST_ONE", 6, nullptr},
    {"MULTICAST_ALL_R", 3, nullptr}, {"MULTICAST_PVS_R", 5, nullptr}, {"MULTICAST_ONE_R", 7, nullptr},
    {"MULTICAST_INIT", 8, nullptr},
};

// A declaration without a slot. Nothing fixes where such a name lies in a compiled program, so
// order does not matter here and no layout check applies, unlike for sysdef_t.
struct declaration_t {
    const char* type;
    const char* name;
};

// Names and types have to agree with extglobal_names in registry.cpp, which finds these globals by
// name and leaves one unbound when its type differs. For example, input_weapon is an int here and
// EV_INTEGER there; declared as a float it would not be bound.
inline constexpr declaration_t input_globals[] = {
    {"float", "input_timelength"},
    {"vector", "input_movevalues"},
    {"vector", "input_angles"},
    {"float", "input_buttons"},
    {"float", "input_impulse"},
    {"int", "input_weapon"},
    {"vector", "input_cursor_screen"},
    {"vector", "input_cursor_trace_start"},
    {"vector", "input_cursor_trace_endpos"},
    {"float", "input_cursor_entitynumber"},
    {"float", "physics_mode"},
};

// The names origin, angles, frame and skin also stand in system_fields with the same types. A
// change to one of them has to be made in both lists.
inline constexpr declaration_t extension_fields[] = {
    {".float", "alpha"},     {".float", "scale"},      {".vector", "colormod"}, {".entity", "tag_entity"},
    {".float", "tag_index"}, {".float", "modelflags"}, {".vector", "origin"},   {".vector", "angles"},
    {".float", "frame"},     {".float", "skin"},
};

inline constexpr declaration_t common_extension_fields[] = {{".void()", "customphysics"}, {".float", "gravity"}};

// The type text is free text, and two rows use that. The one for items2 begins with comment
// slashes, so a line written type first shows the field to the reader without declaring it. The
// one for SendEntity holds a whole function signature, parameter names included.
inline constexpr declaration_t server_extension_fields[] = {
    {"//.float", "items2"},
    {".vector", "movement"},
    {".entity", "viewmodelforclient"},
    {".entity", "exteriormodeltoclient"},
    {".float", "traileffectnum"},
    {".float", "emiteffectnum"},
    {".float", "button3"},
    {".float", "button4"},
    {".float", "button5"},
    {".float", "button6"},
    {".float", "button7"},
    {".float", "button8"},
    {".float", "viewzoom"},
    {".float(entity to, float changedflags)", "SendEntity"},
    {".float", "SendFlags"},
};

// Whole declarations instead of type and name pairs, since the parameters are part of each type.
// The engine finds these functions by name through the client_entry_points table in registry.cpp,
// so a name changed here alone would leave a program's function uncalled.
inline constexpr const char* client_entry_points[] = {
    "void(float apilevel, string enginename, float engineversion) CSKC_Init",
    "void() CSKC_Shutdown",
    "void(vector virtsize, float showscores) CSKC_DrawHud",
    "void(vector virtsize, float showscores) CSKC_DrawScores",
    "float(float evtype, float scanx, float chary, float devid) CSKC_InputEvent",
    "float(string cmdstr) CSKC_ConsoleCommand",
    "void() CSKC_Parse_Event",
    "float(float save, float take, vector dir) CSKC_Parse_Damage",
    "float(string msg) CSKC_Parse_CenterPrint",
    "void(string printmsg, float printlvl) CSKC_Parse_Print",
};

// The pair reads differently here: the first text is the new type's name and the second is the
// basic type behind it. The first four are plain floats to the program, while infostring is a
// string.
inline constexpr declaration_t custom_types[] = {
    {"strbuf", "float"},     {"searchhandle", "float"}, {"hashtable", "float"},
    {"filestream", "float"}, {"infostring", "string"},
};

}  // namespace platform_defs
