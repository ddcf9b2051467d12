// The tables: the extension rows in their fixed order and the two standard tables. A row or slot appears here
// once its builtin works; the others arrive with the server, client, renderer and particle work they call.
#include <array>

#include "builtins/client_builtins.h"
#include "builtins/client_management_builtins.h"
#include "builtins/colored_text.h"
#include "builtins/cvar_builtins.h"
#include "builtins/digest_builtins.h"
#include "builtins/entity_builtins.h"
#include "builtins/extensions.h"
#include "builtins/file_builtins.h"
#include "builtins/level_builtins.h"
#include "builtins/math_builtins.h"
#include "builtins/message_builtins.h"
#include "builtins/model_builtins.h"
#include "builtins/movement_builtins.h"
#include "builtins/particle_builtins.h"
#include "builtins/player_info_builtins.h"
#include "builtins/precache_builtins.h"
#include "builtins/registry.h"
#include "builtins/script_drawing.h"
#include "builtins/sound_builtins.h"
#include "builtins/sprintf.h"
#include "builtins/standard_builtins.h"
#include "builtins/string_buffers.h"
#include "builtins/string_builtins.h"
#include "builtins/temp_entity_builtins.h"
#include "builtins/tokenize.h"
#include "builtins/trace_builtins.h"
#include "builtins/world_builtins.h"

namespace {

// Collects the builtins a script can call into two row lists and derives the two number-indexed
// standard tables from one of them. Each extension row carries a server function and a client
// function, and a null marks the instance that lacks it. Each standard row carries one function
// and a mask of the tables it belongs to. StandardTable walks the standard rows once per mask and
// puts each function in the slot of its number, over a filler that covers the gaps. The four
// accessors at the end hand out spans over this static storage, so nothing is copied and the spans
// stay valid for the whole run.
constexpr int SERVER_TABLE_SIZE = 93;
// Each size is one more than the highest slot the table has, because a builtin's number is used
// directly as its index and slot 0 exists too. The server's 93 slots run from 0 to 92, and the
// last standard row is number 92. The client's 79 slots run from 0 to 78, while its highest row is
// 77, so slot 78 holds only the filler. A row numbered at or past the size is left out of that
// table without any message, so adding a higher standard number means raising the size as well.
constexpr int CLIENT_TABLE_SIZE = 79;

// Both instances run the same function.
constexpr extbuiltin_t Both(const char* name, builtin_t function, int32_t number, const char* declaration,
                            const char* description = nullptr) {
    // The values follow the member order of extbuiltin_t: name, server function, client function,
    // number, declaration, description. The same pointer fills both function places, so the
    // function itself has to work in whichever instance calls it. A number of 0 marks a numberless
    // row, as with "ftoe". Several names may share one function: "tokenize", "tokenize_menukc" and
    // "tokenize_console" all run PF_tokenize, and "strcasecmp" runs PF_strncasecmp without passing
    // a length. Without a description argument the row holds a null there, so a reader of the rows
    // has to allow for null.
    return {name, function, function, number, declaration, description, 0};
}

// The instances run functions of their own, for the same meaning on their own precache lists.
constexpr extbuiltin_t Each(const char* name, builtin_t server, builtin_t client, int32_t number,
                            const char* declaration) {
    // Server comes first and client second. Both have the same type, so a swapped pair would
    // compile and give each instance the other's function. The two share one number and one
    // declaration, so they must take the same arguments and return the same type. An effect can be
    // present on one side and empty on the other: "te_lavasplash" pairs PF_sv_te_lavasplash with
    // PF_cl_te_nothing, which keeps the name known to the client, unlike a null pointer. There is
    // no description parameter, so that member is null in these rows.
    return {name, server, client, number, declaration, nullptr, 0};
}

// Only the server's program has it.
constexpr extbuiltin_t ServerOnly(const char* name, builtin_t function, int32_t number, const char* declaration) {
    // The null in the client place means absent, so the pointer must be tested before it is called
    // for a client program. The row still takes up a place in the shared list. "infokeyf" has
    // number 0 and sits at index 9, counted from 0, so its place counts among all rows even though
    // the client has no function for it. Leaving such a row out for one instance would shift the
    // places of the rows after it.
    return {name, function, nullptr, number, declaration, nullptr, 0};
}

// Only the client-side program has it.
constexpr extbuiltin_t ClientOnly(const char* name, builtin_t function, int32_t number, const char* declaration) {
    // The mirror of ServerOnly: here the server place is null, and a server program must not call
    // through it. The order of the two members is the whole difference between the helpers, so
    // picking the wrong one compiles and moves the builtin to the other program. The rows built
    // with this helper all have explicit numbers, from 316 for "iscachedpic" to 352 for
    // "registercommand", but they still count as places for the numberless rows further down.
    return {name, nullptr, function, number, declaration, nullptr, 0};
}

// Numberless rows are numbered by their place among all rows, so every numberless name keeps its place here
// from the start.
extbuiltin_t extension_rows[] = {
    Both("vectoangles2", PF_vectoangles2, 51, "vector(vector fwd, optional vector up) vectoangles2"),
    Both("sin", PF_sin, 60, "float(float angle) sin"),
    Both("cos", PF_cos, 61, "float(float angle) cos"),
    Both("sqrt", PF_sqrt, 62, "float(float value) sqrt"),
    Both("tracetoss", PF_tracetoss, 64, "void(entity ent, entity ignore) tracetoss"),
    Both("etos", PF_etos, 65, "string(entity ent) etos"),
    Both("etof", PF_num_for_edict, 0, "float(entity ent) etof"),
    Both("ftoe", PF_edict_num, 0, "entity(float num) ftoe"),
    ServerOnly("infokey", PF_infokey, 80, "string(entity ent, string key) infokey"),
    ServerOnly("infokeyf", PF_infokeyf, 0, "float(entity ent, string key) infokeyf"),
    Both("stof", PF_stof, 81, "float(string s) stof"),
    ServerOnly("multicast", PF_multicast, 82, "void(vector where, float set) multicast"),
    Both("tracebox", PF_tracebox, 90,
         "void(vector start, vector mins, vector maxs, vector end, float nomonsters, entity ent) tracebox"),
    Both("randomvec", PF_randomvec, 91, "vector() randomvec"),
    Both("getlight", PF_getlight, 92, "vector(vector org) getlight"),
    Both("registercvar", PF_registercvar, 93, "float(string cvarname, optional string defaultvalue) registercvar"),
    Both("min", PF_min, 94, "float(float a, float b, ...) min"),
    Both("max", PF_max, 95, "float(float a, float b, ...) max"),
    Both("bound", PF_bound, 96, "float(float minimum, float val, float maximum) bound"),
    Both("pow", PF_pow, 97, "float(float value, float exp) pow"),
    Both("findfloat", PF_findfloat, 98, "entity(entity start, .__variant fld, __variant match) findfloat"),
    Both("checkextension", PF_checkextension, 99, "float(string extname) checkextension"),
    Both("checkbuiltin", PF_checkbuiltin, 0, "float(__variant funcref) checkbuiltin",
         "1 when the builtin the function names works in this program, 0 for one that is missing or a stub."),
    Both("builtin_find", PF_builtin_find, 100, "float(string builtinname) builtin_find",
         "The number of the extension builtin of exactly that name, 0 when there is none."),
    Both("anglemod", PF_anglemod, 102, "float(float value) anglemod"),
    Both("strlen", PF_strlen, 114, "float(string s) strlen"),
    Both("strcat", PF_strcat, 115, "string(string s1, optional string s2, ...) strcat"),
    Both("substring", PF_substring, 116, "string(string s, float start, float length) substring"),
    Both("stov", PF_stov, 117, "vector(string s) stov"),
    Both("strzone", PF_strzone, 118, "string(string s, ...) strzone"),
    Both("strunzone", PF_strunzone, 119, "void(string s) strunzone"),
    Both("tokenize_menukc", PF_tokenize, 0, "float(string s) tokenize_menukc"),
    Both("bitshift", PF_bitshift, 218, "float(float number, float quantity) bitshift"),
    ServerOnly("te_lightningblood", PF_te_lightningblood, 219, "void(vector org) te_lightningblood"),
    Both("strstrofs", PF_strstrofs, 221, "float(string s1, string sub, optional float startidx) strstrofs"),
    Both("str2chr", PF_str2chr, 222, "float(string str, float index) str2chr"),
    Both("chr2str", PF_chr2str, 223, "string(float chr, ...) chr2str"),
    Both("strconv", PF_strconv, 224, "string(float ccase, float redalpha, float redchars, string str, ...) strconv"),
    Both("strpad", PF_strpad, 225, "string(float pad, string str1, ...) strpad"),
    Both("infoadd", PF_infoadd, 226, "string(string old, string key, string value, ...) infoadd"),
    Both("infoget", PF_infoget, 227, "string(string info, string key) infoget"),
    Both("strncmp", PF_strncmp, 228,
         "float(string s1, string s2, optional float len, optional float s1ofs, optional float s2ofs) strncmp",
         "0 when the texts match, else -1, never a positive number.\nWith a length, compares at most that many bytes."),
    Both("strcasecmp", PF_strncasecmp, 229, "float(string s1, string s2) strcasecmp"),
    Both("strncasecmp", PF_strncasecmp, 230,
         "float(string s1, string s2, float len, optional float s1ofs, optional float s2ofs) strncasecmp"),
    Both("strtrim", PF_strtrim, 0, "string(string s) strtrim"),
    ServerOnly("clientstat", PF_clientstat, 232, "void(float num, float type, .void fld) clientstat"),
    ServerOnly("isbackbuffered", PF_isbackbuffered, 234, "float(entity player) isbackbuffered"),
    ServerOnly("te_bloodkx", PF_te_bloodkx, 239, "void(vector org, float count) te_bloodkx"),
    Both("checkpvs", PF_checkpvs, 240, "float(vector viewpos, entity entity) checkpvs"),
    Both("mod", PF_mod, 245, "float(float a, float n) mod"),
    Both("stoi", PF_stoi, 259, "int(string s) stoi"),
    Both("itos", PF_itos, 260, "string(int i) itos"),
    Both("stoh", PF_stoh, 261, "int(string s) stoh"),
    Both("htos", PF_htos, 262, "string(int i) htos"),
    Both("ftoi", PF_ftoi, 0, "int(float f) ftoi"),
    Both("itof", PF_itof, 0, "float(int i) itof"),
    Both("crossproduct", PF_crossproduct, 0, "vector(vector v1, vector v2) crossproduct"),
    Both("frameforname", PF_frameforname, 276, "float(float modidx, string framename) frameforname"),
    Both("frameduration", PF_frameduration, 277, "float(float modidx, float framenum) frameduration"),
    Both("touchtriggers", PF_touchtriggers, 279, "void(optional entity ent, optional vector neworigin) touchtriggers"),
    ServerOnly("WriteFloat", PF_WriteFloat, 280, "void(float buf, float fl) WriteFloat"),
    Both("frametoname", PF_frametoname, 284, "string(float modidx, float framenum) frametoname"),
    Both("checkcommand", PF_checkcommand, 294, "float(string name) checkcommand"),
    ClientOnly("iscachedpic", PF_cl_iscachedpic, 316, "float(string name) iscachedpic"),
    ClientOnly("precache_pic", PF_cl_precache_pic, 317, "string(string name, optional float flags) precache_pic"),
    ClientOnly("drawgetimagesize", PF_cl_drawgetimagesize, 318, "vector(string picname) drawgetimagesize"),
    ClientOnly("drawcharacter", PF_cl_drawcharacter, 320,
               "float(vector position, float character, vector size, vector rgb, float alpha, optional float drawflag) "
               "drawcharacter"),
    ClientOnly("drawrawstring", PF_cl_drawrawstring, 321,
               "float(vector position, string text, vector size, vector rgb, float alpha, optional float drawflag) "
               "drawrawstring"),
    ClientOnly("drawpic", PF_cl_drawpic, 322,
               "float(vector position, string pic, vector size, vector rgb, float alpha, optional float drawflag) "
               "drawpic"),
    ClientOnly("drawfill", PF_cl_drawfill, 323,
               "float(vector position, vector size, vector rgb, float alpha, optional float drawflag) drawfill"),
    ClientOnly("drawsetcliparea", PF_cl_drawsetcliparea, 324,
               "void(float x, float y, float width, float height) drawsetcliparea"),
    ClientOnly("drawresetcliparea", PF_cl_drawresetcliparea, 325, "void() drawresetcliparea"),
    ClientOnly("drawstring", PF_cl_drawstring, 326,
               "float(vector position, string text, vector size, vector rgb, float alpha, float drawflag) drawstring"),
    ClientOnly("stringwidth", PF_cl_stringwidth, 327,
               "float(string text, float usecolours, optional vector fontsize) stringwidth"),
    ClientOnly("drawsubpic", PF_cl_drawsubpic, 328,
               "void(vector pos, vector sz, string pic, vector srcpos, vector srcsz, vector rgb, float alpha, optional "
               "float drawflag) drawsubpic"),
    ClientOnly("getstati", PF_cl_getstati, 330, "int(float stnum) getstati"),
    ClientOnly("getstatf", PF_cl_getstatf, 331,
               "float(float stnum, optional float firstbit, optional float bitcount) getstatf"),
    ClientOnly("getstats", PF_cl_getstats, 332, "string(float stnum) getstats"),
    Each("setmodelindex", PF_sv_setmodelindex, PF_cl_setmodelindex, 333,
         "void(entity e, float mdlindex) setmodelindex"),
    Each("particleeffectnum", PF_sv_particleeffectnum, PF_cl_particleeffectnum, 335,
         "float(string effectname) particleeffectnum"),
    Each("trailparticles", PF_sv_trailparticles, PF_cl_trailparticles, 336,
         "void(float effectnum, entity ent, vector start, vector end) trailparticles"),
    Each("pointparticles", PF_sv_pointparticles, PF_cl_pointparticles, 337,
         "void(float effectnum, vector origin, optional vector dir, optional float count) pointparticles"),
    Both("print", PF_print, 339, "void(string s, ...) print"),
    ClientOnly("registercommand", PF_cl_registercommand, 352, "void(string cmdname) registercommand"),
    Both("wasfreed", PF_wasfreed, 353, "float(entity ent) wasfreed"),
    Both("copyentity", PF_copyentity, 400, "entity(entity from, optional entity to) copyentity"),
    Both("findchain", PF_findchain, 402, "entity(.string fld, string match, optional .entity chainfield) findchain"),
    Both("findchainfloat", PF_findchainfloat, 403,
         "entity(.float fld, float match, optional .entity chainfield) findchainfloat"),
    ServerOnly("te_blood", PF_te_blood, 405, "void(vector org, vector dir, float count) te_blood"),
    ServerOnly("te_particlerain", PF_sv_te_particlerain, 409,
               "void(vector mincorner, vector maxcorner, vector vel, float howmany, float color) te_particlerain"),
    ServerOnly("te_particlesnow", PF_sv_te_particlesnow, 410,
               "void(vector mincorner, vector maxcorner, vector vel, float howmany, float color) te_particlesnow"),
    Each("te_gunshot", PF_sv_te_gunshot, PF_cl_te_gunshot, 418, "void(vector org, optional float count) te_gunshot"),
    Each("te_spike", PF_sv_te_spike, PF_cl_te_spike, 419, "void(vector org) te_spike"),
    Each("te_superspike", PF_sv_te_superspike, PF_cl_te_superspike, 420, "void(vector org) te_superspike"),
    Each("te_explosion", PF_sv_te_explosion, PF_cl_te_explosion, 421, "void(vector org) te_explosion"),
    Each("te_tarexplosion", PF_sv_te_tarexplosion, PF_cl_te_tarexplosion, 422, "void(vector org) te_tarexplosion"),
    Each("te_wizspike", PF_sv_te_wizspike, PF_cl_te_wizspike, 423, "void(vector org) te_wizspike"),
    Each("te_knightspike", PF_sv_te_knightspike, PF_cl_te_knightspike, 424, "void(vector org) te_knightspike"),
    Each("te_lavasplash", PF_sv_te_lavasplash, PF_cl_te_nothing, 425, "void(vector org) te_lavasplash"),
    Each("te_teleport", PF_sv_te_teleport, PF_cl_te_nothing, 426, "void(vector org) te_teleport"),
    Each("te_explosion2", PF_sv_te_explosion2, PF_cl_te_explosion2, 427,
         "void(vector org, float color, float colorlength) te_explosion2"),
    Each("te_lightning1", PF_sv_te_lightning1, PF_cl_te_lightning1, 428,
         "void(entity own, vector start, vector end) te_lightning1"),
    Each("te_lightning2", PF_sv_te_lightning2, PF_cl_te_lightning2, 429,
         "void(entity own, vector start, vector end) te_lightning2"),
    Each("te_lightning3", PF_sv_te_lightning3, PF_cl_te_lightning3, 430,
         "void(entity own, vector start, vector end) te_lightning3"),
    Each("te_beam", PF_sv_te_beam, PF_cl_te_beam, 431, "void(entity own, vector start, vector end) te_beam"),
    Both("vectorvectors", PF_vectorvectors, 432, "void(vector dir) vectorvectors"),
    Both("getsurfacenumpoints", PF_getsurfacenumpoints, 434, "float(entity e, float s) getsurfacenumpoints"),
    Both("getsurfacepoint", PF_getsurfacepoint, 435, "vector(entity e, float s, float n) getsurfacepoint"),
    Both("getsurfacenormal", PF_getsurfacenormal, 436, "vector(entity e, float s) getsurfacenormal"),
    Both("getsurfacetexture", PF_getsurfacetexture, 437, "string(entity e, float s) getsurfacetexture"),
    Both("getsurfacenearpoint", PF_getsurfacenearpoint, 438, "float(entity e, vector p) getsurfacenearpoint"),
    Both("getsurfaceclippedpoint", PF_getsurfaceclippedpoint, 439,
         "vector(entity e, float s, vector p) getsurfaceclippedpoint"),
    ServerOnly("clientcommand", PF_clientcommand, 440, "void(entity e, string s) clientcommand"),
    Both("tokenize", PF_tokenize, 441, "float(string s) tokenize"),
    Both("argv", PF_argv, 442, "string(float n) argv"),
    Both("argc", PF_argc, 0, "float() argc"),
    Both("setattachment", PF_setattachment, 443, "void(entity e, entity tagentity, string tagname) setattachment"),
    Both("cvar_string", PF_cvar_string, 448, "string(string cvarname) cvar_string"),
    Both("findflags", PF_findflags, 449, "entity(entity start, .float fld, float match) findflags"),
    Both("findchainflags", PF_findchainflags, 450,
         "entity(.float fld, float match, optional .entity chainfield) findchainflags"),
    ServerOnly("dropclient", PF_dropclient, 453, "void(entity player) dropclient"),
    ServerOnly("spawnclient", PF_spawnclient, 454, "entity() spawnclient"),
    ServerOnly("clienttype", PF_clienttype, 455, "float(entity client) clienttype"),
    ServerOnly("WriteUnterminatedString", PF_WriteUnterminatedString, 456,
               "void(float target, string str) WriteUnterminatedString"),
    Both("edict_num", PF_edict_num, 459, "entity(float entnum) edict_num"),
    Both("buf_create", PF_buf_create, 460, "float(optional string type) buf_create"),
    Both("buf_del", PF_buf_del, 461, "void(float bufhandle) buf_del"),
    Both("buf_getsize", PF_buf_getsize, 462, "float(float bufhandle) buf_getsize"),
    Both("buf_copy", PF_buf_copy, 463, "void(float bufhandle_from, float bufhandle_to) buf_copy"),
    Both("buf_sort", PF_buf_sort, 464, "void(float bufhandle, float sortprefixlen, float backward) buf_sort"),
    Both("buf_implode", PF_buf_implode, 465, "string(float bufhandle, string glue) buf_implode"),
    Both("bufstr_get", PF_bufstr_get, 466, "string(float bufhandle, float string_index) bufstr_get"),
    Both("bufstr_set", PF_bufstr_set, 467, "void(float bufhandle, float string_index, string str) bufstr_set"),
    Both("bufstr_add", PF_bufstr_add, 468, "float(float bufhandle, string str, float order) bufstr_add"),
    Both("bufstr_free", PF_bufstr_free, 469, "void(float bufhandle, float string_index) bufstr_free"),
    Both("asin", PF_asin, 471, "float(float s) asin"),
    Both("acos", PF_acos, 472, "float(float c) acos"),
    Both("atan", PF_atan, 473, "float(float t) atan"),
    Both("atan2", PF_atan2, 474, "float(float c, float s) atan2"),
    Both("tan", PF_tan, 475, "float(float a) tan"),
    Both("strlennocol", PF_strlennocol, 476, "float(string s) strlennocol"),
    Both("strdecolorize", PF_strdecolorize, 477, "string(string s) strdecolorize"),
    Both("strftime", PF_strftime, 478, "string(float uselocaltime, string format, ...) strftime"),
    Both("tokenizebyseparator", PF_tokenizebyseparator, 479,
         "float(string s, string separator1, ...) tokenizebyseparator",
         "Splits at any of the separators; adjacent separators give no empty token, and 64 tokens at most."),
    Both("strtolower", PF_strtolower, 480, "string(string s) strtolower"),
    Both("strtoupper", PF_strtoupper, 481, "string(string s) strtoupper"),
    Both("cvar_defstring", PF_cvar_defstring, 482, "string(string name) cvar_defstring"),
    Each("pointsound", PF_sv_pointsound, PF_cl_pointsound, 483,
         "void(vector origin, string sample, float volume, float attenuation) pointsound"),
    Both("strreplace", PF_strreplace, 484, "string(string search, string replace, string subject) strreplace"),
    Both("strireplace", PF_strireplace, 485, "string(string search, string replace, string subject) strireplace"),
    Both("getsurfacepointattribute", PF_getsurfacepointattribute, 486,
         "vector(entity e, float s, float n, float a) getsurfacepointattribute"),
    Both("crc16", PF_crc16, 494, "float(float caseinsensitive, string s, ...) crc16"),
    Both("cvar_type", PF_cvar_type, 495, "float(string name) cvar_type"),
    Both("numentityfields", PF_numentityfields, 496, "float() numentityfields"),
    Both("findentityfield", PF_findentityfield, 0, "float(string fieldname) findentityfield"),
    Both("entityfieldref", PF_entityfieldref, 0, "__variant(float fieldnum) entityfieldref"),
    Both("entityfieldname", PF_entityfieldname, 497, "string(float fieldnum) entityfieldname"),
    Both("entityfieldtype", PF_entityfieldtype, 498, "float(float fieldnum) entityfieldtype"),
    Both("getentityfieldstring", PF_getentityfieldstring, 499,
         "string(float fieldnum, entity ent) getentityfieldstring"),
    Both("putentityfieldstring", PF_putentityfieldstring, 500,
         "float(float fieldnum, entity ent, string s) putentityfieldstring"),
    Both("whichpack", PF_whichpack, 503, "string(string filename, optional float makereferenced) whichpack"),
    Both("uri_escape", PF_uri_escape, 510, "string(string in) uri_escape"),
    Both("uri_unescape", PF_uri_unescape, 511, "string(string in) uri_unescape"),
    Both("num_for_edict", PF_num_for_edict, 512, "float(entity ent) num_for_edict"),
    {"uri_get", PF_uri_get, PF_uri_get, 513,
     "float(string uril, float id, optional string postmimetype, optional string postdata) uri_get",
     "stub. Starts no request and returns 0.", 0},
    Both("tokenize_console", PF_tokenize, 514, "float(string str) tokenize_console"),
    Both("argv_start_index", PF_argv_start_index, 515, "float(float idx) argv_start_index"),
    Both("argv_end_index", PF_argv_end_index, 516, "float(float idx) argv_end_index"),
    Both("buf_cvarlist", PF_buf_cvarlist, 517, "void(float buf, string prefix, string antiprefix) buf_cvarlist"),
    Both("cvar_description", PF_cvar_description, 518, "string(string name) cvar_description"),
    Both("gettime", PF_gettime, 519, "float(optional float timetype) gettime"),
    Both("log", PF_log, 532, "float(float v, optional float base) log"),
    Both("callfunction", PF_callfunction, 605, "void(.../*, string funcname*/) callfunction"),
    Both("isfunction", PF_isfunction, 607, "float(string s) isfunction"),
    Both("parseentitydata", PF_parseentitydata, 613,
         "float(entity e, string s, optional float offset) parseentitydata"),
    Both("sprintf", PF_sprintf, 627, "string(string fmt, ...) sprintf"),
    Both("getsurfacenumtriangles", PF_getsurfacenumtriangles, 628, "float(entity e, float s) getsurfacenumtriangles"),
    Both("getsurfacetriangle", PF_getsurfacetriangle, 629, "vector(entity e, float s, float n) getsurfacetriangle"),
    Both("digest_hex", PF_digest_hex, 639, "string(string digest, string data, ...) digest_hex"),
};

// Short names for the table bits, so that the mask column of the rows below stays narrow. They are
// combined with | in a row and tested with & in StandardTable, which works only while the two
// values are separate bits. A row marked SV | CL goes into both tables under the same number.
constexpr uint8_t SV = STDTABLE_SERVER;
// No standard row carries this bit alone: each has SV, and CL is added where the client-side
// program has the builtin too. The client table is therefore a subset of the server's. For
// example, setorigin (2) is in both, while setmodel (3), sound (8) and the Write builtins (52 to
// 59) are in the server's only, which leaves those client slots on the filler.
constexpr uint8_t CL = STDTABLE_CLIENT;

// Every standard builtin that works, in number order. The builtins a script calls only for debugging (#6,
// #28-#31) and the placeholder #79 are not declared for script authors.
constexpr stdbuiltin_t standard_rows[] = {
    {1, PF_makevectors, SV | CL, "void(vector ang) makevectors", false, 0},
    {2, PF_setorigin, SV | CL, "void(entity e, vector o) setorigin", false, 0},
    {3, PF_setmodel, SV, "void(entity e, string m) setmodel", false, 0},
    {4, PF_setsize, SV | CL, "void(entity e, vector min, vector max) setsize", false, 0},
    {6, PF_BreakMessage, SV | CL, nullptr, false, 0},
    {7, PF_random, SV | CL, "float() random", false, 12},
    {8, PF_sound, SV, "void(entity e, float chan, string samp, float vol, float atten) sound", false, 0},
    {9, PF_normalize, SV | CL, "vector(vector v) normalize", false, 0},
    {10, PF_error, SV | CL, "void(string e, ...) error", false, 2},
    {11, PF_objerror, SV | CL, "void(string e, ...) objerror", false, 3},
    {12, PF_vlen, SV | CL, "float(vector v) vlen", false, 9},
    {13, PF_vectoyaw, SV | CL, "float(vector v) vectoyaw", false, 10},
    {14, PF_spawn, SV | CL, "entity() spawn", false, 22},
    {15, PF_remove, SV | CL, "void(entity e) remove", false, 23},
    {16, PF_traceline, SV | CL, "void(vector v1, vector v2, float nomonsters, entity forent) traceline", false, 0},
    {17, PF_checkclient, SV, "entity() checkclient", true, 0},
    {18, PF_find, SV | CL, "entity(entity start, .string fld, string match) find", false, 24},
    {19, PF_precache_sound, SV, "string(string s) precache_sound", false, 29},
    {20, PF_precache_model, SV, "string(string s) precache_model", false, 0},
    {21, PF_stuffcmd, SV, "void(entity client, string s) stuffcmd", true, 0},
    {22, PF_findradius, SV | CL, "entity(vector org, float rad) findradius", false, 0},
    {23, PF_bprint, SV, "void(string s, ...) bprint", true, 0},
    {24, PF_sprint, SV, "void(entity client, string s, ...) sprint", true, 0},
    {25, PF_dprint, SV | CL, "void(string s, ...) dprint", false, 16},
    {26, PF_ftos, SV | CL, "string(float f) ftos", false, 17},
    {27, PF_vtos, SV | CL, "string(vector v) vtos", false, 19},
    {28, PF_PrintAllEdicts, SV | CL, nullptr, false, 0},
    {29, PF_StatementTraceEnable, SV | CL, nullptr, false, 0},
    {30, PF_StatementTraceDisable, SV | CL, nullptr, false, 0},
    {31, PF_PrintEdict, SV | CL, nullptr, false, 0},
    {32, PF_walkmove, SV | CL, "float(float yaw, float dist) walkmove", false, 0},
    {34, PF_droptofloor, SV | CL, "float() droptofloor", false, 0},
    {35, PF_lightstyle, SV, "void(float style, string value) lightstyle", false, 0},
    {36, PF_rint, SV | CL, "float(float v) rint", false, 34},
    {37, PF_floor, SV | CL, "float(float v) floor", false, 35},
    {38, PF_ceil, SV | CL, "float(float v) ceil", false, 36},
    {40, PF_checkbottom, SV | CL, "float(entity e) checkbottom", false, 0},
    {41, PF_pointcontents, SV | CL, "float(vector v) pointcontents", false, 0},
    {43, PF_fabs, SV | CL, "float(float f) fabs", false, 18},
    {44, PF_aim, SV, "vector(entity e, float speed) aim", true, 0},
    {45, PF_cvar, SV | CL, "float(string s) cvar", false, 14},
    {46, PF_localcmd, SV | CL, "void(string s) localcmd", false, 13},
    {47, PF_nextent, SV | CL, "entity(entity e) nextent", false, 37},
    {48, PF_particle, SV, "void(vector o, vector d, float color, float count) particle", false, 0},
    {49, PF_changeyaw, SV | CL, "void() changeyaw", false, 0},
    {51, PF_vectoangles, SV | CL, "vector(vector v) vectoangles", false, 11},
    {52, PF_WriteByte, SV, "void(float to, float f) WriteByte", true, 0},
    {53, PF_WriteByte, SV, "void(float to, float f) WriteChar", true, 0},
    {54, PF_WriteShort, SV, "void(float to, float f) WriteShort", true, 0},
    {55, PF_WriteLong, SV, "void(float to, float f) WriteLong", true, 0},
    {56, PF_WriteCoord, SV, "void(float to, float f) WriteCoord", true, 0},
    {57, PF_WriteAngle, SV, "void(float to, float f) WriteAngle", true, 0},
    {58, PF_WriteString, SV, "void(float to, string s) WriteString", true, 0},
    {59, PF_WriteEntity, SV, "void(float to, entity s) WriteEntity", true, 0},
    {67, PF_movetogoal, SV | CL, "void(float step) movetogoal", false, 0},
    {68, PF_precache_file, SV | CL, "string(string s) precache_file", false, 28},
    {69, PF_makestatic, SV, "void(entity e) makestatic", false, 0},
    {70, PF_changelevel, SV, "void(string s) changelevel", true, 0},
    {72, PF_cvar_set, SV | CL, "void(string var, string val) cvar_set", false, 15},
    {73, PF_centerprint, SV, "void(entity client, string s, ...) centerprint", true, 0},
    {74, PF_ambientsound, SV, "void(vector pos, string samp, float vol, float atten) ambientsound", false, 0},
    {75, PF_precache_model, SV, "string(string s) precache_model2", false, 0},
    {76, PF_precache_sound, SV, "string(string s) precache_sound2", false, 0},
    {77, PF_precache_file, SV | CL, "string(string s) precache_file2", false, 0},
    {78, PF_setspawnparms, SV, "void(entity e) setspawnparms", true, 0},
    {79, PF_ReturnZero, SV, nullptr, false, 0},
    {90, PF_centerprint, SV, nullptr, false, 0},
    {91, PF_bprint, SV, nullptr, false, 0},
    {92, PF_sprint, SV, nullptr, false, 0},
};

// Builds one table of N slots from the rows whose mask shares a bit with `table`, in two steps:
// fill every slot, then overwrite the slots that have a row. The order of the rows does not matter
// as long as no two rows for the same table share a number; if they did, the later one would win.
// N and `table` are independent, so the caller has to pair the right size with the right bit.
// Being constexpr, it can run at compile time, and that needs the rows to be constexpr as well.
template <size_t N>
constexpr std::array<builtin_t, N> StandardTable(uint8_t table) {
    // The empty braces set every slot to null, so the array never holds indeterminate values, not
    // even before the fill. Constant evaluation may not read an uninitialized value, so this also
    // keeps the function usable there.
    std::array<builtin_t, N> t{};
    // This has to come before the loop, since it writes every slot and would wipe out the rows if
    // it ran afterwards. It leaves no null in the table: a number without a row, or with a row for
    // the other table only, leads to PF_Fixme. In the server table that covers slot 0 and the gaps
    // 5, 33, 39, 42, 50, 60 to 66, 71 and 80 to 89. Some of these numbers, such as 60 for "sin"
    // and 80 for "infokey", belong to extension rows, which this function does not read.
    t.fill(PF_Fixme);
    // The mask test picks the table and the size test keeps the write inside the array. Row 20,
    // precache_model, has only SV: for the server, SV & SV is nonzero and 20 < 93, so slot 20 gets
    // the function; for the client, SV & CL is 0 and slot 20 keeps PF_Fixme. Row 16, traceline,
    // passes both times. N is cast to a signed type so that the comparison with the row's number
    // is not a mix of signed and unsigned. Only the upper end is tested, so row numbers must not
    // be negative; the lowest here is 1.
    for (const stdbuiltin_t& row : standard_rows)
        if ((row.tables & table) && row.number < static_cast<int32_t>(N)) t[row.number] = row.function;
    return t;
}

// Every standard row lands in this table, since each has the SV bit and the highest number, 92, is
// the last slot. A function may sit in more than one slot: centerprint is at 73 and 90, bprint at
// 23 and 91, sprint at 24 and 92. Slots 90 to 92 are also the numbers of the extension rows
// "tracebox", "randomvec" and "getlight", so a number in that range does not name a single builtin
// without knowing which list it refers to.
const std::array<builtin_t, SERVER_TABLE_SIZE> server_table = StandardTable<SERVER_TABLE_SIZE>(SV);
// Built from the same rows with the other bit and the smaller size. The size and the mask must
// change together: the SV bit with this size would still compile, but would put server functions
// in the client's slots and drop rows 79 and 90 to 92. The table is const, so a slot cannot be
// replaced at run time; a change is made in the rows.
const std::array<builtin_t, CLIENT_TABLE_SIZE> client_table = StandardTable<CLIENT_TABLE_SIZE>(CL);

}  // namespace

// The span takes its length from the array, so a new row is counted without any constant to
// update. Unlike the other three, it gives write access, and a write changes the one list that
// both instances share. Callers must not reorder the rows, because place gives a numberless row
// its number: "etof" is at index 6 and "ftoe" at 7, and one row inserted above them would move
// them to 7 and 8.
std::span<extbuiltin_t> PR_ExtensionBuiltins() {
    return extension_rows;
}

// These are the rows, not a table: the index is a position in the list and the builtin's number is
// the row's own member. They part early, because number 5 has no row: index 4 holds number 6. The
// declaration is null in some rows, including the repeats at 90 to 92, so it must be tested before
// it is used as text.
std::span<const stdbuiltin_t> PR_StandardBuiltins() {
    return standard_rows;
}

// Here the index is the builtin number itself, so slot 1 is makevectors and slot 0 is the filler.
// The span's [] operator makes no promise to check its index, so a number taken from a program has
// to be compared with size() first, which is 93. No slot within that range is null.
std::span<const builtin_t> PR_ServerBuiltins() {
    return server_table;
}

// Indexed by number in the same way, but with 79 slots, so a number that is valid for the server,
// such as 90, lies outside this span. A bound taken from the server's table must not be reused
// here. Within range, a builtin that only the server has gives PF_Fixme rather than null, so a
// null test does not show whether the client has it; the masks in the standard rows do.
std::span<const builtin_t> PR_ClientBuiltins() {
    return client_table;
}
