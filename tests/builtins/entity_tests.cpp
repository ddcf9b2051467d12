// Entity search, conversion and reflection builtins.
#include <string>

#include "core/errors.h"
#include "core/host_cvars.h"
#include "script_cases.h"
#include "vm/edict.h"

namespace {

// t_make fills edicts 1 to 9, as the world holds 0. Numbers 3, 5 and 9 become doors, and 4 and 7
// get health 5; the other tests count on these numbers. Test functions leave their results in e1
// to e3, n and text.
constexpr const char* entity_program = R"(
builtin entity findchain(field string f, string match, ...) = 402;
builtin entity findchainfloat(field float f, float match, ...) = 403;
builtin entity findfloat(entity start, field float f, float match) = 98;
builtin entity edict_num(float n) = 459;
builtin float num_for_edict(entity e) = 512;
builtin float wasfreed(entity e) = 353;
builtin float numentityfields() = 496;
builtin float findentityfield(string name);
builtin string entityfieldname(float i) = 497;
builtin float entityfieldtype(float i) = 498;
builtin string getentityfieldstring(float i, entity e) = 499;
builtin float putentityfieldstring(float i, entity e, string text) = 500;
builtin float parseentitydata(entity e, string text, ...) = 613;
builtin float callfunction(...) = 605;
builtin float isfunction(string name) = 607;
builtin float gettime(...) = 519;
builtin void setattachment(entity e, entity tagentity, string tagname) = 443;
field entity link;
var entity e1;
var entity e2;
var entity e3;
var float n;
var string text;

func void t_make() {
    var float i = 1;
    while (i < 10) { e1 = spawn(); i = i + 1; }
    edict_num(3).classname = "door";
    edict_num(5).classname = "door";
    edict_num(9).classname = "door";
    edict_num(4).health = 5;
    edict_num(7).health = 5;
}
func void t_chain() { e1 = findchain(classname, "door"); }
func void t_chain_other() { e1 = findchain(classname, "door", link); }
func void t_chain_zero() { e1 = findchainfloat(health, 0); }
func void t_walk() { e1 = findfloat(world, health, 5); e2 = findfloat(e1, health, 5); e3 = findfloat(e2, health, 5); }
func void t_beyond() { e1 = edict_num(64); }
func void t_reflect() {
    n = findentityfield("health");
    text = getentityfieldstring(n, edict_num(4));
}
func void t_put_vector() { n = putentityfieldstring(findentityfield("origin"), edict_num(2), "1 2"); }
func void t_parse_empty() { n = parseentitydata(edict_num(8), "{}"); }
func void t_parse_bad() { n = parseentitydata(edict_num(8), "health 3"); }
func void t_parse_beyond() { n = parseentitydata(edict_num(8), "{}", 10); }
func void t_parse_fields() { n = parseentitydata(edict_num(6), "xx{ \"health\" \"42\" }", 2); }
func float twice(float x) { return x * 2; }
func void t_call() { n = callfunction(5, "twice"); }
func void t_probe() { n = isfunction("spawn") + isfunction("twice") * 10 + isfunction("none") * 100; }
func void t_clock() { n = gettime(2); }
func void t_attach() { setattachment(edict_num(2), edict_num(3), "hand"); }
)";

struct EntityTest : BuiltinTest {
    void LoadEntities() {
        Load(std::string(builtin_declarations) + entity_program);
        Call("t_make");
    }
    // An entity global holds a program reference, not a number, so it is turned into an edict
    // first.
    int Number(const char* global) { return NUM_FOR_EDICT(PROG_TO_EDICT(Global(global)->i)); }
    // Follows one link of a chain. The field is looked up by name, so the script's own link field
    // works just like chain.
    int Chained(int number, const char* field) {
        return NUM_FOR_EDICT(PROG_TO_EDICT(ED_Int(EDICT_NUM(number), ED_LookupFieldDef(field)->ofs)));
    }
};

TEST_F(EntityTest, ChainsRunFromTheHighestMatchDownToTheWorld) {
    LoadEntities();
    // The result is the head, 9, which leads to 5 and then 3. The link of 3 is the world, number
    // 0, which marks the end.
    Call("t_chain");
    EXPECT_EQ(Number("e1"), 9);
    EXPECT_EQ(Chained(9, "chain"), 5);
    EXPECT_EQ(Chained(5, "chain"), 3);
    EXPECT_EQ(Chained(3, "chain"), 0);
    // The optional third argument picks the field that carries the links, here link in place of
    // chain.
    Call("t_chain_other");
    EXPECT_EQ(Chained(9, "link"), 5);
    Call("t_chain_zero");
    EXPECT_EQ(Number("e1"), 9);
    EXPECT_EQ(Chained(9, "chain"), 8);  // every edict whose health is 0: all but 4 and 7
    // 7 is skipped because its health is 5.
    EXPECT_EQ(Chained(8, "chain"), 6);
}

TEST_F(EntityTest, FindfloatWalksMatchesInOrder) {
    LoadEntities();
    // Each search begins after the entity it is given: from the world it finds 4, from 4 it finds
    // 7, and from 7 nothing is left, which is reported as the world.
    Call("t_walk");
    EXPECT_EQ(Number("e1"), 4);
    EXPECT_EQ(Number("e2"), 7);
    EXPECT_EQ(Number("e3"), 0);
}

TEST_F(EntityTest, EdictNumberBeyondTheBlockIsAHostError) {
    LoadEntities();
    // Load allocates 64 edicts, numbered 0 to 63, so 64 is the first number outside the block.
    EXPECT_THROW(Call("t_beyond"), HostError);
}

TEST_F(EntityTest, ReflectionReadsAndWritesByDefinition) {
    LoadEntities();
    Call("t_reflect");
    EXPECT_EQ(String("text"), "5.000000");  // save text
    // The text has two numbers for a three-part vector; the write still succeeds and z ends up 0.
    Call("t_put_vector");
    EXPECT_EQ(Float("n"), 1);
    const float* origin = ED_Vector(EDICT_NUM(2), FIELD_ORIGIN);
    EXPECT_EQ(origin[0], 1);
    EXPECT_EQ(origin[1], 2);
    EXPECT_EQ(origin[2], 0);
    // Indexes just outside the table, -1 and the field count itself, must give 0 or an empty
    // string.
    ExpectFloats(*this,
                 {{"entityfieldtype(-1)", 0},
                  {"findentityfield(\"no_such\")", 0},
                  {"strlen(entityfieldname(numentityfields()))", 0},
                  {"entityfieldtype(findentityfield(\"origin\"))", 3}},
                 entity_program);
}

TEST_F(EntityTest, ParseentitydataFillsFromText) {
    LoadEntities();
    // An empty block is valid, so its two characters count as read, but an entity that received no
    // fields is freed.
    Call("t_parse_empty");
    EXPECT_EQ(Float("n"), 2);
    EXPECT_TRUE(EDICT_NUM(8)->free);
    // Without an opening brace nothing is parsed and the result is 0. A start offset of 10 in a
    // text of two characters ends the same way.
    Call("t_parse_bad");
    EXPECT_EQ(Float("n"), 0);
    Call("t_parse_beyond");
    EXPECT_EQ(Float("n"), 0);
    Call("t_parse_fields");
    // Offset 2 skips "xx", yet the result is 19, the length of the whole text, and not the 17
    // characters parsed. A script can therefore pass it straight back as the next offset.
    EXPECT_EQ(Float("n"), 19);  // counted from the start of the text
    EXPECT_EQ(ED_Float(EDICT_NUM(6), FIELD_HEALTH), 42);
}

TEST_F(EntityTest, CallfunctionRunsScriptFunctionsByName) {
    LoadEntities();
    Call("t_call");
    // The function's name comes last and its arguments before it, so this runs twice(5).
    EXPECT_EQ(Float("n"), 10);
    Call("t_probe");
    // Each answer has its own decimal digit: 1 for the builtin spawn, 10 for twice and 0 for the
    // unknown name.
    EXPECT_EQ(Float("n"), 11);
    Cvar_SetQuick(&developer, "1");
    EXPECT_NE(Call("t_clock").find("PF_gettime: unsupported timer 2"), std::string::npos);
}

TEST_F(EntityTest, SetattachmentSetsTheTagFieldsAndFindsNoTag) {
    LoadEntities();
    Cvar_SetQuick(&developer, "2");
    EXPECT_NE(Call("t_attach").find("PF_setattachment: tag hand not found"), std::string::npos);
    edict_t* ed = EDICT_NUM(2);
    // The entity is attached even though the tag was not found; only the index stays 0.
    EXPECT_EQ(ED_Int(ed, test_vm.fields.tag_entity), EDICT_TO_PROG(EDICT_NUM(3)));
    EXPECT_EQ(ED_Float(ed, test_vm.fields.tag_index), 0);
}

}  // namespace
