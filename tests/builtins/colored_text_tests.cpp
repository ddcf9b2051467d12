// The caret markup iterator: what it yields and the colour and highlight state it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/colored_text.h"
#include "core/cvar.h"
#include "support/core_fixture.h"
#include "vm/kcvm.h"

namespace {

const float white[4] = {1, 1, 1, 1};

// Collects characters up to and including the end. The loop stops at the first 0 without storing
// it; the 0 in the list comes from one more call, which would expose an iterator that reads on
// past the end.
std::vector<int> Yielded(const char* text) {
    coloredtext_t it = PR_BeginColoredText(text, white);
    std::vector<int> out;
    for (int c; (c = PR_NextColoredChar(it));) out.push_back(c);
    out.push_back(PR_NextColoredChar(it));  // the end repeats
    return out;
}

struct ColoredText : testing::Test {
    ColoredText() { Cvar_RegisterVariable(&pr_checkextension); }
    CoreFixture core;
};

TEST_F(ColoredText, MarkupYieldsOnlyTheShownCharacters) {
    // Incomplete codes differ: "^U004" comes out as plain text, while "^{4g" yields '?' and goes
    // on with 'g'. Highlighting is the 0x80 bit, which ^a toggles. The "\x02" literal is split
    // because a and b would otherwise be read as further hex digits.
    const struct {
        const char* text;
        std::vector<int> chars;
    } cases[] = {
        {"^1Hi", {'H', 'i', 0}},
        {"^^", {'^', 0}},
        {"^z", {'^', 'z', 0}},
        {"a^", {'a', '^', 0}},
        {"^xF80A", {'A', 0}},
        {"^xF8g", {'^', 'x', 'F', '8', 'g', 0}},
        {"^U0041", {'A', 0}},
        {"^UE08A", {0x8A, 0}},
        {"^U00e9", {'?', 0}},
        {"^U004", {'^', 'U', '0', '0', '4', 0}},
        {"^{41}", {'A', 0}},
        {"^{41", {'A', 0}},
        {"^{", {'?', 0}},
        {"^{4g", {'?', 'g', 0}},
        {"^aA^aA", {'A' | 0x80, 'A', 0}},
        {"\x02"
         "ab^mc",
         {'a' | 0x80, 'b' | 0x80, 'c', 0}},
        {"^&F0x^b^r^sy", {'x', 'y', 0}},
        {"^UE000after", {0}},  // character 0 ends the text for good
    };
    for (const auto& c : cases) EXPECT_EQ(Yielded(c.text), c.chars) << c.text;
}

TEST_F(ColoredText, CodesSetTheColourRelativeToTheBase) {
    // Uneven values make the scaling visible. ^xF80 gives red 15/15 x 0.5 = 0.5, green 8/15 and
    // blue 0, with alpha left at 0.8. The first ^h halves alpha to 0.4 and the second restores it.
    // ^d returns to the base and also ends the highlight that ^a began.
    const float base[4] = {0.5f, 1, 1, 0.8f};
    coloredtext_t it = PR_BeginColoredText("^1H^xF80i^hj^hk^aX^dY", base);
    EXPECT_EQ(PR_NextColoredChar(it), 'H');
    EXPECT_FLOAT_EQ(it.colour[0], 0.5f);
    EXPECT_FLOAT_EQ(it.colour[1], 0.33f);
    EXPECT_FLOAT_EQ(it.colour[2], 0.33f);
    EXPECT_FLOAT_EQ(it.colour[3], 0.8f);
    EXPECT_EQ(PR_NextColoredChar(it), 'i');
    EXPECT_FLOAT_EQ(it.colour[0], 0.5f);
    EXPECT_FLOAT_EQ(it.colour[1], 8.0f / 15);
    EXPECT_FLOAT_EQ(it.colour[2], 0);
    EXPECT_EQ(PR_NextColoredChar(it), 'j');
    EXPECT_FLOAT_EQ(it.colour[3], 0.4f);
    EXPECT_EQ(PR_NextColoredChar(it), 'k');
    EXPECT_FLOAT_EQ(it.colour[3], 0.8f);
    EXPECT_EQ(PR_NextColoredChar(it), 'X' | 0x80);
    EXPECT_EQ(PR_NextColoredChar(it), 'Y');
    for (int c = 0; c < 4; ++c) EXPECT_EQ(it.colour[c], base[c]);
}

TEST_F(ColoredText, WithoutExtensionsCaretsArePlain) {
    Cvar_SetQuick(&pr_checkextension, "0");
    EXPECT_EQ(Yielded("^1Hi"), (std::vector<int>{'^', '1', 'H', 'i', 0}));
}

}  // namespace
