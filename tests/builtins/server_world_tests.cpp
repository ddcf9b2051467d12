// The server builtins a level's spawn functions call: the precache lists, light styles, placing entities in the
// collision world, static entities and ambient sounds, on a small map spawned as the map command does.
#include <gtest/gtest.h>

#include <string>

#include "builtins/registry.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/cvar.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "kit/map_builder.h"
#include "kit/script_compiler.h"
#include "models/model.h"
#include "models/model_table.h"
#include "models/visibility.h"
#include "server/level_spawn.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "server_level.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/vm_strings.h"

namespace {

// worldspawn and func_door run while the map is spawned; the t_ functions wait to be called by a
// test and leave their results in globals. Several results are often packed into one float by
// powers of ten, such as result * 10 + another. The repeated precache calls and the out-of-range
// light style in worldspawn are deliberate, and the indices tested below depend on the order of
// its precaches.
constexpr const char* PROGRAM = R"(
builtin void setorigin(entity e, vector o) = 2;
builtin void setmodel(entity e, string m) = 3;
builtin void setsize(entity e, vector low, vector high) = 4;
builtin entity spawn() = 14;
builtin entity checkclient() = 17;
builtin string precache_sound(string s) = 19;
builtin string precache_model(string s) = 20;
builtin string ftos(float f) = 26;
builtin float droptofloor() = 34;
builtin void lightstyle(float style, string pattern) = 35;
builtin void makestatic(entity e) = 69;
builtin void ambientsound(vector pos, string sample, float volume, float attenuation) = 74;
builtin string precache_model2(string s) = 75;
builtin string precache_sound2(string s) = 76;
builtin void WriteByte(float to, float f) = 52;
builtin void WriteChar(float to, float f) = 53;
builtin void WriteShort(float to, float f) = 54;
builtin void WriteLong(float to, float f) = 55;
builtin void WriteString(float to, string s) = 58;
builtin void WriteEntity(float to, entity e) = 59;
builtin void WriteFloat(float to, float f) = 280;
builtin void WriteUnterminatedString(float to, string s) = 456;
builtin entity edict_num(float n) = 459;
builtin void changelevel(string s) = 70;
builtin void traceline(vector v1, vector v2, float nomonsters, entity forent) = 16;
builtin float pointcontents(vector v) = 41;
builtin void sprint(entity client, string s, ...) = 24;
builtin void centerprint(entity client, string s, ...) = 73;
builtin void setspawnparms(entity e) = 78;
builtin entity findradius(vector org, float rad) = 22;
builtin vector aim(entity e, float speed) = 44;
builtin void makevectors(vector angles) = 1;
builtin entity copyentity(entity from, ...) = 400;
builtin void tracebox(vector start, vector mins, vector maxs, vector end, float nomonsters, entity ent) = 90;
builtin void tracetoss(entity ent, entity ignore) = 64;
builtin void clientcommand(entity e, string s) = 440;
builtin float clienttype(entity e) = 455;
builtin entity spawnclient() = 454;
builtin void dropclient(entity e) = 453;
builtin void touchtriggers(...) = 279;
builtin float checkpvs(vector viewpos, entity e) = 240;
builtin void remove(entity e) = 15;
builtin entity find(entity start, field string f, string match) = 18;
builtin void setmodelindex(entity e, float index) = 333;
builtin float frameforname(float modidx, string name) = 276;
builtin float frameduration(float modidx, float framenum) = 277;
builtin string frametoname(float modidx, float framenum) = 284;
builtin float getsurfacenumpoints(entity e, float s) = 434;
builtin vector getsurfacepoint(entity e, float s, float n) = 435;
builtin vector getsurfacenormal(entity e, float s) = 436;
builtin string getsurfacetexture(entity e, float s) = 437;
builtin float getsurfacenearpoint(entity e, vector p) = 438;
builtin vector getsurfaceclippedpoint(entity e, float s, vector p) = 439;
builtin vector getsurfacepointattribute(entity e, float s, float n, float a) = 486;
builtin float getsurfacenumtriangles(entity e, float s) = 628;
builtin vector getsurfacetriangle(entity e, float s, float n) = 629;
var vector aimed;
var entity made;
var entity e1;
var entity e2;
var entity e3;
var entity found;
var float result;
var float svs_maxclients;
var string text;
func void worldspawn() {
    precache_model("progs/torch.mdl");
    text = precache_sound("misc/hum.wav");
    precache_sound2("misc/hum.wav");
    precache_model2("progs/torch.mdl");
    precache_sound(ftos(12));
    lightstyle(0, "m");
    lightstyle(2, ftos(345));
    lightstyle(64, "z");
}
func void func_door() { setmodel(self, self.model); }
func void t_place() {
    made = spawn();
    setsize(made, vec(-16, -16, -24), vec(16, 16, 32));
    setorigin(made, vec(10, 20, 100));
    self = made;
    result = droptofloor();
}
func void t_drop_outside() {
    made = spawn();
    setorigin(made, vec(0, 0, 1000));
    self = made;
    result = droptofloor();
}
func void t_backwards() { made = spawn(); setsize(made, vec(0, 0, 8), vec(0, 0, 4)); }
func void t_bad_string() { precache_model(" x"); }
var entity skewed;
func void t_touch_skewed() { touchtriggers(skewed); }
func void t_touch_skewed_self() { self = skewed; touchtriggers(); }
func void t_unlisted_model() { made = spawn(); setmodel(made, "progs/other.mdl"); }
func void t_unlisted_third() { made = spawn(); setmodel(made, "progs/third.mdl"); }
func void t_static() {
    made = spawn();
    setmodel(made, "progs/torch.mdl");
    setorigin(made, vec(1, 2, 3));
    made.frame = 2;
    makestatic(made);
}
func void t_write_init() {
    WriteByte(3, 300);
    WriteChar(3, -1);
    WriteShort(3, 258);
    WriteLong(3, -2);
    WriteString(3, "hi");
    WriteEntity(3, edict_num(2));
    WriteFloat(3, 1.5);
    WriteUnterminatedString(3, "abc");
    WriteUnterminatedString(3, "");
}
func void t_write_bad() { WriteByte(4, 1); }
func void t_write_world() { msg_entity = world; WriteByte(1, 1); }
func void t_write_idle_slot() { msg_entity = edict_num(1); WriteByte(1, 1); }
func void t_changelevel_bad() { changelevel("a;quit"); changelevel("b\"c"); changelevel("d\ne"); }
func void t_changelevel_twice() { changelevel("second"); changelevel("third"); }
func void t_trace() { traceline(vec(10, 20, 100), vec(10, 20, -100), 0, world); }
field float gravity;
var vector box_end;
var float box_fraction;
func void t_box() {
    tracebox(vec(10, 20, 100), vec(-16, -16, -24), vec(16, 16, 32), vec(10, 20, -100), 0, world);
    box_end = trace_endpos;
    box_fraction = trace_fraction;
    traceline(vec(10, 20, 100), vec(10, 20, -100), 0, world);
}
func void t_box_open() { tracebox(vec(10, 20, 100), vec(-1, -1, -1), vec(1, 1, 1), vec(10, 60, 100), 0, world); }
func void t_box_nan() { aimed = vec(0, 0, 0) / 0; tracebox(aimed, vec(0, 0, 0), vec(0, 0, 0), vec(1, 1, 1), 0, world); }
func void t_toss(float g) {
    made = spawn(); setsize(made, vec(-4, -4, -4), vec(4, 4, 4)); setorigin(made, vec(100, 0, 150));
    made.velocity = vec(400, 0, 0); made.gravity = g;
    tracetoss(made, e1);
}
func void t_toss_full() { e1 = made; t_toss(0); }
func void t_toss_half() { e1 = made; t_toss(0.5); }
func void t_toss_through() {
    made = spawn(); setsize(made, vec(-4, -4, -4), vec(4, 4, 4)); setorigin(made, vec(100, 0, 150));
    tracetoss(made, world);
}
func void t_toss_fast() { made = spawn(); made.velocity = vec(5000, 0, 0); tracetoss(made, made); }
func void t_toss_world() { tracetoss(world, world); }
func void t_toss_nan() {
    made = spawn(); setsize(made, vec(-4, -4, -4), vec(4, 4, 4)); setorigin(made, vec(100, 0, 150));
    made.velocity = vec(0, 0, 0) / 0;
    tracetoss(made, world);
}
func void SetNewParms() {}
func void ClientDisconnect() {}
func void t_bot() {
    e1 = spawnclient();
    e2 = spawnclient();
    result = clienttype(e1) * 100 + clienttype(world) * 10 + clienttype(edict_num(svs_maxclients + 1));
    clientcommand(e1, "botline one");
    clientcommand(e1, "localline");
}
func void t_bot_drop() { dropclient(e1); result = clienttype(e1); }
func void t_command_world() { clientcommand(world, "botline"); }
var entity toucher;
var float touches;
func void trigger_touch() { touches += 1; toucher = other; found = self; }
func void t_touch() {
    e1 = spawn(); e1.solid = 1; e1.touch = trigger_touch; setsize(e1, vec(-8, -8, -8), vec(8, 8, 8));
    setorigin(e1, vec(50, 50, 50));
    e2 = spawn(); e2.solid = 2; setsize(e2, vec(-4, -4, -4), vec(4, 4, 4));
    self = e2;
    touchtriggers();
    result = touches;
    touchtriggers(e2, vec(50, 50, 52));
    made = self;
}
func void t_check(vector at) { e1 = spawn(); setorigin(e1, at); self = e1; found = checkclient(); }
func void t_check_inside() { t_check(vec(-100, 0, 50)); }
func void t_check_outside() { t_check(vec(0, 0, 5000)); }
func void t_pvs() {
    e1 = spawn(); setmodel(e1, "progs/torch.mdl"); setorigin(e1, vec(100, 100, 20));
    e2 = spawn();
    result = checkpvs(vec(0, 0, 50), e1) * 10 + checkpvs(vec(0, 0, 50), e2);
}
func void t_contents() { result = pointcontents(vec(0, 0, 100)) * 10 + pointcontents(vec(0, 0, -8)); }
func void t_print() {
    sprint(edict_num(1), "a", "b");
    centerprint(edict_num(1), "c");
    sprint(edict_num(2), "x");
    sprint(world, "y");
}
func void t_parms() { setspawnparms(edict_num(1)); }
func void t_parms_world() { setspawnparms(world); }
func void t_radius() {
    e1 = spawn(); e1.solid = 2; setorigin(e1, vec(3, 4, 0));
    e2 = spawn(); e2.solid = 0; setorigin(e2, vec(0, 0, 0));
    e3 = spawn(); e3.solid = 1; setorigin(e3, vec(0, 0, 0));
    made = spawn(); made.solid = 2; setorigin(made, vec(0, 0, 6));
    found = findradius(vec(0, 0, 0), 5);
}
func void t_aim() {
    e1 = spawn(); e1.solid = 3; setsize(e1, vec(-16, -16, -24), vec(16, 16, 32)); setorigin(e1, vec(0, 0, 24));
    e2 = spawn(); e2.solid = 3; e2.takedamage = 2; setsize(e2, vec(-16, -16, -24), vec(16, 16, 32));
    setorigin(e2, vec(200, 40, 64));
    makevectors(vec(0, 0, 0));
    aimed = aim(e1, 1000);
}
var entity door;
var float facing;
var float near;
var float far;
var vector v1;
var vector v2;
var vector v3;
var vector v4;
var vector v5;
var string name;
func void t_surfaces() {
    door = find(world, classname, "func_door");
    facing = 0;
    while (getsurfacenormal(door, facing) != vec(1, 0, 0)) facing = facing + 1;
    result = getsurfacenumpoints(door, facing) * 100 + getsurfacenumtriangles(door, facing) * 10
        + getsurfacenumpoints(door, 99);
    v1 = getsurfacetriangle(door, facing, 1);
    v2 = getsurfacetriangle(door, facing, 2);
    near = getsurfacenearpoint(door, vec(13, 0, 48));
    far = getsurfacenearpoint(door, vec(30, 0, 48));
    v3 = getsurfaceclippedpoint(door, facing, vec(18, 0, 48));
    v4 = getsurfaceclippedpoint(door, facing, vec(18, 100, 48));
    v5 = getsurfacepointattribute(door, facing, 0, 3);
    name = getsurfacetexture(door, facing);
}
func void t_surface_attribute() { v1 = getsurfacepointattribute(door, facing, 0, 7); v2 = getsurfacenormal(door, 99); }
func void t_frames() {
    result = (frameforname(3, "stand1") + 1) * 10 + frameforname(3, "Stand1") + frameforname(1, "stand1") * 100;
    far = frameduration(3, 1) * 10 + frameduration(3, 0) + frameduration(3, 5) * 1000;
    name = frametoname(3, 0);
}
func void t_modelindex() {
    made = spawn(); setmodelindex(made, 3); v1 = made.mins; v2 = made.maxs;
    e1 = spawn(); setmodelindex(e1, 0); v3 = e1.maxs;
}
field float last_word;
func void t_copy() {
    e1 = spawn(); e1.solid = 2; e1.last_word = 7; setsize(e1, vec(-4, -4, -4), vec(4, 4, 4));
    setorigin(e1, vec(40, 0, 20));
    made = copyentity(e1);
    found = findradius(vec(40, 0, 20), 2);
}
func void t_copy_free() { e1 = spawn(); e2 = spawn(); remove(e2); made = copyentity(e1, e2); }
func void t_late_sound() { precache_sound("misc/late.wav"); }
func void t_ambient() {
    ambientsound(vec(4, 5, 6), "misc/hum.wav", 0.5, 3);
    ambientsound(vec(4, 5, 6), "misc/none.wav", 1, 1);
}
)";

// A whole level is spawned anew for each test, so a test may overwrite the lists, the client slots
// or the entities without disturbing the next one.
struct ServerBuiltinTest : testing::Test, ServerLevel {
    ServerBuiltinTest() : ServerLevel(PROGRAM) {}
    // The global holds an entity as the script's own reference, which has to be converted to a
    // pointer. It is read at each call, so the result follows whatever entity the last script
    // function stored in `made`.
    edict_t* Made() { return PROG_TO_EDICT(Global("made")->i); }
};

// Index 1 is the map and index 2 its one submodel, so the script's first model gets index 3. The
// torch is precached twice and the hum three lines apart by two different builtins, yet each fills
// one entry. The null after the last entry is what shows that no duplicate was added.
TEST_F(ServerBuiltinTest, PrecachesFillTheListsOnceEachWithTheirOwnCopies) {
    ASSERT_TRUE(sv.active);
    EXPECT_STREQ(sv.model_precache[1], "maps/test.bsp");
    EXPECT_STREQ(sv.model_precache[2], "*1");
    EXPECT_STREQ(sv.model_precache[3], "progs/torch.mdl");
    EXPECT_STREQ(sv.model_precache[4], "progs/player.mdl");
    EXPECT_EQ(sv.model_precache[5], nullptr);
    EXPECT_STREQ(sv.sound_precache[1], "misc/hum.wav");
    EXPECT_STREQ(sv.sound_precache[2], "12");
    EXPECT_EQ(sv.sound_precache[3], nullptr);
    EXPECT_EQ(PR_GetString(Global("text")->i), std::string("misc/hum.wav"));
    // A temp string handed to a list is copied: the ring taking every buffer again changes nothing.
    for (int i = 0; i < PR_TEMPSTRING_COUNT; ++i) PR_GetTempString()[0] = 'x';
    // "12" and "345" were made by ftos, in temporary buffers. After the loop has written into the
    // whole ring, a list that had stored the pointer would no longer read the same text.
    EXPECT_STREQ(sv.sound_precache[2], "12");
    EXPECT_STREQ(sv.lightstyles[2], "345");
}

// Precaching normally belongs to the spawn functions; a late sound is still accepted here with a
// warning, and clients that already hold the list must be told. Two slots are set up by hand,
// differing in one extension flag, so that the same call shows both outcomes.
TEST_F(ServerBuiltinTest, ASoundPrecachedDuringPlayIsAnnouncedToClientsWithExtensions) {
    ASSERT_EQ(sv.server_phase, SERVER_ACTIVE);
    // Frees index 2, so the late sound is stored there and the index in the message is known.
    sv.sound_precache[2] = nullptr;  // the level listed one sound
    const uint32_t ext2[] = {PEXT2_REPLACEMENTDELTAS, 0};
    for (int i = 0; i < 2; ++i) {
        svclient_t* client = &svs.clients[i];
        client->active = 1;
        client->ext2_flags = ext2[i];
        // Gives the slot an empty message over its own storage; without a buffer there would be
        // nothing to write to, as the slot never went through a connection.
        client->reliable = {true, false, client->reliable_data, CLIENT_RELIABLE_SIZE, 0};
    }
    svs.maxclients = 2;
    EXPECT_TRUE(Contains(Call("t_late_sound"),
                         "PF_precache_sound(\"misc/late.wav\"): Precache should only be done in spawn functions"));
    EXPECT_STREQ(sv.sound_precache[2], "misc/late.wav");
    const sizebuf_t& with = svs.clients[0].reliable;
    // The message is 17 bytes: one for its type, two for the index, 13 characters and the
    // terminator. The index 2 is sent low byte first with the top bit set, 0x8002. The length is
    // given explicitly because the text ends in a zero byte that a plain string comparison would
    // drop.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(with.data), static_cast<size_t>(with.cursize)),
              std::string("\x36\x02\x80misc/late.wav\0", 17));
    EXPECT_EQ(svs.clients[1].reliable.cursize, 0);
}

// Style 64 is one past the last valid style, 63. The refusal happened in worldspawn, so its
// message is in the text kept from the spawn and not in the output of a later call.
TEST_F(ServerBuiltinTest, LightStylesSetTheirPatternAndRefuseOutOfRange) {
    EXPECT_STREQ(sv.lightstyles[0], "m");
    EXPECT_STREQ(sv.lightstyles[2], "345");
    EXPECT_EQ(sv.lightstyles[1], nullptr);
    EXPECT_TRUE(Contains(spawn_output, "PF_lightstyle: invalid style 64")) << spawn_output;
}

TEST_F(ServerBuiltinTest, SetmodelTakesABrushModelsBoundsAndDroptofloorLandsOnTheFloor) {
    // Edict 0 is the world and the player slots follow it, so the map's first own entity, here the
    // door, comes right after the last slot.
    edict_t* door = EDICT_NUM(svs.maxclients + 1);
    EXPECT_EQ(ED_Float(door, FIELD_MODELINDEX), 2);
    EXPECT_STREQ(PR_GetString(ED_Int(door, FIELD_MODEL)), "*1");
    const float* mins = ED_Vector(door, FIELD_MINS);
    const float* size = ED_Vector(door, FIELD_SIZE);
    // A brush model's clip bounds reach one unit past its faces.
    EXPECT_EQ(mins[0], -9);
    // The door's faces lie at 32 units to either side, 8 in front and behind, and from 0 to 96 in
    // height. With one unit added on each side the sizes are 66, 18 and 98.
    EXPECT_EQ(mins[1], -33);
    EXPECT_EQ(mins[2], -1);
    EXPECT_EQ(size[0], 18);
    EXPECT_EQ(size[1], 66);
    EXPECT_EQ(size[2], 98);

    // The box reaches 24 units below the origin and the floor is at 0, so the entity comes to rest
    // at 24 plus the 1/32 that a trace keeps clear of a surface.
    Call("t_place");
    EXPECT_EQ(Global("result")->f, 1);
    const float* origin = ED_Vector(Made(), FIELD_ORIGIN);
    EXPECT_EQ(origin[0], 10);
    EXPECT_EQ(origin[1], 20);
    // The trace stops its distance epsilon above the floor.
    EXPECT_EQ(origin[2], 24.03125f);
    EXPECT_EQ(static_cast<int>(ED_Float(Made(), FIELD_FLAGS)) & 512, 512);
    EXPECT_EQ(ED_Vector(Made(), FIELD_SIZE)[2], 56);

    // At height 1000 the entity is outside the room, so no floor is found: the builtin returns 0
    // and leaves the origin where it was.
    Call("t_drop_outside");
    EXPECT_EQ(Global("result")->f, 0);
    EXPECT_EQ(ED_Vector(Made(), FIELD_ORIGIN)[2], 1000);
}

// A script error reaches the test as a HostError. Call then returns nothing, so the message is
// taken from the captured output. The skewed entity is passed once as an argument and once as
// self, because touchtriggers has to check whichever of the two it uses.
TEST_F(ServerBuiltinTest, BadArgumentsEndTheRunWithTheirError) {
    struct Case {
        const char* function;
        const char* message;
    };
    const Case cases[] = {
        {"t_backwards", "backwards mins/maxs"},
        {"t_bad_string", "Bad string"},
        {"t_touch_skewed", "bad entity value 3"},
        {"t_touch_skewed_self", "bad entity value 3"},
    };
    Global("skewed")->i = 3;  // not a multiple of the edict size
    for (const Case& c : cases) {
        EXPECT_THROW(Call(c.function), HostError) << c.function;
        EXPECT_TRUE(Contains(core.Output(), c.message)) << c.function;
    }
}

// The first five model indices are 0 to 4, so the new model becomes number 5 and is usable at
// once. With extensions switched off the same mistake ends the run, and slot 6 has to stay empty:
// the name is refused before it's stored.
TEST_F(ServerBuiltinTest, AnUnlistedModelIsAddedWithAWarningOnlyWithExtensions) {
    EXPECT_TRUE(Contains(Call("t_unlisted_model"), "PF_setmodel(\"progs/other.mdl\"): Model was not precached"));
    EXPECT_STREQ(sv.model_precache[5], "progs/other.mdl");
    EXPECT_EQ(ED_Float(Made(), FIELD_MODELINDEX), 5);

    Cvar_Set("pr_checkextension", "0");
    EXPECT_THROW(Call("t_unlisted_third"), HostError);
    EXPECT_TRUE(Contains(core.Output(), "no precache: progs/third.mdl"));
    EXPECT_EQ(sv.model_precache[6], nullptr);
}

// The entity's visible state is copied into the level's list of statics before the edict is given
// up. Model index 3 is the torch.
TEST_F(ServerBuiltinTest, MakestaticKeepsTheStateAndFreesTheEntity) {
    Call("t_static");
    ASSERT_EQ(sv.num_statics, 1);
    const entitystate_t& s = sv.statics[0];
    EXPECT_EQ(s.modelindex, 3);
    EXPECT_EQ(s.frame, 2);
    EXPECT_EQ(s.origin[0], 1);
    EXPECT_EQ(s.origin[2], 3);
    // The script sets neither scale, colour nor alpha, so these are the neutral values a static
    // starts with; here 16 and 32 are the encoded defaults, not zero.
    EXPECT_EQ(s.scale, 16);
    EXPECT_EQ(s.colormod[0], 32);
    EXPECT_EQ(s.alpha, 0);
    // The edict's memory stays in place after it is freed, so its flag can still be read through
    // the old reference.
    EXPECT_TRUE(Made()->free);
}

TEST_F(ServerBuiltinTest, CopyentityCopiesEveryFieldAndLinksTheCopy) {
    Call("t_copy");
    edict_t* made = Made();
    EXPECT_NE(made, PROG_TO_EDICT(Global("e1")->i));
    // last_word is the last field the program declares, so a copy that stopped at the engine's own
    // fields, or short of the end, would lose the 7.
    EXPECT_EQ(ED_Float(made, ED_LookupFieldDef("last_word")->ofs), 7);
    EXPECT_EQ(ED_Float(made, FIELD_ORIGIN), 40);
    // Both are found where the original stands: the copy was linked into the collision world.
    const edict_t* found = PROG_TO_EDICT(Global("found")->i);
    // The order in which the two entities are chained isn't fixed here. The checks accept either
    // one first and then require that the next is the other.
    EXPECT_TRUE(found == made || found == PROG_TO_EDICT(Global("e1")->i));
    const edict_t* next = PROG_TO_EDICT(ED_Int(const_cast<edict_t*>(found), FIELD_CHAIN));
    EXPECT_TRUE(next == made || next == PROG_TO_EDICT(Global("e1")->i));
    EXPECT_NE(next, found);
    // The second form copies into a given entity. Here that entity was removed beforehand, so the
    // call reports it instead of filling a free edict.
    EXPECT_TRUE(Contains(Call("t_copy_free"), "PF_copyentity: entity is free\n"));
}

// A script vector is three neighbouring globals; this gathers them into a value that can be
// compared as a whole and no longer changes with the script.
vec3_t Vector(const kcvalue_t* v) {
    return {{v[0].f, v[1].f, v[2].f}};
}

// The script doesn't rely on surface numbers: it steps through the door's surfaces until one faces
// along +x and uses that number from then on. The expected points follow from that face, which
// lies at x = 8, is 64 wide and 96 high.
TEST_F(ServerBuiltinTest, SurfaceQueriesReadTheDoorsOwnSurfaces) {
    Call("t_surfaces");
    EXPECT_EQ(Global("result")->f, 420);  // four points, two triangles, no surface 99
    // The four corners are cut into a fan that starts at corner 0, so triangle 0 uses corners 0,
    // 1, 2 and triangle 1 uses 0, 2, 3. A square has no triangle 2, and asking for it gives a zero
    // vector.
    EXPECT_EQ(Vector(Global("v1")), (vec3_t{{0, 2, 3}}));
    EXPECT_EQ(Vector(Global("v2")), vec3_origin);
    // The first point is 5 units in front of the face and finds it. The second is 22 units away,
    // beyond the search's reach, and gives -1 rather than the nearest surface at any distance.
    EXPECT_EQ(Global("near")->f, Global("facing")->f);
    EXPECT_EQ(Global("far")->f, -1);
    EXPECT_EQ(Vector(Global("v3")), (vec3_t{{8, 0, 48}}));   // the foot of the perpendicular
    EXPECT_EQ(Vector(Global("v4")), (vec3_t{{8, 32, 48}}));  // pulled back onto the nearest edge
    EXPECT_EQ(Vector(Global("v5")), (vec3_t{{1, 0, 0}}));
    EXPECT_EQ(std::string(PR_GetString(Global("name")->i)), "stone");
    // An unsupported attribute prints a message and gives a zero vector, and so does, without this
    // message, the normal of a surface that doesn't exist. The zero checks matter because v1 and
    // the door still hold values from the call before.
    EXPECT_TRUE(Contains(Call("t_surface_attribute"), "PF_getsurfacepointattribute: attribute 7 not supported\n"));
    EXPECT_EQ(Vector(Global("v1")), vec3_origin);
    EXPECT_EQ(Vector(Global("v2")), vec3_origin);
}

// "stand1" is frame 0 of model 3, so its term is (0 + 1) * 10 = 10. "Stand1" isn't found and adds
// -1, and the map, model 1, gives -1 times 100. The sum is -91; adding 1 to the first term tells a
// found frame 0 from a result that was never set.
TEST_F(ServerBuiltinTest, FrameQueriesFindAliasFramesByNameAndNumber) {
    Call("t_frames");
    EXPECT_EQ(Global("result")->f, 10 - 1 - 100);  // case counts; a brush model has no frames
    // A group lasts its poses times its first interval; a single frame has no interval of its own.
    EXPECT_FLOAT_EQ(Global("far")->f, 7.5f);
    EXPECT_EQ(std::string(PR_GetString(Global("name")->i)), "stand1");
}

// The first box is the one the torch model was fitted to. Index 0 means no model and leaves an
// empty box.
TEST_F(ServerBuiltinTest, SetmodelindexTakesTheModelsBoxOrNone) {
    Call("t_modelindex");
    EXPECT_EQ(Vector(Global("v1")), (vec3_t{{-8, -8, 0}}));
    EXPECT_EQ(Vector(Global("v2")), (vec3_t{{8, 8, 32}}));
    EXPECT_EQ(Vector(Global("v3")), vec3_origin);
    Cvar_Set("sv_gameplayfix_setmodelrealbox", "0");  // an alias model's clip box is empty
    // The script spawns new entities on this second run, so the zero boxes come from the changed
    // cvar and not from what the first run left behind.
    Call("t_modelindex");
    EXPECT_EQ(Vector(Global("v1")), vec3_origin);
    EXPECT_EQ(Vector(Global("v2")), vec3_origin);
}

// Values are cut to their size and sent low byte first: 300 keeps 300 - 256 = 44, or 0x2c, 258
// becomes 02 01, and entity 2 takes two bytes. The float 1.5 is 0x3FC00000, sent as 00 00 c0 3f.
// "hi" carries its terminator, "abc" doesn't, and the empty unterminated string adds nothing. That
// makes 1 + 1 + 2 + 4 + 3 + 2 + 4 + 3 = 20 bytes.
TEST_F(ServerBuiltinTest, WritesAppendTheirBytesToTheChosenMessage) {
    // Spawning the level has already written to this buffer, so the test looks at what is added
    // behind the present end.
    const int start = sv.signon_buffer.cursize;
    Call("t_write_init");
    // The literal is split before "abc" because a, b and c are hexadecimal digits and would
    // otherwise be read as part of the escape \x3f. The explicit length keeps the zero bytes.
    const std::string expected(
        "\x2c\xff\x02\x01\xfe\xff\xff\xffhi\0\x02\x00\x00\x00\xc0\x3f"
        "abc",
        20);
    ASSERT_EQ(sv.signon_buffer.cursize - start, 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sv.signon_buffer.data) + start, 20), expected);

    // A slot that never connected has no message to write to: the data goes nowhere.
    const int reliable = svs.clients[0].reliable.cursize;
    Call("t_write_idle_slot");
    EXPECT_EQ(svs.clients[0].reliable.cursize, reliable);

    struct Case {
        const char* function;
        const char* message;
    };
    // Destination 4 isn't a valid one for this call, and destination 1 needs msg_entity to be a
    // player, which the world is not. Both end the script's run.
    for (const Case& c :
         {Case{"t_write_bad", "WriteDest: bad destination"}, Case{"t_write_world", "WriteDest: not a client"}}) {
        EXPECT_THROW(Call(c.function), HostError) << c.function;
        EXPECT_TRUE(Contains(core.Output(), c.message)) << c.function;
    }
}

TEST_F(ServerBuiltinTest, TracelineFillsTheTraceGlobalsAndPointcontentsReadsTheWorld) {
    Call("t_trace");
    // The line is 200 units long, from 100 down to -100. It stops at 0.03125, so it has covered
    // 99.96875 of them, a fraction of 0.49984375.
    EXPECT_FLOAT_EQ(Global("trace_fraction")->f, 0.49984375f);  // stopped the epsilon short of the floor
    const kcvalue_t* end = Global("trace_endpos");
    EXPECT_EQ(end[0].f, 10);
    EXPECT_EQ(end[2].f, 0.03125f);
    EXPECT_EQ(Global("trace_plane_normal")[2].f, 1);
    // Entity reference 0 is the world, the thing that was hit.
    EXPECT_EQ(Global("trace_ent")->i, 0);
    EXPECT_EQ(Global("trace_startsolid")->f, 0);

    Call("t_contents");
    EXPECT_EQ(Global("result")->f, -12);  // empty (-1) above the floor, solid (-2) inside it
}

// t_box sweeps the box and then a line along the same path. The second trace overwrites the trace
// globals, so the script saves the box's end and fraction in globals of its own first.
TEST_F(ServerBuiltinTest, TraceboxSweepsItsBox) {
    Call("t_box");
    // The box stops its own depth above the floor; the line goes on to the floor.
    EXPECT_FLOAT_EQ(Global("box_end")[2].f, 24.03125f);
    // The box covers 75.96875 of the 200 units, about 0.38, before its underside meets the floor,
    // against nearly 0.5 for the line.
    EXPECT_LT(Global("box_fraction")->f, Global("trace_fraction")->f);
    Call("t_box_open");
    // Nothing stands in the way of this sideways sweep, so the fraction is the full 1. The entity
    // is still reference 0, so a script has to look at the fraction to tell a miss from hitting
    // the world.
    EXPECT_EQ(Global("trace_fraction")->f, 1);
    EXPECT_EQ(Global("trace_ent")->i, 0);
    // The script gets a vector of NaNs by dividing zero by zero; the builtin reports it and
    // carries on with a repaired start.
    EXPECT_TRUE(Contains(Call("t_box_nan"), "NAN in traceline:\n"));
    EXPECT_EQ(sv.kcvm.globals[GLOBAL_PARM0].f, 0);  // the script sees the origin it was traced from
}

TEST_F(ServerBuiltinTest, TracetossFliesUnderGravityUntilItHitsSomething) {
    // A gravity field of 0 counts as unset and means full gravity, not weightlessness. That is why
    // this run ends lower than the next one, whose field is 0.5.
    Call("t_toss_full");
    const float full = Global("trace_endpos")[2].f;
    EXPECT_EQ(Global("trace_fraction")->f, 0);
    EXPECT_EQ(Global("trace_ent")->i, 0);                      // the wall
    // The distance kept from the wall is 28 units plus the 1/32, far more than the 4 of the
    // entity's own box, because the world is tested with a fixed clipping hull instead of that
    // box.
    EXPECT_FLOAT_EQ(Global("trace_endpos")[0].f, 227.96875f);  // the wall at 256, less the clipping hull's reach
    Call("t_toss_half");
    EXPECT_GT(Global("trace_endpos")[2].f, full);    // half the gravity: it reaches the wall higher up
    EXPECT_EQ(ED_Float(Made(), FIELD_ORIGIN), 100);  // the entity itself never moves
    Call("t_toss_through");
    // This entity has no velocity of its own and simply falls. Its box reaches 4 units below the
    // origin, so it rests at 4 plus 1/32.
    EXPECT_EQ(Global("trace_endpos")[2].f, 4.03125f);  // the world let through: it lies on the floor at the end
    Call("t_toss_fast");
    // The script asked for 5000. Although the flight is just a trial and the origin is left alone,
    // the clamp is written back to the entity's velocity.
    EXPECT_EQ(ED_Float(Made(), FIELD_VELOCITY), 2000);  // clamped by physics' own check
    EXPECT_TRUE(Contains(Call("t_toss_world"), "tracetoss: can not use world entity\n"));
    // A velocity of no numbers flies as the repaired one: straight down onto the floor.
    EXPECT_TRUE(Contains(Call("t_toss_nan"), "Got a NaN velocity"));
    // The repair of the NaN velocity also stays in the entity, component by component, as zero.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ED_Float(Made(), FIELD_VELOCITY + c), 0) << c;
    EXPECT_EQ(Global("trace_endpos")[0].f, 100);
    EXPECT_EQ(Global("trace_endpos")[2].f, 4.03125f);
}

// The trigger spans 42 to 58 on each axis. The entity first sits at the origin, so the call
// without arguments, which uses self, touches nothing. The second call places it at 50, 50, 52,
// where its box overlaps the trigger. The touch function records `other` and `self`, which shows
// that it runs as the trigger with the moved entity as the other.
TEST_F(ServerBuiltinTest, TouchtriggersRunsTheTouchesOfWhatTheEntityNowOverlaps) {
    Call("t_touch");
    EXPECT_EQ(Global("result")->f, 0);   // still outside the trigger
    EXPECT_EQ(Global("touches")->f, 1);  // moved into it by the second call
    EXPECT_EQ(Global("toucher")->i, Global("e2")->i);
    EXPECT_EQ(Global("found")->i, Global("e1")->i);
    EXPECT_EQ(Global("made")->i, Global("e2")->i);  // self is restored after the touch
    EXPECT_EQ(ED_Float(PROG_TO_EDICT(Global("e2")->i), FIELD_ORIGIN + 2), 52);
}

// Both entities are checked from the same point in the room. The first has a model and a place,
// and contributes 1 * 10. The second was spawned but never placed, so it isn't known to lie in any
// leaf and contributes 0.
TEST_F(ServerBuiltinTest, CheckpvsSeesOnlyEntitiesThatTouchALeaf) {
    Call("t_pvs");
    EXPECT_EQ(Global("result")->f, 10);
}

// The player in edict 1 stands in the room; a monster in the room sees it, one outside the map (leaf 0) does not.
TEST_F(ServerBuiltinTest, CheckclientFindsThePlayerOnlyFromWhereItCanBeSeen) {
    // No client connects in this test, so the player's edict is made to look alive by hand: in
    // use, with health, and at 100, 0, 50 inside the room.
    edict_t* player = EDICT_NUM(1);
    player->free = 0;
    ED_Float(player, FIELD_HEALTH) = 100;
    ED_Float(player, FIELD_ORIGIN) = 100;
    ED_Float(player, FIELD_ORIGIN + 2) = 50;
    const struct {
        const char* function;
        int found;
    } cases[] = {{"t_check_inside", EDICT_TO_PROG(player)}, {"t_check_outside", 0}};
    // Secures the premise of the second case: the point has to fall into the map's leaf 0, or the
    // case would fail to test a viewer outside the map.
    ASSERT_EQ(Mod_PointInLeaf({{0, 0, 5000}}, sv.kcvm.worldmodel), sv.kcvm.worldmodel->leaflist);
    for (const auto& c : cases) {
        Call(c.function);
        EXPECT_EQ(Global("found")->i, c.found) << c.function;
    }
}

// Command handlers are plain functions without captured state, so what they see is kept in these
// namespace variables for the test to read.
svclient_t* served = nullptr;
int local_lines = 0;

TEST_F(ServerBuiltinTest, BotsJoinRunClientCommandsAndLeave) {
    // The two commands differ in who may run them: the first is registered for clients, the second
    // for the local console. Sending both through the bot shows which one a client's line reaches.
    Cmd_AddCommand(
        "botline", [] { served = current_client; }, CMDSRC_CLIENT);
    Cmd_AddCommand(
        "localline", [] { ++local_lines; }, CMDSRC_LOCAL);
    // The script has to address the first edict past the player slots, and it takes the slot count
    // from this global, so the value is stored before the call.
    Global("svs_maxclients")->f = static_cast<float>(svs.maxclients);
    Call("t_bot");
    edict_t* bot = PROG_TO_EDICT(Global("e1")->i);
    ASSERT_EQ(NUM_FOR_EDICT(bot), svs.maxclients);  // the highest free slot
    // Edicts count players from 1 because 0 is the world, while the client array starts at 0,
    // hence the difference of one.
    const svclient_t* slot = &svs.clients[svs.maxclients - 1];
    EXPECT_EQ(slot->spawned, 1);
    EXPECT_EQ(ED_Float(bot, FIELD_COLORMAP), svs.maxclients);
    // The three digits are separate answers: 2 for the bot, and 3 both for the world and for the
    // first edict after the players, neither of which is a client.
    EXPECT_EQ(Global("result")->f, 233);  // bot, world, past the players
    EXPECT_EQ(served, slot);
    EXPECT_EQ(local_lines, 0);      // a client's line reaches only the commands clients may run
    EXPECT_EQ(Global("e2")->i, 0);  // no slot left

    Call("t_bot_drop");
    // After the drop the same edict reports 0: it's still a player slot, now an empty one, and so
    // differs from the 3 of a non-client.
    EXPECT_EQ(Global("result")->f, 0);
    EXPECT_EQ(slot->active, 0);
    EXPECT_TRUE(Contains(Call("t_command_world"), "PF_clientcommand: not a client\n"));
}

TEST_F(ServerBuiltinTest, PrintsReachAnActiveSlotOnlyAndSpawnParmsCopyOut) {
    svclient_t* client = &svs.clients[0];
    // A connected slot, as the connection sets it up.
    client->active = 1;
    client->reliable = {true, false, client->reliable_data, CLIENT_RELIABLE_SIZE, 0};
    // The first and last of the sixteen parameters are set, so an offset or a loop that ends early
    // would show in parm1 or parm16.
    client->spawn_parms[0] = 7;
    client->spawn_parms[15] = 9;
    const int start = client->reliable.cursize;
    EXPECT_TRUE(Contains(Call("t_print"), "tried to sprint to a non-client"));
    // Both strings of the first print are joined into one message: a type byte, "ab" and a
    // terminator make 4 bytes, and the centre print adds 3. The prints to edict 2 and to the world
    // add nothing here.
    ASSERT_EQ(client->reliable.cursize - start, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(client->reliable.data) + start, 7), std::string("\x08"
                                                                                                        "ab\0\x1a"
                                                                                                        "c\0",
                                                                                                        7));
    EXPECT_EQ(svs.clients[1].reliable.cursize, 0);

    Call("t_parms");
    EXPECT_EQ(Global("parm1")->f, 7);
    EXPECT_EQ(Global("parm16")->f, 9);
    // Asking for the parameters of something that is no client ends the run, whereas printing to
    // it was merely reported.
    EXPECT_THROW(Call("t_parms_world"), HostError);
    EXPECT_TRUE(Contains(core.Output(), "Entity is not a client"));
}

// The edicts are visited in ascending order and each match is put at the head of the chain, so the
// last one spawned comes out first. The range is inclusive: e1 at 3, 4, 0 is exactly 5 away, since
// 9 + 16 = 25. Reference 0, the world, ends the chain.
TEST_F(ServerBuiltinTest, FindradiusChainsTheSolidEdictsInRangeHighestFirst) {
    Call("t_radius");
    const int found = Global("found")->i;
    EXPECT_EQ(found, Global("e3")->i);  // distance 0, a trigger; e2 is not solid, made is 6 away
    EXPECT_EQ(ED_Int(PROG_TO_EDICT(found), FIELD_CHAIN), Global("e1")->i);  // exactly 5 away
    EXPECT_EQ(ED_Int(PROG_TO_EDICT(Global("e1")->i), FIELD_CHAIN), 0);
}

TEST_F(ServerBuiltinTest, AimTurnsTowardATargetNearTheLineOfFire) {
    // The cvar is the smallest accepted cosine between the view and the target. Between the two
    // origins the offset is 200, 40, 40, whose cosine against straight ahead is about 0.96, so a
    // limit of 0.9 admits the target.
    Cvar_Set("sv_aim", "0.9");
    Call("t_aim");
    // Off the line of fire, so the search finds it: the height difference (40) against the forward distance (200).
    const kcvalue_t* aimed = Global("aimed");
    // The length of 200, 0, 40 is about 203.96, which gives 0.9806 forward and 0.1961 up.
    EXPECT_FLOAT_EQ(aimed[0].f, 0.98058068f);
    // The target also stands 40 units to the side, but the aim is corrected in height alone, so
    // this component stays exactly 0.
    EXPECT_EQ(aimed[1].f, 0);
    EXPECT_FLOAT_EQ(aimed[2].f, 0.19611613f);
}

std::string changes;

TEST_F(ServerBuiltinTest, ChangelevelQueuesOneSafeMapName) {
    // Replaces the level change by a recorder. The bar after each name would show a second command
    // even if the names ran together.
    Cmd_AddCommand("changelevel", [] { changes += std::string(Cmd_Args()) + "|"; });
    // The semicolon, the quote and the newline in these names would end or split the command line
    // the builtin queues, so such names are refused.
    Call("t_changelevel_bad");
    Cbuf_Execute();
    EXPECT_EQ(changes, "");
    // A refused name doesn't use up the level's one change: the flag is still clear, and the next
    // call can go through.
    EXPECT_EQ(svs.changelevel_issued, 0);

    Call("t_changelevel_twice");
    // The builtin just queues text, so nothing is recorded until the buffer is executed. "third"
    // came while the flag was already set and was dropped.
    Cbuf_Execute();
    EXPECT_EQ(changes, "second|");
    EXPECT_EQ(svs.changelevel_issued, 1);
}

TEST_F(ServerBuiltinTest, AmbientsoundKeepsPrecachedSoundsOnly) {
    // The second sound was never precached, so it's reported and skipped without ending the run,
    // and one ambient sound is left in the list.
    EXPECT_TRUE(Contains(Call("t_ambient"), "no precache: misc/none.wav"));
    ASSERT_EQ(sv.num_ambient_sounds, 1);
    const ambientsound_t& a = sv.ambient_sounds[0];
    // "misc/hum.wav" was the first sound worldspawn precached, which makes its index 1. The volume
    // and attenuation are kept as the script gave them, not yet in a network encoding.
    EXPECT_EQ(a.soundindex, 1);
    EXPECT_EQ(a.origin[1], 5);
    EXPECT_EQ(a.volume, 0.5f);
    EXPECT_EQ(a.attenuation, 3);
}

}  // namespace
