/*
 * Runs the text helpers over tables of inputs and expected results, then checks byte order and
 * info strings. An info string is a flat run of \key\value pairs that Info_SetKey edits in place
 * and Info_Enumerate walks through. Refused changes show up as messages in the output that
 * CoreFixture collects, so those tests look at both the text and the output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/info_string.h"
#include "core/strings.h"
#include "core_fixture.h"

namespace {

TEST(Strings, IntegersReadSignsHexAndQuotedCharacters) {
    // A quote yields the code of the next character, so 'A is 65. 4294967297 is 2^32 + 1 and wraps
    // to 1, and a bare "0x" has no digits and gives 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"  \t-12", -12}, {"0x1F", 31}, {"0XfF", 255},     {"'A", 65},     {"-'A", -65}, {"12abc", 12},
        {"", 0},          {"abc", 0},   {"4294967297", 1}, {"-0x10", -16}, {"0x", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(COM_ParseInt(c.text), c.value) << c.text;
}

TEST(Strings, FloatsHaveNoExponentAndTheLastPointWins) {
    // In "1.2.5" the digits make 125 and one of them follows the last point, so the result is
    // 12.5. "1e3" ends at the letter and gives 1.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1.5", 1.5f},    {".25", 0.25f}, {"-0x10", -16.0f}, {"1e3", 1.0f}, {"-2.5x", -2.5f},
        {"1.2.5", 12.5f}, {"'a", 97.0f},  {"", 0.0f},        {"7.", 7.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(COM_ParseFloat(c.text), c.value) << c.text;
}

TEST(Strings, SubstringSearchIgnoresTheCaseOfLetters) {
    const char* text = "Host_Speeds";
    EXPECT_EQ(COM_FindSubstringNoCase(text, "SPEED"), text + 5);
    EXPECT_EQ(COM_FindSubstringNoCase(text, ""), text);
    EXPECT_EQ(COM_FindSubstringNoCase(text, "speedsx"), nullptr);
    EXPECT_EQ(COM_FindSubstringNoCase(text, "q"), nullptr);
}

TEST(Strings, WildcardsStopAtPathSeparators) {
    // A star matches any run, even an empty one, but not across / or \. In "*a*c" against
    // "xxababc" the second star has to stretch over "bab" to reach the c.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"maps/*.bsp", "maps/start.bsp", true},
        {"maps/*.bsp", "maps/sub/start.bsp", false},
        {"S?ART*", "start.bsp", true},
        {"*.dem", "demo1.DEM", true},
        {"*.dem", "a\\b.dem", false},
        {"a*", "a", true},
        {"a**", "ab", true},
        {"*b", "abc", false},
        {"*a*c", "xxabab", false},
        {"*a*c", "xxababc", true},
        {"?", "", false},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COM_WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(Strings, FormattingIsBoundedAndReportsTheFullLength) {
    char out[6];
    // The result is the full length, 7, while six bytes hold five characters and the terminator. A
    // result not below the size therefore means the text was cut.
    EXPECT_EQ(COM_Format(out, sizeof out, "%s-%d", "abcd", 42), 7);
    EXPECT_STREQ(out, "abcd-");

    // Four buffers are used in turn, so a returned pointer keeps its text through the next three
    // calls.
    const char* first = COM_TempPrintf("%d", 1);
    COM_TempPrintf("%d", 2);
    COM_TempPrintf("%d", 3);
    EXPECT_STREQ(first, "1");
    COM_TempPrintf("%d", 4);
    EXPECT_STREQ(first, "1");
    COM_TempPrintf("%d", 5);
    EXPECT_STREQ(first, "5") << "a fifth call reuses the first buffer";
    EXPECT_EQ(std::string(va("%s", std::string(2000, 'y').c_str())), std::string(1023, 'y'));
}

TEST(Strings, FileExtensionsAndBaseNames) {
    // The last point counts unless it ends the path, so "a.b." gives "b.". A slash after the point
    // means there is no extension.
    const struct {
        const char* path;
        const char* extension;
    } extensions[] = {{"game.dat/x", ""}, {"a.b.", "b."}, {".x", "x"}, {"x", ""}, {"maps/e1m1.bsp", "bsp"}};
    for (const auto& c : extensions) EXPECT_STREQ(COM_FileExtension(c.path), c.extension) << c.path;

    // A base of one letter, or a point that lies before the slash, gives "?model?". A size of 4
    // leaves room for three letters and the terminator.
    const struct {
        const char* path;
        size_t size;
        const char* base;
    } bases[] = {
        {"progs/player.mdl", 32, "player"}, {"maps/a.bsp", 32, "?model?"}, {"my.dir/file", 32, "?model?"},
        {"progs/player.mdl", 4, "pla"},     {"noext", 32, "noext"},        {"a\\b.c", 32, "a\\b"},
    };
    for (const auto& c : bases) {
        char out[32];
        COM_FileBaseName(c.path, out, c.size);
        EXPECT_STREQ(out, c.base) << c.path;
    }
}

TEST(Strings, ByteOrderFunctionsSwapOrKeep) {
    EXPECT_EQ(BigShort(0x0102), 0x0201);
    EXPECT_EQ(LittleShort(0x0102), 0x0102);
    EXPECT_EQ(BigLong(0x01020304), 0x04030201);
    // With the top bit set, a sign-extending shift would smear ones into the result.
    EXPECT_EQ(static_cast<uint32_t>(BigLong(static_cast<int32_t>(0x80000001u))), 0x01000080u);
    EXPECT_EQ(LittleLong(-5), -5);
    EXPECT_EQ(LittleFloat(1.25f), 1.25f);
}

TEST(InfoString, SettingAKeyMovesItToTheEndAndAnEmptyValueRemovesIt) {
    CoreFixture core;
    char info[INFO_STRING_SIZE] = "\\name\\player\\team\\red";
    // The old pair is removed and the new one appended, so a changed key moves behind team.
    Info_SetKey(info, "name", "other");
    EXPECT_STREQ(info, "\\team\\red\\name\\other");
    Info_SetKey(info, "team", "");
    EXPECT_STREQ(info, "\\name\\other");
    // Keys must match in full: "nam" is new and leaves "name" alone.
    Info_SetKey(info, "nam", "x");
    EXPECT_STREQ(info, "\\name\\other\\nam\\x");
    EXPECT_EQ(core.Output(), "");
}

TEST(InfoString, BadKeysAndValuesOnlyRemoveTheOldPair) {
    CoreFixture core;
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"a\\b", "v"}, {"name", "x\\y"}, {"", "v"}};
    for (const auto& c : cases) {
        char info[INFO_STRING_SIZE] = "\\name\\player\\a\\b";
        Info_SetKey(info, c.key, c.value);
        EXPECT_NE(core.Output().find("invalid key/value"), std::string::npos) << c.key;
        // Here the key is valid and only the value is refused, so the old pair is already gone.
        // With a bad key no pair matches and the text stays as it was.
        if (std::string(c.key) == "name")
            EXPECT_STREQ(info, "\\a\\b");
        else
            EXPECT_STREQ(info, "\\name\\player\\a\\b");
    }
}

TEST(InfoString, TheTextStaysWithin8190Characters) {
    CoreFixture core;
    char info[INFO_STRING_SIZE] = "";
    // The pair also needs "\k\", three characters, which brings the text to exactly 8190. Any
    // further pair is refused and leaves it unchanged.
    const std::string fits(8190 - 3, 'v');
    Info_SetKey(info, "k", fits.c_str());
    EXPECT_EQ(std::string(info).size(), 8190u);
    Info_SetKey(info, "j", "w");
    EXPECT_NE(core.Output().find("Info_SetKey(j): length exceeds max"), std::string::npos);
    EXPECT_EQ(std::string(info).size(), 8190u);
}

// The lambda below captures nothing, so it needs a variable outside the test to store its pairs.
std::vector<std::string> enumerated;

TEST(InfoString, EnumerationGivesEveryCompletePair) {
    // The key b has an empty value and is still reported, while d has no value part at all and is
    // dropped.
    Info_Enumerate("\\a\\1\\b\\\\c\\3\\d",
                   [](const char* key, const char* value) { enumerated.push_back(std::string(key) + "=" + value); });
    EXPECT_EQ(enumerated, (std::vector<std::string>{"a=1", "b=", "c=3"}));
}

}  // namespace
