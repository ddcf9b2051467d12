/*
 * Checks the life of edicts, the conversions between edicts, numbers and script values, level
 * strings and name lookups. Load() brings in a small program with a block of 256 edicts, number 0
 * being the world. The tests move test_vm.time by hand, since freeing and reuse depend on it.
 */
#include <string>

#include "core/errors.h"
#include "support/error_text.h"
#include "vm/edict.h"
#include "vm/vm_strings.h"
#include "vm_fixture.h"

TEST_F(VmTest, FreedEdictsWaitHalfASecondExceptAtLevelStart) {
    Load(testprog::Program());
    const struct {
        double freed_at, allocated_at;
        bool reused;
    } cases[] = {
        {10.0, 10.4, false},
        {10.0, 10.6, true},
        {1.5, 1.5, true},
    };
    for (const auto& c : cases) {
        PR_AllocEdicts(&test_vm, 256);
        edict_t* first = ED_Alloc();
        // Takes number 2, so when the freed edict 1 must still wait, the next allocation is number
        // 3.
        ED_Alloc();
        ED_Float(first, FIELD_HEALTH) = 80;
        first->baseline[0] = 9;
        test_vm.time = c.freed_at;
        ED_MarkFree(first);
        // 10.4 is 0.4 seconds after the free and too soon, 10.6 is late enough. An edict freed at
        // 1.5 may be reused at once.
        test_vm.time = c.allocated_at;
        edict_t* next = ED_Alloc();
        EXPECT_EQ(next == first, c.reused) << c.freed_at << " -> " << c.allocated_at;
        if (c.reused) {
            EXPECT_EQ(ED_Float(next, FIELD_HEALTH), 0) << "script fields start at zero";
            EXPECT_EQ(next->baseline[0], 9) << "the baseline is kept";
        } else {
            EXPECT_EQ(NUM_FOR_EDICT(next), 3);
        }
    }
}

TEST_F(VmTest, AFullBlockRefusesTheNextEdict) {
    Load(testprog::Program());
    // The world already counts as one, so 255 allocations fill the block.
    for (int i = 1; i < 256; ++i) ED_Alloc();
    EXPECT_EQ(test_vm.num_edicts, 256);
    EXPECT_EQ(HostErrorOf([] { ED_Alloc(); }), "ED_Alloc: no free edicts (max_edicts is 256)");
}

TEST_F(VmTest, FreeingClearsWhatIsSeenAndKeepsTheRest) {
    Load(testprog::Program());
    edict_t* ed = ED_Alloc();
    ED_Float(ed, FIELD_HEALTH) = 30;
    ED_Float(ed, FIELD_MODELINDEX) = 4;
    ED_Vector(ed, FIELD_ORIGIN)[2] = 64;
    ED_Float(ed, FIELD_NEXTTHINK) = 3;
    ed->alpha = 100;
    test_vm.time = 7.25;
    ED_MarkFree(ed);
    EXPECT_EQ(ed->free, 1);
    // Health survives the free; the model, origin and alpha are cleared, and nextthink becomes -1.
    EXPECT_EQ(ED_Float(ed, FIELD_HEALTH), 30);
    EXPECT_EQ(ED_Float(ed, FIELD_MODELINDEX), 0);
    EXPECT_EQ(ED_Vector(ed, FIELD_ORIGIN)[2], 0);
    EXPECT_EQ(ED_Float(ed, FIELD_NEXTTHINK), -1);
    EXPECT_EQ(ed->alpha, 0);
    EXPECT_EQ(ed->freetime, 7.25f);
}

TEST_F(VmTest, EdictNumbersAreChecked) {
    Load(testprog::Program());
    EXPECT_EQ(HostErrorOf([] { EDICT_NUM(256); }), "EDICT_NUM: bad number 256");
    EXPECT_EQ(HostErrorOf([] { EDICT_NUM(-1); }), "EDICT_NUM: bad number -1");
    // EDICT_NUM accepts any number within the block, but NUM_FOR_EDICT refuses an edict that was
    // never allocated.
    edict_t* unused = EDICT_NUM(5);
    EXPECT_EQ(HostErrorOf([&] { NUM_FOR_EDICT(unused); }), "NUM_FOR_EDICT: bad pointer");
    EXPECT_EQ(NUM_FOR_EDICT(EDICT_NUM(0)), 0);
    // Script code refers to an edict by its byte offset, so 3 fails because it is no multiple of
    // edict_size.
    EXPECT_EQ(HostErrorOf([] { PR_CheckedEdict(3); }), "Program error");
    EXPECT_EQ(PR_CheckedEdict(5 * test_vm.edict_size), unused) << "never-used edicts stay reachable";
}

// A backslash followed by n becomes a newline. With any other character shown here the pair
// becomes one backslash, so the t is lost, and a lone backslash at the end stays.
TEST_F(VmTest, LevelStringsTranslateTheirEscapes) {
    Load(testprog::Program());
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {
        {"a\\nb", "a\nb"},
        {"a\\tb", "a\\b"},
        {"a\\\\b", "a\\b"},
        {"end\\", "end\\"},
    };
    for (const auto& c : cases) EXPECT_STREQ(PR_GetString(ED_AllocLevelString(c.text)), c.stored) << c.text;
}

TEST_F(VmTest, LookupsFindTheFirstDefinitionOfAName) {
    testprog::Program p;
    const int first = p.Global("dup", testprog::FLOAT);
    p.Global("dup", testprog::STRING);
    const int f = p.Begin("spawnfunc_thing");
    p.Emit(0);
    Load(p);
    EXPECT_EQ(ED_LookupGlobalDef("dup")->ofs, first);
    EXPECT_EQ(ED_LookupFunction("spawnfunc_thing") - test_vm.functions, f);
    // The lookup needs the whole name: the "spawnfunc_" prefix is not added for the caller, and
    // letter case counts.
    EXPECT_EQ(ED_LookupFunction("thing"), nullptr);
    EXPECT_EQ(ED_LookupFieldDef("health")->ofs, FIELD_HEALTH);
    EXPECT_EQ(ED_LookupFieldDef("Health"), nullptr);
}
