/*
 * Checks the lookup between key names and key numbers in both directions, then walks the whole
 * table to confirm that each row's name leads back to its own number.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/key_names.h"

TEST(KeyNames, NamesResolveToKeyNumbers) {
    // A single character is its own number with its case kept, so Q is 81 and q is 113, while
    // table names ignore case. The byte E9 must be read as unsigned to give 233. ENTERX fails
    // because the whole name has to match.
    const struct {
        const char* name;
        int keynum;
    } cases[] = {
        {"a", 97},         {"Q", 81},      {"q", 113},      {"kp_enter", 167}, {"KP_ENTER", 167},
        {"MWHEELUP", 239}, {"aux17", 223}, {"MOUSE4", 241}, {"SEMICOLON", 59}, {"rtrigger", 252},
        {"\xE9", 233},     {"", -1},       {"nosuch", -1},  {"F13", -1},       {"ENTERX", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Key_NameToNum(c.name), c.keynum) << c.name;
    EXPECT_EQ(Key_NameToNum(nullptr), -1);
}

TEST(KeyNames, NumbersHaveACharacterOrTheFirstTableName) {
    const struct {
        int keynum;
        const char* name;
    } cases[] = {
        {97, "a"},
        {126, "~"},
        {33, "!"},
        {32, "SPACE"},
        {9, "TAB"},
        {200, "MOUSE1"},
        {242, "MOUSE5"},
        {238, "AUX32"},
        {255, "PAUSE"},
        {153, "<UNKNOWN KEYNUM>"},
        {0, "<UNKNOWN KEYNUM>"},
        {-1, "<KEY NOT FOUND>"},
    };
    for (const auto& c : cases) EXPECT_STREQ(Key_NumToName(c.keynum), c.name) << c.keynum;
}

TEST(KeyNames, EveryTableRowNamesItsOwnKey) {
    int rows = 0;
    // The row with a null name ends the table.
    for (const keynameentry_t* entry = keynames; entry->name; entry++, rows++)
        EXPECT_EQ(Key_NameToNum(entry->name), entry->keynum) << entry->name;
    EXPECT_EQ(rows, 104);
}
