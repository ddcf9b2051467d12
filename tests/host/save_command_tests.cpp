// `save` and `load` on a one-slot dedicated server: what a save holds, what a load restores, and what a failed
// save leaves of the earlier one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/console.h"
#include "dedicated_host.h"
#include "kit/map_builder.h"
#include "server/savegame.h"
#include "server/server.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Each value tests one part of the save format: score a fraction, motto quotes and a backslash,
// fleeting a global that must not be saved, and the light styles a plain, an empty and a spaced
// string. The loop makes 60 entities whose health is their loop number, so that a mix-up of edicts
// shows.
constexpr const char* PROGRAM = R"(
builtin entity spawn() = 14;
builtin void lightstyle(float style, string value) = 35;
var float score;
var string motto;
nosave var float fleeting;
func void worldspawn() {
    score = 3.25;
    motto = "a \"quoted\" back\\slash";
    fleeting = 8;
    lightstyle(5, "abc");
    lightstyle(6, "");
    lightstyle(7, "a b");
    var float i = 0;
    var entity e;
    while (i < 60) { e = spawn(); e.health = i; i += 1; }
}
func void info_player_start() { self.health = 42.5; }
)";

// The single client slot fixes the edict numbers that the tests use: 0 is the world, 1 the client,
// 2 to 61 the entities from worldspawn, and 62 the info_player_start.
struct SaveCommand : testing::Test, DedicatedHost {
    void SetUp() override {
        kit::Map map = StoneRoom();
        map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
        WriteGame(map, PROGRAM);
        Start("1");
        Console("map keep1\n");
    }

    // A file that does not exist gives an empty string, not an error.
    std::string SaveFile(const char* name) {
        std::ifstream in(scratch.path / "ux1" / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The name must be a global of PROGRAM, as the lookup result is used unchecked. Loading starts
    // the level again, so the tests ask for the pointer anew instead of keeping it.
    kcvalue_t* Global(const char* name) {
        ActiveKCVM active(&sv.kcvm);
        return &sv.kcvm.globals[ED_LookupGlobalDef(name)->ofs];
    }
    // A string global holds a number that only the current VM can turn into text, so the text is
    // copied out before the guard ends.
    std::string GlobalText(const char* name) {
        ActiveKCVM active(&sv.kcvm);
        return PR_GetString(sv.kcvm.globals[ED_LookupGlobalDef(name)->ofs].i);
    }
    edict_t* Edict(int number) {
        ActiveKCVM active(&sv.kcvm);
        return EDICT_NUM(number);
    }
};

TEST_F(SaveCommand, LoadRestoresWhatTheSaveHeld) {
    ASSERT_EQ(sv.active, 1);
    svs.clients[0].spawn_parms[2] = 1.5f;
    svs.clients[0].spawn_parms[20] = 2;  // parm21 goes into the extended block
    sv.kcvm.time = 12.5;
    const int edicts = sv.kcvm.num_edicts;
    const std::string saved = Console("save s0\n");
    EXPECT_THAT(saved, HasSubstr("Saving game to " + basedir + "/ux1/s0.sav...\ndone.\n"));
    const std::string file = SaveFile("s0.sav");
    // rfind from position 0 can match only at the start of the file, where the version and the
    // comment stand.
    EXPECT_EQ(file.rfind("5\n______________________kills:__0/__0____\n", 0), 0u) << file.substr(0, 80);
    EXPECT_THAT(file, HasSubstr("\n1.500000\n"));
    EXPECT_THAT(file, HasSubstr("\nkeep1\n12.500000\n"));
    EXPECT_THAT(file, HasSubstr("\"score\" \"3.250000\"\n"));
    // Double quotes are saved as single ones, since they would end the value, and a backslash is
    // doubled. Loading halves the backslashes again, but the single quotes remain.
    EXPECT_THAT(file, HasSubstr("\"motto\" \"a 'quoted' back\\\\slash\"\n"));
    EXPECT_THAT(file, Not(HasSubstr("fleeting")));
    EXPECT_THAT(file, HasSubstr("sv.lightstyles 7 \"a b\"\n"));
    EXPECT_THAT(file, HasSubstr("spawnparm 21 \"2.000000\"\n"));
    EXPECT_EQ(file.substr(file.size() - 3), "*/\n");

    // The live state is changed after the save, so the checks below pass only if `load` really
    // puts the saved values back.
    Global("score")->f = 9;
    svs.clients[0].spawn_parms[2] = 0;
    svs.clients[0].spawn_parms[20] = 0;
    ED_Float(Edict(62), FIELD_HEALTH) = 1;
    const std::string loaded = Console("load s0\n");
    EXPECT_THAT(loaded, HasSubstr("Loading game from " + basedir + "/ux1/s0.sav...\n"));
    ASSERT_EQ(sv.active, 1);
    // A loaded game starts paused.
    EXPECT_EQ(sv.paused, 1);
    EXPECT_EQ(Global("score")->f, 3.25f);
    EXPECT_EQ(GlobalText("motto"), "a 'quoted' back\\slash");
    EXPECT_EQ(sv.kcvm.time, 12.5);
    EXPECT_EQ(sv.kcvm.num_edicts, edicts);
    EXPECT_EQ(ED_Float(Edict(62), FIELD_HEALTH), 42.5f);  // after the 60 that worldspawn made
    // Edict 20 was made with i = 20 - 2 = 18.
    EXPECT_EQ(ED_Float(Edict(20), FIELD_HEALTH), 18);
    EXPECT_EQ(svs.clients[0].spawn_parms[2], 1.5f);
    EXPECT_EQ(svs.clients[0].spawn_parms[20], 2);
    EXPECT_STREQ(sv.lightstyles[5], "abc");
    // The empty style does not come back as empty: it loads as "m".
    EXPECT_STREQ(sv.lightstyles[6], "m");
    EXPECT_STREQ(sv.lightstyles[7], "a b");
}

TEST_F(SaveCommand, RefusalsChangeNothing) {
    scratch.Write("ux1/v6.sav", "6\ncomment\n");
    // The version is right, but the file stops two numbers after the comment.
    scratch.Write("ux1/cut.sav", "5\ncomment\n0.000000\n1.0\n");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"save\n", "save <savename> : save a game\n"},
        {"save a b\n", "save <savename> : save a game\n"},
        {"save ../x\n", "Relative pathnames are not allowed.\n"},
        {"load\n", "load <savename> : load a game\n"},
        {"load a..b\n", "Relative pathnames are not allowed.\n"},
        {"load nothing\n", "ERROR: couldn't open.\n"},
        {"load v6\n", "Savegame is version 6, not 5\n"},
        {"load cut\n", "ERROR: damaged saved game.\n"},
    };
    for (const Case& c : cases) {
        loading_plaque_shown = true;  // as the load menu leaves it
        EXPECT_THAT(Console(c.line), HasSubstr(c.message)) << c.line;
        // Only the `load` lines, which start with 'l', have to take the plaque down.
        if (c.line[0] == 'l') {
            EXPECT_FALSE(loading_plaque_shown) << c.line;
        }
        // Each refusal must leave the level from SetUp running and unpaused; a load that got
        // through would have paused it.
        EXPECT_EQ(sv.active, 1) << c.line;
        EXPECT_EQ(sv.paused, 0) << c.line;
    }
    svs.clients[0].active = 1;  // a player whose edict has no health left
    EXPECT_EQ(Console("save dead\n"), "Can't savegame with a dead player\n");
}

TEST_F(SaveCommand, ASaveThatCannotBeWrittenKeepsTheEarlierOne) {
    scratch.Write("ux1/s1.sav", "the earlier save\n");
    // The file may grow to 1500 bytes, less than the save needs; the write then fails instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1500, 1500};
    // Without the limit the save would succeed and the checks below would prove nothing, so the
    // test stops if it cannot be set.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string output = Console("save s1\n");
    EXPECT_THAT(output, HasSubstr("ERROR: couldn't write.\n"));
    EXPECT_THAT(output, Not(HasSubstr("done.")));
    // The save is written to s1.sav.tmp and takes the real name only once it is complete. After a
    // failure the old file is untouched and the temporary one is removed.
    EXPECT_EQ(SaveFile("s1.sav"), "the earlier save\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "ux1" / "s1.sav.tmp"));
}

// The comment has a fixed width of 39: 22 for the level name, cut or padded, then 17 for the
// kills. For 3 of 25 that is "kills:" (6), "__3" (3), "/" (1), "_25" (3) and four underscores.
// Counts above 999 take up some of that padding, as 1000/2000 shows. Spaces, tabs and newlines all
// become underscores, which keeps the comment a single word on a single line of the save file.
TEST(SaveGameComment, NameKillsAndUnderscores) {
    struct Case {
        const char* level;
        int killed, total;
        const char* comment;
    } cases[] = {
        {"Outer Keep", 3, 25, "Outer_Keep____________kills:__3/_25____"},
        {"A name far longer than twenty-two", 1000, 2000, "A_name_far_longer_thankills:1000/2000__"},
        {"Two\nlines", 0, 0, "Two___________________kills:__0/__0____"},
        {"Tab\there", 1, 2, "Tab_here______________kills:__1/__2____"},
    };
    for (const Case& c : cases) {
        // One more than the comment's length, for the terminating zero.
        char comment[SAVEGAME_COMMENT_LENGTH + 1];
        SV_SaveGameComment(c.level, c.killed, c.total, comment);
        EXPECT_STREQ(comment, c.comment) << c.level;
    }
}

}  // namespace
