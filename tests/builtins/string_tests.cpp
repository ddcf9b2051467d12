// String, sprintf, colour-code and conversion builtins, as tables of script expressions.
#include <string>

#include "script_cases.h"

namespace {

const std::string two_hundred(200, 'x');

TEST_F(BuiltinTest, StringBuiltinsBuildCutAndConvert) {
    // C++ and the script compiler each strip one level of backslashes, so "\\\\a" here reaches the
    // builtin as \a. The less obvious rows: a negative start counts from the end and a length of
    // -1 keeps the last character; strconv's mode 5 adds 0x80 to every other character from the
    // first, so 'a' (0x61) becomes 0xE1; infoadd moves a changed key to the end and drops one set
    // to empty; malformed colour codes such as ^xF8g stay in the text, while ^U0041 and ^{41} both
    // decode to A.
    ExpectStrings(*this, {
                             {"substring(\"abcdef\", 1, 3)", "bcd"},
                             {"substring(\"abcdef\", -2, 5)", "ef"},
                             {"substring(\"abcdef\", 2, -1)", "cdef"},
                             {"substring(\"abcdef\", 9, 2)", ""},
                             {"chr2str(72, 0xE08A)", "H\x8A"},
                             {"chr2str(300)", "?"},
                             {"strconv(2, 0, 0, \"hello\")", "HELLO"},
                             {"strconv(0, 5, 0, \"abcd\")",
                              "\xE1"
                              "b\xE3"
                              "d"},
                             {"strconv(0, 0, 2, \"7\")", "\xB7"},
                             {"strpad(5, \"ab\")", "ab   "},
                             {"strpad(-5, \"ab\")", "   ab"},
                             {"strpad(1, \"abc\")", "abc"},
                             {"infoadd(\"\\\\a\\\\1\\\\b\\\\2\", \"a\", \"3\")", "\\b\\2\\a\\3"},
                             {"infoadd(\"\\\\a\\\\1\\\\b\\\\2\", \"a\", \"\")", "\\b\\2"},
                             {"infoget(\"\\\\a\\\\1\\\\b\\\\2\", \"b\")", "2"},
                             {"infoget(\"\\\\a\\\\1\", \"c\")", ""},
                             {"strreplace(\"a\", \"xy\", \"banana\")", "bxynxynxy"},
                             {"strireplace(\"A\", \"o\", \"banana\")", "bonono"},
                             {"strtoupper(\"aBc1\")", "ABC1"},
                             {"strtolower(\"aBc1\")", "abc1"},
                             {"strtrim(\" \\t ab c \\n\")", "ab c"},
                             {"htos(stoh(\"0xff\"))", "ff"},
                             {"itos(ftoi(-2.7))", "-2"},
                             {"itos(stoi(\"0x10\"))", "0"},
                             {"strdecolorize(\"^1Hi^^\")", "Hi^"},
                             {"strdecolorize(\"^z^xF8g^U0041^{41}^\")", "^z^xF8gAA^"},
                             {"ftos(3)", "3"},
                             {"ftos(3.7)", "  3.7"},
                             {"ftos(-0.5)", " -0.5"},
                             {"vtos(vec(1, -2, 0.3))", "'  1.0  -2.0   0.3'"},
                         });
}

TEST_F(BuiltinTest, StringBuiltinsCompareSearchAndMeasure) {
    // The rows pin down the sign and offset rules. strncmp gives -1 for both orders, so only zero
    // versus non-zero says anything here, whereas strcasecmp returns the difference 'a' - 'c' =
    // -2. The fourth strncmp argument skips into the first string: "xyz" from 1 matches "yz".
    // strstrofs reports positions from the start of the text, hence 5 and not 2 when searching
    // from 3.
    ExpectFloats(*this, {
                            {"strncmp(\"abc\", \"abd\")", -1},
                            {"strncmp(\"abd\", \"abc\")", -1},
                            {"strncmp(\"xyz\", \"yz\", 2, 1)", 0},
                            {"strncmp(\"abc\", \"xyz\", 0)", 0},
                            {"strcasecmp(\"ABC\", \"abc\")", 0},
                            {"strncasecmp(\"Hello\", \"help\", 3)", 0},
                            {"strcasecmp(\"a\", \"c\")", -2},
                            {"strstrofs(\"abcabc\", \"c\", 3)", 5},
                            {"strstrofs(\"abc\", \"c\", 4)", -1},
                            {"strstrofs(\"abc\", \"\")", 0},
                            {"str2chr(\"abc\", -1)", 99},
                            {"str2chr(\"abc\", 3)", 0},
                            {"str2chr(\"abc\", 4)", 0},
                            {"strlennocol(\"^1Hi^^\")", 3},
                            {"stof(\"2.5x\")", 2.5f},
                            {"itof(stoh(\"10\"))", 16},
                            {"strlen(strcat(\"ab\", \"cd\", \"e\"))", 5},
                        });
}

TEST_F(BuiltinTest, StrcatOfEightLongTextsStopsAt1023WithOneWarning) {
    const std::string t = "\"" + two_hundred + "\"";
    // Eight times 200 is 1600 characters, so the limit of 1023 falls 23 characters into the sixth
    // argument and two more arguments follow the overflow.
    const std::string expression =
        "strcat(" + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ")";
    LoadCases(*this, "string", {expression.c_str()});
    const std::string printed = Call("c0");
    EXPECT_EQ(String("out"), std::string(1023, 'x'));
    // Counting the matches, instead of looking for one, catches a warning repeated for each
    // argument after the limit.
    size_t warnings = 0;
    for (size_t at = printed.find("PF_strcat: overflow"); at != std::string::npos;
         at = printed.find("PF_strcat: overflow", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(BuiltinTest, StrzoneCopiesAndStrunzoneRefusesWhatItDidNotMake) {
    // The extra script functions read the global out, which c0 fills with its result.
    LoadCases(*this, "string", {"strzone(\"ab\", \"cd\")"},
              "func void free_twice() { strunzone(out); strunzone(out); }\n"
              "func void free_temp() { strunzone(strcat(\"x\")); }");
    // This must run before free_twice, which needs a zoned string in out to release.
    Call("c0");
    EXPECT_EQ(String("out"), "abcd");
    EXPECT_EQ(Call("free_temp").find("wasn't strzoned") != std::string::npos, true);
    const std::string twice = Call("free_twice");
    // Equal first and last positions mean at most one warning, from the second release. They are
    // also equal when nothing is found, so the next check is needed too.
    EXPECT_EQ(twice.find("wasn't strzoned"), twice.rfind("wasn't strzoned"));
    EXPECT_NE(twice.find("wasn't strzoned"), std::string::npos);
}

TEST_F(BuiltinTest, SprintfFormatsLikePrintfWithScriptArguments) {
    // A plain float argument carries float bits: the first value of the third row works out to
    // 1.0, which %i shows as 0x3f800000 = 1065353216, while %d and %hi convert it to 1. Numbered
    // arguments leave the sequential position alone, so the last %s of the second row still takes
    // "a". Each * uses up an argument as the width. An unknown or incomplete directive ends the
    // output there, and a missing argument prints as empty.
    ExpectStrings(*this, {
                             {"sprintf(\"%d|%5.2f|%s\", 3.7, 2, \"x\")", "3| 2.00|x"},
                             {"sprintf(\"%2$s %1$s %s\", \"a\", \"b\")", "b a a"},
                             {"sprintf(\"%i %d %hi\", itof(0x3f800000) * 0 + 1, 1, 1)", "1065353216 1 1"},
                             {"sprintf(\"%v|%5.1v\", vec(1, 2, 3), vec(1, 2, 3))", "1 2 3|    1     2     3"},
                             {"sprintf(\"%x\", -1)", "ffffffff"},
                             {"sprintf(\"%S\", \"ab\")", "\"ab\""},
                             {"sprintf(\"%S\", \"a\\\"b\")", "\"\""},
                             {"sprintf(\"ab%\")", "ab"},
                             {"sprintf(\"a%qb\")", "a"},
                             {"sprintf(\"a%.xb\")", "a"},
                             {"sprintf(\"%s|%s\", \"only\")", "only|"},
                             {"sprintf(\"%*d|%-*d|\", 4, 7, 3, 8)", "   7|8  |"},
                             {"sprintf(\"100%%\")", "100%"},
                         });
}

TEST_F(BuiltinTest, MalformedInfoAndHugeWidthsAreHandledSafely) {
    LoadCases(*this, "string", {"infoadd(\"\\\\a\\\\1\\\\b\", \"c\", \"2\")", "sprintf(\"%999999999d|\", 7)"});
    EXPECT_NE(Call("c0").find("PF_infoadd: invalid source info"), std::string::npos);  // a key with no value
    // The result keeps the complete pair only: neither the dangling key b nor the new pair c is in
    // it.
    EXPECT_EQ(String("out"), "\\a\\1");
    Call("c1");
    // Padding goes on the left, so the 7 and the bar lie beyond the cut and only spaces remain.
    EXPECT_EQ(String("out"), std::string(1023, ' '));  // the width is bounded, the text cut
}

TEST_F(BuiltinTest, SprintfIntArgumentsAndHexPointers) {
    // An int global passes its raw bits: %i reads them as an integer, %d as a float.
    LoadCases(*this, "string", {"sprintf(\"%i|%p|%P\", ival, ival, ival)"}, "var int ival = 255;");
    Call("c0");
    // Both pointer forms pad 255 to eight hex digits and differ only in letter case.
    EXPECT_EQ(String("out"), "255|000000ff|000000FF");
}

TEST_F(BuiltinTest, EscapesAndDigests) {
    // Malformed escapes pass through unchanged, and a decoded %00 ends the string. The CRC16
    // digest lists the low byte first, so 0x29B1 reads B129. Digest names are case-sensitive, and
    // an unknown one gives an empty string.
    ExpectStrings(*this, {
                             {"uri_escape(\"a b/c~\")", "a%20b%2Fc%7E"},
                             {"uri_unescape(\"%zz%41\")", "%zzA"},
                             {"uri_unescape(\"%4\")", "%4"},
                             {"uri_unescape(\"a%00b\")", "a"},
                             {"digest_hex(\"CRC16\", \"123456789\")", "B129"},
                             {"digest_hex(\"MD4\", \"abc\")", "A448017AAF21D8525FC10AE87AA6729D"},
                             {"digest_hex(\"crc16\", \"1\")", ""},
                         });
    // 10673 is 0x29B1, the same checksum as in the digest row above. A non-zero first argument
    // folds case before summing, and several strings are summed as if joined.
    ExpectFloats(*this, {
                            {"crc16(0, \"123456789\")", 10673},
                            {"crc16(1, \"ABC\") - crc16(0, \"abc\")", 0},
                            {"crc16(0, \"1234\", \"56789\")", 10673},
                        });
}

TEST_F(BuiltinTest, RandomvecStaysInsideTheUnitBall) {
    LoadCases(*this, "float", {"vlen(randomvec())"});
    // The vector is random, so one call proves little. Components drawn independently up to 1
    // could reach a length of about 1.73, which repeated draws would be likely to expose.
    for (int i = 0; i < 200; ++i) {
        Call("c0");
        EXPECT_LT(Float("out"), 1);
    }
}

}  // namespace
