/*
 * Checks how entities travel between text and edicts: parsing a block, writing it back, dumping it
 * to the console and converting single values. Each test starts from a program with a few fields
 * beyond the usual ones, parses or fills an edict, then compares its fields, its written form or
 * the printed warnings. Errors that end parsing arrive as host errors, while lesser problems are
 * only printed.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "support/error_text.h"
#include "vm/edict.h"
#include "vm/entity_text.h"
#include "vm/value_text.h"
#include "vm/vm_strings.h"
#include "vm_fixture.h"

namespace {

using testprog::Program;

struct EntityTextTest : VmTest {
    // The base set-up runs first, then the program is loaded with its extra fields. The function
    // monster_die has to exist so that a th_die value can name it.
    void SetUp() override {
        VmTest::SetUp();
        Program p;
        p.Field("light_lev", testprog::FLOAT);
        p.Field("enemyfield", testprog::FIELD);
        p.Field("th_die", testprog::FUNCTION);
        p.Begin("monster_die");
        p.Emit(0);
        Load(p);
    }

    // Parses one block (the text after its "{") into a new edict.
    edict_t* Parse(const char* text) {
        edict_t* ed = ED_Alloc();
        ED_ParseEdict(text, ed);
        return ed;
    }

    std::string Written(edict_t* ed) {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&buffer, &size);
        ED_WriteToFile(file, ed);
        // Closing the stream flushes it and brings buffer and size up to date, so the string may
        // be built only after this. The buffer then belongs to the caller and needs free.
        std::fclose(file);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }

    float* Vector(edict_t* ed, const char* field) { return ED_Vector(ed, ED_LookupFieldDef(field)->ofs); }
};

}  // namespace

// The key "angle" fills the yaw of angles, and "light" goes to light_lev. Keys with a leading
// underscore and "sky" are passed over silently, while "wind" is reported as unknown. An origin
// with two numbers gets 0 for the third and a warning.
TEST_F(EntityTextTest, ABlockFillsTheFieldsWithItsSpecialKeys) {
    edict_t* ed = Parse(
        "\"classname\" \"light\" \"angle\" \"90\" \"light\" \"200\" \"origin\" \"1 2\" \"_color\" \"1 0 0\" "
        "\"target\" \"a\\nb\" \"wind\" \"3\" \"sky\" \"x\" }");
    EXPECT_STREQ(PR_GetString(ED_Int(ed, FIELD_CLASSNAME)), "light");
    EXPECT_STREQ(PR_ValueToDisplayText(EV_VECTOR, &ED_Fields(ed)[FIELD_ANGLES]), "'  0.0  90.0   0.0'");
    EXPECT_EQ(ED_Float(ed, ED_LookupFieldDef("light_lev")->ofs), 200);
    EXPECT_EQ(Vector(ed, "origin")[0], 1);
    EXPECT_EQ(Vector(ed, "origin")[1], 2);
    EXPECT_EQ(Vector(ed, "origin")[2], 0);
    EXPECT_STREQ(PR_GetString(ED_Int(ed, FIELD_TARGET)), "a\nb");
    EXPECT_NE(PrintedText().find("Avoided reading garbage for \"origin\" \"1 2\"\n"), std::string::npos);
    EXPECT_NE(PrintedText().find("\"wind\" is not a field\n"), std::string::npos);
    EXPECT_EQ(PrintedText().find("\"sky\""), std::string::npos);
    EXPECT_EQ(PrintedText().find("_color"), std::string::npos);
}

// Zero gives byte 0, and the other values land between 1 and 255: 0.5 becomes 128, -1 is raised to
// 1 and 2 is lowered to 255.
TEST_F(EntityTextTest, AlphaAlsoSetsTheAlphaByte) {
    const struct {
        const char* value;
        int byte;
    } cases[] = {{"0.5", 128}, {"-1", 1}, {"0", 0}, {"2", 255}, {"1", 255}};
    for (const auto& c : cases) {
        const std::string text = std::string("\"alpha\" \"") + c.value + "\" }";
        EXPECT_EQ(Parse(text.c_str())->alpha, c.byte) << c.value;
    }
}

// A block that ends at once leaves its edict marked free. Entity 300 fails because the block holds
// only 256 edicts, and an unknown function is named in the printed text, as the host error itself
// is general.
TEST_F(EntityTextTest, AnEmptyBlockIsAFreeEdictAndBrokenBlocksAreErrors) {
    EXPECT_EQ(Parse("}")->free, 1);
    EXPECT_EQ(HostErrorOf([&] { Parse("\"health\" \"5\""); }), "ED_ParseEntity: EOF without closing brace");
    EXPECT_EQ(HostErrorOf([&] { Parse("\"health\" }"); }), "ED_ParseEntity: closing brace without data");
    EXPECT_EQ(HostErrorOf([&] { Parse("\"th_die\" \"nothing\" }"); }), "ED_ParseEdict: parse error");
    EXPECT_NE(PrintedText().find("Can't find function nothing\n"), std::string::npos);
    EXPECT_EQ(HostErrorOf([&] { Parse("\"enemy\" \"300\" }"); }), "EDICT_NUM: bad number 300");
}

TEST_F(EntityTextTest, AWrittenEdictReadsBackTheSame) {
    // This edict is number 1, the one that enemy and tag_entity refer to below.
    ED_Alloc();
    edict_t* ed = ED_Alloc();
    // The stored message is }quote"back\slash. Its leading brace must not end the block when it is
    // read back; writing turns the double quote into a single one and doubles the backslash.
    ED_Int(ed, FIELD_MESSAGE) = ED_AllocLevelString("}quote\"back\\\\slash");
    ED_Vector(ed, FIELD_ORIGIN)[2] = 24;
    ED_Int(ed, FIELD_ENEMY) = 1 * test_vm.edict_size;
    // This field is found through the offsets kept in test_vm.fields, not by a constant of the
    // test program.
    ED_Int(ed, test_vm.fields.tag_entity) = 1 * test_vm.edict_size;
    ED_Int(ed, ED_LookupFieldDef("enemyfield")->ofs) = FIELD_HEALTH;
    ED_Int(ed, ED_LookupFieldDef("th_die")->ofs) = ED_LookupFunction("monster_die") - test_vm.functions;
    const std::string text = Written(ed);
    EXPECT_EQ(text,
              "{\n"
              "\"origin\" \"0.000000 0.000000 24.000000\"\n"
              "\"enemy\" \"1\"\n"
              "\"message\" \"}quote'back\\\\slash\"\n"
              "\"enemyfield\" \"health\"\n"
              "\"th_die\" \"monster_die\"\n"
              "\"tag_entity\" \"1\"\n"
              "}\n");

    // Skips the opening brace and newline, since the parser expects the text after the brace.
    const char* after_brace = text.c_str() + 2;
    edict_t* copy = Parse(after_brace);
    EXPECT_STREQ(PR_GetString(ED_Int(copy, FIELD_MESSAGE)), "}quote'back\\slash");
    // The quote was already replaced in the first text, so a second round changes nothing more.
    EXPECT_EQ(Written(copy), text);
}

TEST_F(EntityTextTest, ValuesThatNameNothingShowAsAQuestionMarkAndAreNotSaved) {
    edict_t* ed = ED_Alloc();
    // Both values lie past the end of their tables, so no name can be found for them. The writer
    // then leaves the fields out, and the block comes out empty.
    ED_Int(ed, ED_LookupFieldDef("th_die")->ofs) = 5000;
    ED_Int(ed, ED_LookupFieldDef("enemyfield")->ofs) = 4000;
    kcvalue_t function{.i = 5000}, field{.i = 4000};
    EXPECT_STREQ(PR_ValueToDisplayText(EV_FUNCTION, &function), "?");
    EXPECT_STREQ(PR_ValueToSaveText(EV_FIELD, &field), "?");
    EXPECT_EQ(Written(ed), "{\n}\n");
}

TEST_F(EntityTextTest, TheDumpListsNonZeroFields) {
    edict_t* ed = Parse("\"classname\" \"door\" \"health\" \"5\" }");
    // Loading and parsing may have printed text of their own, and the comparison below is with the
    // whole buffer.
    PrintedText().clear();
    ED_DumpToConsole(ed);
    EXPECT_EQ(PrintedText(), "\nEDICT 1:\nclassname      door\nhealth           5.0\n");
    ED_MarkFree(ed);
    PrintedText().clear();
    ED_DumpToConsole(ed);
    EXPECT_EQ(PrintedText(), "FREE\n");
}

TEST_F(EntityTextTest, ZoneStringsMayBeReplacedByTheirOwnText) {
    edict_t* ed = ED_Alloc();
    const progsdef_t* message = ED_LookupFieldDef("message");
    // The last argument asks for an owned copy of the text instead of a level string.
    ASSERT_EQ(ED_ParseKeyValue(ED_Fields(ed), message, "first", true), 1);
    const int index = ED_Int(ed, FIELD_MESSAGE);
    EXPECT_TRUE(PR_IsOwnedString(index));
    // The new value is the very text this field owns. Freeing the old string first would leave the
    // parser copying from released memory, so the index has to change and the old one must stop
    // being owned.
    ASSERT_EQ(ED_ParseKeyValue(ED_Fields(ed), message, PR_GetString(index), true), 1);
    EXPECT_STREQ(PR_GetString(ED_Int(ed, FIELD_MESSAGE)), "first");
    EXPECT_NE(ED_Int(ed, FIELD_MESSAGE), index) << "the copy was made before the old text was freed";
    EXPECT_FALSE(PR_IsOwnedString(index));
}

TEST_F(EntityTextTest, EntityAndFieldValuesParseFromTheirTexts) {
    kcvalue_t value[3] = {};
    // The offsets are 0, so each result is written to value[0].
    const progsdef_t entity{EV_ENTITY, 0, 0}, field{EV_FIELD, 0, 0}, integer{EV_INTEGER, 0, 0};
    // The word "entity" before the number is accepted, and the number becomes a byte offset.
    ED_ParseKeyValue(value, &entity, "entity 3", false);
    EXPECT_EQ(value[0].i, 3 * test_vm.edict_size);
    ED_ParseKeyValue(value, &field, "origin", false);
    EXPECT_EQ(value[0].i, FIELD_ORIGIN);
    // A name that matches no field makes the call return 0, where success returns 1.
    EXPECT_EQ(ED_ParseKeyValue(value, &field, "skyname", false), 0);
    ED_ParseKeyValue(value, &integer, "-12", false);
    EXPECT_EQ(value[0].i, -12);
}

namespace {
int EffectNumber(const char* name) {
    return std::string(name) == "smoke" ? 5 : 9;
}
}  // namespace

TEST_F(EntityTextTest, EffectKeysNeedTheServersLookupAndClientStringsAreOwnedCopies) {
    edict_t* ed = Parse("\"traileffect\" \"smoke\" }");
    EXPECT_NE(PrintedText().find("\"traileffect\" is not a field\n"), std::string::npos);
    // With a lookup in place the effect name is turned into a number and stored in a separate
    // numeric field; without one the same key counts as unknown.
    test_vm.EffectIndex = EffectNumber;
    ed = Parse("\"traileffect\" \"smoke\" \"emiteffect\" \"fire\" }");
    EXPECT_EQ(ED_Float(ed, test_vm.fields.traileffectnum), 5);
    EXPECT_EQ(ED_Float(ed, test_vm.fields.emiteffectnum), 9);

    // The kind decides how parsed strings are kept: a client instance takes owned copies, with no
    // escapes translated.
    test_vm.kind = KCVM_CLIENT;
    ed = Parse("\"message\" \"a\\\\nb\" }");
    const int index = ED_Int(ed, FIELD_MESSAGE);
    EXPECT_TRUE(PR_IsOwnedString(index));
    EXPECT_STREQ(PR_GetString(index), "a\\\\nb") << "zone copies keep their backslashes";
}
