/*
 * Checks Tab completion of commands, cvars, aliases and map or demo names on a console line. The
 * fixture registers names starting with zz_, and Type sets up the line, the cursor and a fresh
 * completion state. Tab then edits the line and moves the cursor in place. Listings of several
 * matches go to the console output, which the tests read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/completion.h"
#include "core/cmd.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "core/name_lists.h"
#include "support/core_fixture.h"

namespace {

void Nothing() {}

struct CompletionFixture : CoreFixture {
    CompletionFixture() {
        // The cvars are members, so they are initialised before this body runs and registers them.
        for (cvar_t* var : {&alpha, &alpine, &beta}) Cvar_RegisterVariable(var);
        Cmd_AddCommand("zz_alps", Nothing);
        Run("alias zz_gamma \"echo g\"\n");
    }

    // Types `text` (the prompt is added) with the cursor `back` characters before its end, then presses Tab.
    void Type(const char* text, int back = 0) {
        line[0] = ']';
        std::snprintf(line + 1, sizeof(line) - 1, "%s", text);
        // The prompt counts as a character: "zz_be" with back 0 puts the cursor at 6.
        cursor = static_cast<int>(std::strlen(line)) - back;
        // An empty partial makes the next Tab start a new completion instead of continuing a
        // cycle.
        key_tabpartial[0] = '\0';
    }
    void Tab(bool shift = false) { Con_TabComplete(line, cursor, shift); }

    cvar_t alpha = {"zz_alpha", "1"}, alpine = {"zz_alpine", "2"}, beta = {"zz_beta", "3"};
    char line[256] = {};
    int cursor = 1;
};

TEST(Completion, SeveralMatchesAreListedAndTheCommonPrefixTaken) {
    CompletionFixture console;
    const int mark = Hunk_LowMark();
    console.Type("zz_a");
    console.Tab();
    // The three matches share "zz_alp"; with the prompt the cursor stands at 7.
    EXPECT_STREQ(console.line, "]zz_alp");
    EXPECT_EQ(console.cursor, 7);
    EXPECT_EQ(console.Output(), "\n   zz_alpha (cvar)\n   zz_alpine (cvar)\n   zz_alps (command)\n\n");
    // Completion must give back the hunk memory it borrows for the list of matches.
    EXPECT_EQ(Hunk_LowMark(), mark);
}

TEST(Completion, FurtherTabsCycleInNameOrder) {
    CompletionFixture console;
    console.Type("zz_alp");
    // The line already holds the common prefix, so this first Tab leaves it as it is; the presses
    // below step through the matches and wrap at both ends.
    console.Tab();
    const struct {
        bool shift;
        const char* line;
    } presses[] = {
        {false, "]zz_alpha"}, {false, "]zz_alpine"}, {false, "]zz_alps"},
        {false, "]zz_alpha"}, {true, "]zz_alps"},    {true, "]zz_alpine"},
    };
    for (const auto& press : presses) {
        console.Tab(press.shift);
        EXPECT_STREQ(console.line, press.line);
        EXPECT_EQ(console.cursor, static_cast<int>(std::strlen(press.line)));
    }
}

TEST(Completion, OneMatchIsCompletedWithASpace) {
    CompletionFixture console;
    const struct {
        const char* typed;
        const char* line;
    } cases[] = {
        {"zz_be", "]zz_beta "},
        {"echo 1;zz_g", "]echo 1;zz_gamma "},
        {"nothing_like_it", "]nothing_like_it"},
    };
    for (const auto& c : cases) {
        console.Type(c.typed);
        console.Tab();
        EXPECT_STREQ(console.line, c.line) << c.typed;
        EXPECT_EQ(console.cursor, static_cast<int>(std::strlen(c.line))) << c.typed;
    }
    // A single match is completed without being listed.
    EXPECT_EQ(console.Output(), "");
}

TEST(Completion, TextAfterTheCursorIsKept) {
    CompletionFixture console;
    // Five characters back puts the cursor at 11, right before the semicolon. Adding "ta" moves it
    // to 13, and no space is put in because text follows.
    console.Type("echo zz_be;more", 5);
    console.Tab();
    EXPECT_STREQ(console.line, "]echo zz_beta;more");
    EXPECT_EQ(console.cursor, 13);
}

TEST(Completion, MapNamesCompleteTheArgumentOfMap) {
    CompletionFixture console;
    for (const char* name : {"yard", "yawn", "start"}) Host_AddSortedName(name, &extralevels);
    // This demo name also starts with "yar", but map looks in the level list alone, so "map yar"
    // still has one match.
    Host_AddSortedName("yardage", &demolist);
    console.Type("map ya");
    console.Tab();
    EXPECT_STREQ(console.line, "]map ya");
    EXPECT_EQ(console.Output(), "   yard\n   yawn\n\n");
    console.Type("map yar");
    console.Tab();
    EXPECT_STREQ(console.line, "]map yard ");
    EXPECT_EQ(console.cursor, 10);
    console.Type("playdemo y");
    console.Tab();
    EXPECT_STREQ(console.line, "]playdemo yardage ");
    console.Type("map q");
    console.Tab();
    EXPECT_STREQ(console.line, "]map q");
}

}  // namespace
