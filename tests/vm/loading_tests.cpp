/*
 * Exercises program loading, the string table and instance switching of the VM. Programs come from
 * testprog::Program; their built bytes are loaded as they are or with one part spoiled, by way of
 * a file in the game directory that PR_LoadProgs reads back. The tests share test_vm, which the
 * fixture releases after each of them. One instance at most can be active, so a test that brings a
 * second one switches to nullptr in between. Expected field slots build on the 105 entity fields
 * that a bare Program starts with.
 */
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/host_cvars.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"
#include "vm_fixture.h"

namespace {

using testprog::Program;

// Takes the bytes by value, so the caller's good file stays intact for the next case. The index
// counts 32-bit words from the start of the file: ENTITY_FIELDS is 14 and so replaces bytes 56 to
// 59. There is no bounds check; the file must reach that far.
kit::Bytes WithWord(kit::Bytes bytes, int word, int32_t value) {
    std::memcpy(&bytes[4 * word], &value, 4);
    return bytes;
}

int32_t WordOf(const kit::Bytes& bytes, int word) {
    int32_t value;
    std::memcpy(&value, &bytes[4 * word], 4);
    return value;
}

// Loads the bytes as `name` and gives the host error's text, or "" when none was raised.
std::string LoadError(const std::string& name, const kit::Bytes& bytes, bool fatal, int* result = nullptr) {
    AddTestFile(name, bytes);
    try {
        const int loaded = PR_LoadProgs(name.c_str(), fatal, KCVM_SERVER, {});
        // Left unwritten when the load raises an error, so the caller's starting value tells a
        // returned 0 from no return at all.
        if (result) *result = loaded;
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

// Word indices into the header, in the order in which Program::Build lists its 15 words. The two
// orders must change together, or the cases below would spoil the wrong word.
enum {
    VERSION,
    CRC,
    OFS_STATEMENTS,
    NUM_STATEMENTS,
    OFS_GLOBALDEFS,
    NUM_GLOBALDEFS,
    OFS_FIELDDEFS,
    NUM_FIELDDEFS,
    OFS_FUNCTIONS,
    NUM_FUNCTIONS,
    OFS_STRINGS,
    STRINGS_SIZE,
    OFS_GLOBALS,
    NUM_GLOBALS,
    ENTITY_FIELDS
};

}  // namespace

TEST_F(VmTest, DamagedFilesAreHostErrors) {
    Program p;
    const int global = p.Global("g", testprog::FLOAT);
    const kit::Bytes good = p.Build();
    Program saved_field;
    // Sets the bit that the loader's message calls DEF_SAVEGLOBAL, which it refuses on a field
    // definition.
    saved_field.fielddefs.back().type |= 0x8000;
    Program outside;
    // The vector starts on the last valid slot: with 92 globals it covers 91 to 93, so its first
    // component is inside and the other two are not. A check of the start slot alone would let it
    // pass.
    outside.globaldefs.push_back({testprog::VECTOR, static_cast<uint16_t>(outside.globals.size() - 1), 0});

    // Limits are tried one step beyond the edge where possible: 91 globals against 92, 104 fields
    // against 105. Build writes the strings last, so a size one byte larger already passes the end
    // of the file, and a file cut in half fails on its strings too.
    const struct {
        const char* what;
        kit::Bytes bytes;
        const char* error;
    } cases[] = {
        {"too short", kit::Bytes(good.begin(), good.begin() + 40), "progs.dat is damaged (shorter than its header)"},
        {"version", WithWord(good, VERSION, 7), "progs.dat has wrong version number (7 should be 6)"},
        {"crc", WithWord(good, CRC, 1234), "progs.dat system vars have been modified, progdefs is out of date"},
        {"strings one byte past the end", WithWord(good, STRINGS_SIZE, WordOf(good, STRINGS_SIZE) + 1),
         "progs.dat strings go past end of file\n"},
        {"statements past the end", WithWord(good, NUM_STATEMENTS, 100000),
         "progs.dat is damaged (statements outside the file)"},
        {"functions at a negative offset", WithWord(good, OFS_FUNCTIONS, -8),
         "progs.dat is damaged (functions outside the file)"},
        {"empty string block", WithWord(good, STRINGS_SIZE, 0), "progs.dat is damaged (empty string block)"},
        {"too few globals", WithWord(good, NUM_GLOBALS, 91), "progs.dat is damaged (too few globals)"},
        {"too few fields", WithWord(good, ENTITY_FIELDS, 104), "progs.dat is damaged (too few fields)"},
        {"huge entities", WithWord(good, ENTITY_FIELDS, 20000), "progs.dat is damaged (entities too large)"},
        {"saved field", saved_field.Build(), "PR_LoadProgs: pr_fielddefs[i].type & DEF_SAVEGLOBAL"},
        {"global outside", outside.Build(), "progs.dat is damaged (a global definition lies outside the globals)"},
        {"cut in half", kit::Bytes(good.begin(), good.begin() + good.size() / 2),
         "progs.dat strings go past end of file\n"},
    };
    (void)global;
    PR_SwitchKCVM(&test_vm);
    for (const auto& c : cases) {
        EXPECT_EQ(LoadError("progs.dat", c.bytes, true), c.error) << c.what;
        // Releasing leaves test_vm active, so the next case loads into an emptied instance without
        // another switch.
        PR_ReleaseProgs(&test_vm);
    }
}

// With fatal off, a refusal is a return value of 0 and a printed reason instead of a HostError,
// and the instance is left without a program. The wording depends on the file name as well as on
// the header, hence the two names.
TEST_F(VmTest, RefusedProgramsPrintWhyOutsideFatalMode) {
    const kit::Bytes good = Program().Build();
    const struct {
        const char* name;
        kit::Bytes bytes;
        const char* printed;
    } cases[] = {
        {"csprogs.dat", WithWord(good, VERSION, 7), "csprogs.dat ABI set not supported\n"},
        {"csprogs.dat", WithWord(good, CRC, 22390), "csprogs.dat - full cskc is not supported\n"},
        {"progs.dat", WithWord(good, CRC, 52195), "progs.dat - obsolete cskc is not supported\n"},
        {"progs.dat", WithWord(good, CRC, 1), "progs.dat system vars are not supported\n"},
    };
    PR_SwitchKCVM(&test_vm);
    for (const auto& c : cases) {
        PrintedText().clear();
        // Starts at -1 because 0 is the expected answer, and an untouched result must not look
        // like one.
        int result = -1;
        EXPECT_EQ(LoadError(c.name, c.bytes, false, &result), "");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(PrintedText(), c.printed);
        EXPECT_EQ(test_vm.progs, nullptr);
    }
    // The fixture sets developer to 2; at 0 a missing file has to be wholly silent. It returns 0
    // even in fatal mode, unlike a damaged file.
    Cvar_SetValueQuick(&developer, 0);
    PrintedText().clear();
    EXPECT_EQ(PR_LoadProgs("missing.dat", true, KCVM_SERVER, {}), 0);
    EXPECT_EQ(PrintedText(), "");
}

TEST_F(VmTest, MissingEngineFieldsAreAppendedAfterTheProgramsOwn) {
    Program bare;
    Load(bare);
    // Seven one-slot fields and the three slots of colormod follow the program's 105, which gives
    // 115. The vector and its colormod_x share slot 112.
    EXPECT_EQ(test_vm.entityfields, 105 + 7 + 3);
    const struct {
        const char* name;
        int slot;
        uint16_t type;
    } appended[] = {
        {"alpha", 105, EV_FLOAT},          {"scale", 106, EV_FLOAT},       {"emiteffectnum", 107, EV_FLOAT},
        {"traileffectnum", 108, EV_FLOAT}, {"tag_entity", 109, EV_ENTITY}, {"tag_index", 110, EV_FLOAT},
        {"modelflags", 111, EV_FLOAT},     {"colormod", 112, EV_VECTOR},   {"colormod_x", 112, EV_FLOAT},
        {"colormod_y", 113, EV_FLOAT},     {"colormod_z", 114, EV_FLOAT},
    };
    for (const auto& field : appended) {
        const progsdef_t* def = ED_LookupFieldDef(field.name);
        ASSERT_NE(def, nullptr) << field.name;
        EXPECT_EQ(def->ofs, field.slot) << field.name;
        EXPECT_EQ(def->type, field.type) << field.name;
    }
    EXPECT_EQ(test_vm.fields.colormod, 112);
    EXPECT_EQ(test_vm.fields.origin, 10);
    // A field that the program lacks and the loader does not append is marked by -1, since 0 is a
    // valid slot.
    EXPECT_EQ(test_vm.fields.viewzoom, -1);

    // Fields the program defines itself keep their slots, 105 and 106 here, and just the other six
    // are appended: five single slots from 107 to 111, then colormod at 112 to 114, for 115 in
    // all.
    Program own;
    own.Field("alpha", testprog::FLOAT);
    own.Field("scale", testprog::FLOAT);
    Load(own);
    EXPECT_EQ(test_vm.entityfields, 107 + 8);
    EXPECT_EQ(test_vm.fields.alpha, 105);
    EXPECT_EQ(ED_LookupFieldDef("emiteffectnum")->ofs, 107);
    EXPECT_EQ(ED_LookupFieldDef("colormod")->ofs, 112);

    // Eight floats fill slots 105 to 112, so nothing is appended. A vector read at 112 would run
    // on to 114, beyond the 113 slots of an entity, so the engine's colormod offset has to be -1
    // although the name exists.
    Program narrow;
    for (const char* name :
         {"alpha", "scale", "emiteffectnum", "traileffectnum", "tag_entity", "tag_index", "modelflags", "colormod"})
        narrow.Field(name, testprog::FLOAT);  // colormod last, and narrower than the engine reads it
    Load(narrow);
    EXPECT_EQ(test_vm.entityfields, 113);
    EXPECT_EQ(test_vm.fields.colormod, -1);
}

// Indices from 0 up are offsets into the program's string block, and negative ones name slots for
// text that lives elsewhere. Unknown indices on either side read as the empty text at offset 0.
TEST_F(VmTest, StringIndicesReadSafelyAndEngineTextKeepsItsSlot) {
    Program p;
    const int hello = p.String("hello");
    Load(p);
    EXPECT_STREQ(PR_GetString(hello), "hello");
    EXPECT_STREQ(PR_GetString(test_vm.stringssize + 5), "") << "past the block reads offset 0";
    EXPECT_STREQ(PR_GetString(-1000), "") << "past the used slots reads offset 0";

    // A pointer into the program's own block maps back to its offset and takes no slot.
    EXPECT_EQ(PR_RegisterEngineString(test_vm.strings + hello), hello);
    static const char engine_text[] = "engine";
    const int index = PR_RegisterEngineString(engine_text);
    EXPECT_LT(index, 0);
    EXPECT_EQ(PR_RegisterEngineString(engine_text), index);
    EXPECT_EQ(PR_RegisterEngineString(nullptr), 0);

    // Taken after engine_text was registered, so the growth counts temp buffers alone. 1200
    // registrations go round the ring of 256 more than four times, and a buffer met again must
    // give back its earlier slot.
    const int used = test_vm.numknownstrings;
    for (int i = 0; i < 600; ++i) PR_RegisterEngineString(PR_GetTempString());
    for (int i = 0; i < 600; ++i) PR_RegisterEngineString(PR_GetTempString());
    EXPECT_EQ(test_vm.numknownstrings, used + 256) << "the temp ring takes one slot per buffer";

    const int owned = PR_NewOwnedString("copy");
    EXPECT_STREQ(PR_GetString(owned), "copy");
    EXPECT_TRUE(PR_FreeOwnedString(owned));
    // An emptied slot raises an error when read, unlike an index past the used slots, which gives
    // "".
    EXPECT_THROW(PR_GetString(owned), HostError);
    EXPECT_EQ(PR_NewOwnedString("again"), owned) << "the lowest emptied slot is reused";
    EXPECT_FALSE(PR_FreeOwnedString(index)) << "registered text is not the instance's to free";
}

TEST_F(VmTest, OnlyOneInstanceIsActiveAtATime) {
    kcvm_t* other = new kcvm_t{};
    PR_SwitchKCVM(&test_vm);
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW looks at the type alone, so the message is compared here and the
                // error thrown on for the outer check.
                PR_SwitchKCVM(other);
            } catch (const SysError& error) {
                EXPECT_STREQ(error.what(), "PR_SwitchKCVM: A kcvm was already active");
                throw;
            }
        },
        SysError);
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(other);
    EXPECT_EQ(pr_current_vm, other);
    // Deactivated before the delete, or pr_current_vm would point at freed memory when TearDown
    // runs.
    PR_SwitchKCVM(nullptr);
    delete other;
}

TEST_F(VmTest, ReleasingAnInstanceZeroesItAndKeepsTheActiveOne) {
    Load(Program());
    PR_NewOwnedString("owned by the instance");
    kcvm_t* other = new kcvm_t{};
    PR_SwitchKCVM(nullptr);
    PR_SwitchKCVM(other);
    // Releases an instance that is not the active one; the active pointer must come through
    // unchanged.
    PR_ReleaseProgs(&test_vm);
    EXPECT_EQ(pr_current_vm, other);
    EXPECT_EQ(test_vm.progs, nullptr);
    EXPECT_EQ(test_vm.tables, nullptr);
    EXPECT_EQ(test_vm.numknownstrings, 0);
    PR_SwitchKCVM(nullptr);
    delete other;

    // The second half releases the active instance: it stays active, but pr_globals must no longer
    // point into the released program.
    Load(Program());
    PR_ReleaseProgs(&test_vm);
    EXPECT_EQ(pr_current_vm, &test_vm);
    EXPECT_EQ(pr_globals, nullptr);
}
