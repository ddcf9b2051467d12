/*
 * Checks the path from assembly text to a program image, and from an image to file bytes or a
 * readable listing. Most tests assemble a short text and compare statements, globals and function
 * records with slot numbers worked out by hand. Slots below 92 belong to the engine, so a
 * program's own globals normally start at 92, and immediates take slots after the declared ones.
 * The writer test builds its image by hand instead, which keeps the byte layout independent of the
 * assembler.
 */
#include <gtest/gtest.h>

#include <bit>

#include "kit/assembler.h"
#include "kit/progs.h"
#include "kit/progs_listing.h"

namespace {

using kit::ProgsStatement;

// Globals are stored as untyped 32-bit words, so floats are compared by their bit pattern.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
// returns a value. After a failure the test goes on with whatever image came back.
kit::ProgsImage Assembled(std::string_view text) {
    kit::AssembleResult r = kit::AssembleProgs("test.asm", text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.image;
}

// The 60-byte header is followed by the sections, and the offsets add up: statements at 60, 60 + 2
// * 8 = 76, then 84, 92, 92 + 36 = 128 for the globals and 128 + 2 * 4 = 136 for the strings. The
// header names strings before globals although their data comes after.
TEST(ProgsWriter, LaysOutHeaderSectionsAndStringsLast) {
    kit::ProgsImage image;
    image.statements = {{0, 0, 0, 0}, {6, 1, 2, 0x1234}};
    image.globaldefs = {{0x8002, 92, 1}};
    image.fielddefs = {{0, 0, 0}};
    image.functions.resize(1);
    // A negative first statement marks a builtin, here number 7; it is written as F9 FF FF FF, the
    // little-endian two's complement of -7.
    image.functions[0].first_statement = -7;
    image.functions[0].parm_size = {1, 3};
    // The explicit length keeps the leading zero, which makes offset 0 the empty text and offset 1
    // the "x" named by the global definition.
    image.strings = std::string("\0x\0", 3);
    image.globals = {0x11223344, 0xAABBCCDD};
    image.entityfields = 105;
    const kit::Bytes expected = {
        6,    0,    0,    0,    0x27, 0x17, 0,    0,     // version, crc 5927
        60,   0,    0,    0,    2,    0,    0,    0,     // statements
        76,   0,    0,    0,    1,    0,    0,    0,     // global definitions
        84,   0,    0,    0,    1,    0,    0,    0,     // field definitions
        92,   0,    0,    0,    1,    0,    0,    0,     // functions
        136,  0,    0,    0,    3,    0,    0,    0,     // strings
        128,  0,    0,    0,    2,    0,    0,    0,     // globals
        105,  0,    0,    0,                             // entity fields
        0,    0,    0,    0,    0,    0,    0,    0,     // statement 0
        6,    0,    1,    0,    2,    0,    0x34, 0x12,  // statement 1
        2,    0x80, 92,   0,    1,    0,    0,    0,     // saved float "x" at 92
        0,    0,    0,    0,    0,    0,    0,    0,     // field definition 0
        0xF9, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0,    0,    0,    0,    0,    0,    0,    0,    0, 1, 3, 0, 0, 0, 0, 0, 0,  // function 0: builtin 7, parm sizes
        0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA,                             // globals
        0,    'x',  0,                                                              // strings
    };
    EXPECT_EQ(kit::WriteProgs(image), expected);
}

// The local i is slot 94, so the immediates 0 and 1 land in 95 and 96. A plain 0 as an operand
// means slot 0, not the value zero.
TEST(Assembler, EmitsStatementsWithSlotsLabelsAndImmediates) {
    kit::ProgsImage image = Assembled(R"(
        global float total = 2.5 save   ; 92
        function count file "count.src"
          param float n                 ; 93
          local float i                 ; 94
          STORE_F #0 i
        loop:
          LT i n 0
          IFNOT 0 done
          ADD_F i #1 i
          GOTO loop
        done:
          RETURN i
        end
    )");
    // Jumps are relative to the jump's own statement. IFNOT is statement 3 and done is 6, giving
    // 3; GOTO is 5 and loop is 2, giving -3, stored as a 16-bit word.
    const std::vector<ProgsStatement> expected = {
        {0, 0, 0, 0},
        {kit::kOpStoreF, 95, 94, 0},
        {kit::kOpLt, 94, 93, 0},
        {kit::kOpIfNot, 0, 3, 0},
        {kit::kOpAddF, 94, 96, 94},
        {kit::kOpGoto, static_cast<uint16_t>(-3), 0, 0},
        {kit::kOpReturn, 94, 0, 0},
    };
    EXPECT_EQ(image.statements, expected);
    ASSERT_EQ(image.functions.size(), 2u);
    const kit::ProgsFunction& f = image.functions[1];
    EXPECT_EQ(f.first_statement, 1);
    EXPECT_EQ(f.parm_start, 93);
    EXPECT_EQ(f.locals, 2);
    EXPECT_EQ(f.numparms, 1);
    EXPECT_EQ(f.parm_size[0], 1);
    EXPECT_EQ(kit::ProgsText(image, f.name), "count");
    EXPECT_EQ(kit::ProgsText(image, f.file), "count.src");
    // 92 engine slots, one global, two slots of frame and two immediates.
    ASSERT_EQ(image.globals.size(), 97u);
    EXPECT_EQ(image.globals[92], Bits(2.5f));
    EXPECT_EQ(image.globals[95], Bits(0.0f));
    EXPECT_EQ(image.globals[96], Bits(1.0f));
    // The parameter and the local get slots but no definition, so total is the sole entry; 0x8000
    // on its type is the save flag.
    ASSERT_EQ(image.globaldefs.size(), 1u);
    EXPECT_EQ(image.globaldefs[0].type, 0x8002);
    EXPECT_EQ(image.globaldefs[0].ofs, 92);
}

TEST(Assembler, ReadsGlobalValuesByType) {
    // Slots run on from 92: spot takes three, then greeting 95, which 96, place 97 and hook 98.
    // Placing count at 200 does not move the running position, so odd still gets 99 and the
    // immediates start at 100.
    kit::ProgsImage image = Assembled(R"(
        system
        field float armor
        global vector spot = 1 -2 0.5
        global string greeting = "hi\n"
        global field which = armor
        global field place = origin
        global function hook = think
        global integer count @200 = -3
        global float odd = raw 0x7fc00000
        builtin random 7
        builtin sqrt 0
        function think
          CALL0 #random
          STORE_F #"text" #.armor
          op 70 1 2 3
        end
    )");
    // The system fields fill slots 0 to 104, so armor becomes 105 and the entity grows to 106.
    EXPECT_EQ(image.entityfields, 106);
    // The size follows the highest slot used, 200, not the number of globals declared.
    EXPECT_EQ(image.globals.size(), 201u);
    const uint32_t spot[] = {Bits(1), Bits(-2), Bits(0.5f)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(image.globals[92 + i], spot[i]);
    EXPECT_EQ(kit::ProgsText(image, static_cast<int32_t>(image.globals[95])), "hi\n");
    EXPECT_EQ(image.globals[96], 105u);  // armor
    EXPECT_EQ(image.globals[97], 10u);   // origin
    // hook names a function defined further down, so the value can only be filled in once the
    // functions are numbered.
    EXPECT_EQ(image.globals[98], 3u);    // think is function 3, after the two builtins
    EXPECT_EQ(image.globals[200], 0xFFFFFFFDu);
    // The pattern is a NaN, which never equals itself as a float; comparing words avoids that.
    EXPECT_EQ(image.globals[99], 0x7fc00000u);
    EXPECT_EQ(image.functions[1].first_statement, -7);
    // A builtin declared with number 0 keeps 0 here, so it cannot be told from a plain function by
    // a negative value.
    EXPECT_EQ(image.functions[2].first_statement, 0);
    const std::vector<ProgsStatement> expected = {
        {0, 0, 0, 0},
        {kit::kOpCall0, 100, 0, 0},  // the immediates follow the last declared global
        {kit::kOpStoreF, 101, 102, 0},
        {70, 1, 2, 3},
    };
    EXPECT_EQ(image.statements, expected);
    EXPECT_EQ(image.globals[100], 1u);
    EXPECT_EQ(kit::ProgsText(image, static_cast<int32_t>(image.globals[101])), "text");
    EXPECT_EQ(image.globals[102], 105u);
    // The system names come first, in slot order.
    EXPECT_EQ(kit::ProgsText(image, image.globaldefs[0].name), "self");
    EXPECT_EQ(image.globaldefs[0].ofs, 28);
    EXPECT_EQ(kit::ProgsText(image, image.fielddefs[1].name), "modelindex");
}

// Values given in the text replace computed ones and are taken as they stand: f keeps -1 locals
// and first statement 999 although its body is empty. In g, start 30 puts a at 30 and b at 31 to
// 33, so b+2 is 33 and the frame holds 4 slots.
TEST(Assembler, OverridesHeaderWordsAndCounts) {
    kit::ProgsImage image = Assembled(R"(
        version 7
        crc 1234
        globals 300
        fields 2
        function f start 20 locals -1 parms 3 3 1 first 999
        end
        function g start 30
          param float a
          local vector b
          ADD_F a b+2 a
        end
    )");
    EXPECT_EQ(image.statements.back(), (ProgsStatement{kit::kOpAddF, 30, 33, 30}));
    EXPECT_EQ(image.functions[2].parm_start, 30);
    EXPECT_EQ(image.functions[2].locals, 4);
    EXPECT_EQ(image.version, 7);
    EXPECT_EQ(image.crc, 1234);
    EXPECT_EQ(image.globals.size(), 300u);
    EXPECT_EQ(image.entityfields, 2);
    const kit::ProgsFunction& f = image.functions[1];
    EXPECT_EQ(f.first_statement, 999);
    EXPECT_EQ(f.parm_start, 20);
    EXPECT_EQ(f.locals, -1);
    EXPECT_EQ(f.numparms, 3);
    EXPECT_EQ(f.parm_size[0], 3);
    EXPECT_EQ(f.parm_size[2], 1);
}

// An error is reported at the line where it is noticed: a second definition at the repeat, a
// missing end at the last line. The range cases go just past a limit, such as 0x100000000, which
// needs 33 bits, or 10 globals when the engine already uses 92.
TEST(Assembler, ReportsErrorsWithFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"function f\n  JUMP 1\nend", "t.asm:2: unknown opcode 'JUMP'"},
        {"function f\n  GOTO nowhere\nend", "t.asm:2: unknown label 'nowhere'"},
        {"\nfunction f\n  ADD_F a b c\nend", "t.asm:3: unknown name 'a'"},
        {"function f\n  DONE", "t.asm:2: function without 'end'"},
        {"global float a\nglobal float a", "t.asm:2: global 'a' already defined"},
        {"global float a = \"text\"", "t.asm:1: a text is not a value of this type"},
        {"global field f = nothing", "t.asm:1: unknown field 'nothing'"},
        {"global float a @70000", "t.asm:1: bad number '70000'"},
        {"frobnicate", "t.asm:1: unknown directive 'frobnicate'"},
        {"global string s = \"open", "t.asm:1: unterminated text"},
        {"globals 10", "t.asm:1: 'globals' is below the slots in use"},
        {"global float a = raw 0x100000000", "t.asm:1: bad word '0x100000000'"},
    };
    for (const auto& c : cases) {
        kit::AssembleResult r = kit::AssembleProgs("t.asm", c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(Assembler, BytesHelperWritesTheFileOrThrowsTheError) {
    kit::Bytes bytes = kit::ProgsFromAssembly("crc 77\nfunction f\n  DONE\nend");
    ASSERT_GE(bytes.size(), 8u);
    // The first eight bytes are the version, left at its default of 6, and the crc taken from the
    // text.
    EXPECT_EQ(kit::Bytes(bytes.begin(), bytes.begin() + 8), (kit::Bytes{6, 0, 0, 0, 77, 0, 0, 0}));
    try {
        kit::ProgsFromAssembly("bogus");
        // Without this line the test would pass when nothing is thrown, since the check on the
        // message sits in the handler.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "test.asm:1: unknown directive 'bogus'");
    }
}

TEST(ProgsListing, ShowsFunctionsAndNamedOperands) {
    kit::ProgsImage image = Assembled(R"(
        global float a
        builtin print 25
        function f
          ADD_F a #1 a
          IF a -1
        end
    )");
    // f has no locals, so its frame start and the immediate share number 93 without clashing.
    // Named slots print as name@slot, the unnamed immediate as a bare number, and the jump as a
    // signed -1. The builtin shows 25 although it is stored negated.
    EXPECT_EQ(kit::ProgsListing(image),
              "builtin print #25\n"
              "function f (number 2, start 93, locals 0, parms 0)\n"
              "     1  ADD_F         a@92 93 a@92\n"
              "     2  IF            a@92 -1 0\n");
}

}  // namespace
