/*
 * Two constant tables describe the slots that the engine and every program agree on, and two
 * functions hand them out as spans. The script compiler turns each row, in table order, into a
 * declaration with a fixed slot and compiles these ahead of the sources, so a change here alters
 * both the names that scripts can use and the slots their code refers to. The tables are static,
 * so the spans stay valid for the whole run.
 */
#include "kit/progs_system.h"

namespace kit {

namespace {

// A row's slot is the previous row's slot plus that row's size, three for a vector and one for the
// rest: v_forward takes 59 to 61, so v_up is at 62. The first is 28 because the return value has
// slots 1 to 3 and eight parameters of three slots fill 4 to 27. The last is 91, which agrees with
// the 92 of kSystemGlobalCount. Turning a scalar into a vector would make it overlap the rows
// after it.
constexpr SystemSlot kGlobals[] = {
    {"self", kTypeEntity, 28},
    {"other", kTypeEntity, 29},
    {"world", kTypeEntity, 30},
    {"time", kTypeFloat, 31},
    {"frametime", kTypeFloat, 32},
    {"force_retouch", kTypeFloat, 33},
    {"mapname", kTypeString, 34},
    {"deathmatch", kTypeFloat, 35},
    {"coop", kTypeFloat, 36},
    {"teamplay", kTypeFloat, 37},
    {"serverflags", kTypeFloat, 38},
    {"total_secrets", kTypeFloat, 39},
    {"total_monsters", kTypeFloat, 40},
    {"found_secrets", kTypeFloat, 41},
    {"killed_monsters", kTypeFloat, 42},
    {"parm1", kTypeFloat, 43},
    {"parm2", kTypeFloat, 44},
    {"parm3", kTypeFloat, 45},
    {"parm4", kTypeFloat, 46},
    {"parm5", kTypeFloat, 47},
    {"parm6", kTypeFloat, 48},
    {"parm7", kTypeFloat, 49},
    {"parm8", kTypeFloat, 50},
    {"parm9", kTypeFloat, 51},
    {"parm10", kTypeFloat, 52},
    {"parm11", kTypeFloat, 53},
    {"parm12", kTypeFloat, 54},
    {"parm13", kTypeFloat, 55},
    {"parm14", kTypeFloat, 56},
    {"parm15", kTypeFloat, 57},
    {"parm16", kTypeFloat, 58},
    {"v_forward", kTypeVector, 59},
    {"v_up", kTypeVector, 62},
    {"v_right", kTypeVector, 65},
    {"trace_allsolid", kTypeFloat, 68},
    {"trace_startsolid", kTypeFloat, 69},
    {"trace_fraction", kTypeFloat, 70},
    {"trace_endpos", kTypeVector, 71},
    {"trace_plane_normal", kTypeVector, 74},
    {"trace_plane_dist", kTypeFloat, 77},
    {"trace_ent", kTypeEntity, 78},
    {"trace_inopen", kTypeFloat, 79},
    {"trace_inwater", kTypeFloat, 80},
    {"msg_entity", kTypeEntity, 81},
    {"main", kTypeFunction, 82},
    {"StartFrame", kTypeFunction, 83},
    {"PlayerPreThink", kTypeFunction, 84},
    {"PlayerPostThink", kTypeFunction, 85},
    {"ClientKill", kTypeFunction, 86},
    {"ClientConnect", kTypeFunction, 87},
    {"PutClientInServer", kTypeFunction, 88},
    {"ClientDisconnect", kTypeFunction, 89},
    {"SetNewParms", kTypeFunction, 90},
    {"SetChangeParms", kTypeFunction, 91},
};

// Field slots have their own numbering from 0, apart from the globals, but follow the same sizes:
// view_ofs takes 62 to 64, so button0 is 65. The last is noise3 at 104, which agrees with the 105
// of kSystemFieldCount. Were origin counted as one slot, oldorigin would land inside it.
constexpr SystemSlot kFields[] = {
    {"modelindex", kTypeFloat, 0},     {"absmin", kTypeVector, 1},        {"absmax", kTypeVector, 4},
    {"ltime", kTypeFloat, 7},          {"movetype", kTypeFloat, 8},       {"solid", kTypeFloat, 9},
    {"origin", kTypeVector, 10},       {"oldorigin", kTypeVector, 13},    {"velocity", kTypeVector, 16},
    {"angles", kTypeVector, 19},       {"avelocity", kTypeVector, 22},    {"punchangle", kTypeVector, 25},
    {"classname", kTypeString, 28},    {"model", kTypeString, 29},        {"frame", kTypeFloat, 30},
    {"skin", kTypeFloat, 31},          {"effects", kTypeFloat, 32},       {"mins", kTypeVector, 33},
    {"maxs", kTypeVector, 36},         {"size", kTypeVector, 39},         {"touch", kTypeFunction, 42},
    {"use", kTypeFunction, 43},        {"think", kTypeFunction, 44},      {"blocked", kTypeFunction, 45},
    {"nextthink", kTypeFloat, 46},     {"groundentity", kTypeEntity, 47}, {"health", kTypeFloat, 48},
    {"frags", kTypeFloat, 49},         {"weapon", kTypeFloat, 50},        {"weaponmodel", kTypeString, 51},
    {"weaponframe", kTypeFloat, 52},   {"currentammo", kTypeFloat, 53},   {"ammo_shells", kTypeFloat, 54},
    {"ammo_nails", kTypeFloat, 55},    {"ammo_rockets", kTypeFloat, 56},  {"ammo_cells", kTypeFloat, 57},
    {"items", kTypeFloat, 58},         {"takedamage", kTypeFloat, 59},    {"chain", kTypeEntity, 60},
    {"deadflag", kTypeFloat, 61},      {"view_ofs", kTypeVector, 62},     {"button0", kTypeFloat, 65},
    {"button1", kTypeFloat, 66},       {"button2", kTypeFloat, 67},       {"impulse", kTypeFloat, 68},
    {"fixangle", kTypeFloat, 69},      {"v_angle", kTypeVector, 70},      {"idealpitch", kTypeFloat, 73},
    {"netname", kTypeString, 74},      {"enemy", kTypeEntity, 75},        {"flags", kTypeFloat, 76},
    {"colormap", kTypeFloat, 77},      {"team", kTypeFloat, 78},          {"max_health", kTypeFloat, 79},
    {"teleport_time", kTypeFloat, 80}, {"armortype", kTypeFloat, 81},     {"armorvalue", kTypeFloat, 82},
    {"waterlevel", kTypeFloat, 83},    {"watertype", kTypeFloat, 84},     {"ideal_yaw", kTypeFloat, 85},
    {"yaw_speed", kTypeFloat, 86},     {"aiment", kTypeEntity, 87},       {"goalentity", kTypeEntity, 88},
    {"spawnflags", kTypeFloat, 89},    {"target", kTypeString, 90},       {"targetname", kTypeString, 91},
    {"dmg_take", kTypeFloat, 92},      {"dmg_save", kTypeFloat, 93},      {"dmg_inflictor", kTypeEntity, 94},
    {"owner", kTypeEntity, 95},        {"movedir", kTypeVector, 96},      {"message", kTypeString, 99},
    {"sounds", kTypeFloat, 100},       {"noise", kTypeString, 101},       {"noise1", kTypeString, 102},
    {"noise2", kTypeString, 103},      {"noise3", kTypeString, 104},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed here.
std::span<const SystemSlot> SystemGlobals() {
    return kGlobals;
}

std::span<const SystemSlot> SystemFields() {
    return kFields;
}

}  // namespace kit
