/*
 * Exercises the console variable module: registration, setting by name or by pointer, callbacks,
 * the commands that change values and the early read of a config file. Every test builds a
 * CoreFixture before it touches the module, and the variables that tests register live on the
 * test's own stack, so lookups can be checked by address. Commands go through core.Run, which
 * returns what they printed, while core.Output hands over the text gathered so far and empties it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cmd.h"
#include "core/cvar.h"
#include "core/file_handle.h"
#include "core/hooks.h"
#include "core/host_state.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

// A callback receives just the variable, so the count has to live at file level. Tests share it
// and set it to zero before they count.
int callbacks = 0;
void CountCallback(cvar_t*) {
    callbacks++;
}

TEST(Cvars, NumbersBecomeTheShortestText) {
    CoreFixture core;
    cvar_t var = {"num", "0", CVAR_NONE};
    Cvar_RegisterVariable(&var);
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {3, "3"}, {0.25f, "0.25"}, {-1.5f, "-1.5"}, {1.0000001f, "1.0"}, {-7, "-7"}, {2.5e9f, "2500000000.0"},
    };
    // Whole numbers lose the point, others keep at least one decimal. 1.0000001f is not exactly 1,
    // so it ends as "1.0" rather than "1", and 2.5e9 is whole but above the 32-bit int limit of
    // 2147483647, so it takes the decimal form too.
    for (const auto& c : cases) {
        Cvar_SetValueQuick(&var, c.value);
        EXPECT_STREQ(var.string, c.text) << c.value;
    }
    Cvar_SetValue("num", 12.5f);
    EXPECT_STREQ(var.string, "12.5");
    EXPECT_EQ(var.value, 12.5f);
}

TEST(Cvars, SettingTheSameTextChangesNothing) {
    CoreFixture core;
    cvar_t var = {"same", "1", CVAR_NONE};
    Cvar_RegisterVariable(&var);
    Cvar_SetCallback(&var, CountCallback);
    // Cleared after registration, so that the counts below come from Cvar_Set alone.
    callbacks = 0;
    Cvar_Set("same", "1");
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(var.flags & CVAR_CHANGED);
    Cvar_Set("same", "2");
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(var.flags & CVAR_CHANGED);
    EXPECT_EQ(var.value, 2);
}

TEST(Cvars, CycleToggleAndInc) {
    CoreFixture core;
    cvar_t var = {"cv", "0", CVAR_NONE};
    Cvar_RegisterVariable(&var);
    const struct {
        const char* before;
        const char* command;
        const char* after;
    } cases[] = {
        {"1", "cycle cv 0 1 2", "2"},
        {"2", "cycle cv 0 1 2", "0"},
        {"7", "cycle cv 0 1 2", "0"},
        {"b", "cycle cv a b c", "c"},
        {"0.5", "cycle cv 0.5 1.5", "1.5"},
        {"abc", "toggle cv", "1"},
        {"3", "toggle cv", "0"},
        {"2", "inc cv", "3"},
        {"2", "inc cv -0.5", "1.5"},
    };
    // A current value missing from the cycle list, such as 7, restarts at the first entry, and the
    // last entry wraps to it as well. Toggle goes by the number: "abc" counts as 0 and becomes 1,
    // while 3 is non-zero and becomes 0. Without an amount inc adds 1; with -0.5 it takes 2 to
    // 1.5.
    for (const auto& c : cases) {
        Cvar_Set("cv", c.before);
        core.Run((std::string(c.command) + "\n").c_str());
        EXPECT_STREQ(var.string, c.after) << c.before << " / " << c.command;
    }
    EXPECT_EQ(core.Run("cycle cv\ntoggle\ninc\nreset\n"),
              "cycle <cvar> <value list>: cycle cvar through a list of values\n"
              "toggle <cvar> : toggle cvar\n"
              "inc <cvar> [amount] : increment cvar\n"
              "reset <cvar> : reset cvar to default\n");
    // The message carries the name of Cvar_Set because toggle passes an unknown name on to it.
    EXPECT_EQ(core.Run("toggle nosuch\n"), "Cvar_Set: variable nosuch not found\n");
}

TEST(Cvars, ACommandNameCannotBecomeACvar) {
    CoreFixture core;
    cvar_t var = {"echo", "1", CVAR_NONE};
    Cvar_RegisterVariable(&var);
    EXPECT_EQ(core.Output(), "Cvar_RegisterVariable: echo is a command\n");
    EXPECT_EQ(Cvar_FindVar("echo"), nullptr);
    // A refused variable is inert: setting it through its pointer leaves the text alone.
    Cvar_SetQuick(&var, "2");
    EXPECT_STREQ(var.string, "1");
    EXPECT_EQ(Cvar_Create("exec", "1"), nullptr);

    // Both share one name. The second registration is refused with a message, whatever its value.
    cvar_t again = {"echo2", "1", CVAR_NONE}, twin = {"echo2", "2", CVAR_NONE};
    Cvar_RegisterVariable(&again);
    Cvar_RegisterVariable(&twin);
    EXPECT_EQ(core.Output(), "Can't register variable echo2, already defined\n");
}

TEST(Cvars, DefaultsAreTheValuesAtTheEndOfStartUp) {
    CoreFixture core;
    cvar_t var = {"startup", "5", CVAR_ARCHIVE};
    Cvar_RegisterVariable(&var);
    Cvar_Set("startup", "6");
    // Until this flag is true a set moves the default too, so the default is 6 and not the
    // registered 5. The later 7 and 8 leave it alone, and both resets return to 6.
    host_initialized = true;
    Cvar_Set("startup", "7");
    EXPECT_STREQ(var.default_string, "6");
    core.Run("reset startup\n");
    EXPECT_STREQ(var.string, "6");
    Cvar_Set("startup", "8");
    core.Run("resetcfg\n");
    EXPECT_STREQ(var.string, "6");
    EXPECT_EQ(core.Run("reset nosuch\n"), "variable \"nosuch\" not found\n");
}

TEST(Cvars, ReadOnlyCvarsKeepTheirRegisteredText) {
    CoreFixture core;
    cvar_t var = {"fixed", "start", CVAR_READONLY};
    Cvar_RegisterVariable(&var);
    EXPECT_STREQ(var.string, "start");
    // A cvar's name followed by a value is a set from the console. Neither that nor resetall may
    // touch the text.
    core.Run("fixed other\nresetall\n");
    EXPECT_STREQ(var.string, "start");
    EXPECT_TRUE(var.flags & CVAR_READONLY);
}

TEST(Cvars, CallbacksNeedTheirFlagAtRegistration) {
    CoreFixture core;
    // Both variables carry the callback from the start and differ only in CVAR_CALLBACK.
    // Registering the flagged one makes the first call and setting it makes the second; the plain
    // one adds none.
    cvar_t plain = {"plain", "1", CVAR_NONE, 0, nullptr, CountCallback};
    cvar_t flagged = {"flagged", "1", CVAR_CALLBACK, 0, nullptr, CountCallback};
    callbacks = 0;
    Cvar_RegisterVariable(&plain);
    Cvar_RegisterVariable(&flagged);
    EXPECT_EQ(callbacks, 1);
    Cvar_Set("plain", "2");
    Cvar_Set("flagged", "2");
    EXPECT_EQ(callbacks, 2);
}

cvar_t* autocvar_seen = nullptr;
void SeeAutocvar(cvar_t* var) {
    autocvar_seen = var;
}

TEST(Cvars, AutocvarChangesReachTheScripts) {
    CoreFixture core;
    core_hooks.AutocvarChanged = SeeAutocvar;
    cvar_t var = {"auto", "1", CVAR_AUTOCVAR};
    Cvar_RegisterVariable(&var);
    // Forgets any call made during registration. Setting the same text must then stay silent, and
    // a real change must pass this very variable to the hook.
    autocvar_seen = nullptr;
    Cvar_Set("auto", "1");
    EXPECT_EQ(autocvar_seen, nullptr);
    Cvar_Set("auto", "2");
    EXPECT_EQ(autocvar_seen, &var);
}

TEST(Cvars, ListIsSortedAndMarksArchiveAndNotify) {
    CoreFixture core;
    cvar_t b = {"t_b", "2", CVAR_ARCHIVE}, a = {"t_a", "1", CVAR_NOTIFY}, upper = {"t_C", "3", CVAR_NONE};
    Cvar_RegisterVariable(&b);
    Cvar_RegisterVariable(&a);
    Cvar_RegisterVariable(&upper);
    // Names sort by byte value, so "t_C" comes before "t_a" even though it was registered last.
    // The first column holds * for archive and the second s for notify.
    EXPECT_EQ(core.Run("cvarlist t_\n"),
              "   t_C \"3\"\n"
              " s t_a \"1\"\n"
              "*  t_b \"2\"\n"
              "3 cvars beginning with \"t_\"\n");
    EXPECT_EQ(Cvar_FindVarAfter("t_C"), &a);
    EXPECT_EQ(Cvar_FindVarAfter("t_a"), &b);
    EXPECT_EQ(Cvar_FindVar("T_A"), nullptr);
}

TEST(Cvars, UserDefinedCvars) {
    CoreFixture core;
    cvar_t* made = Cvar_Create("user_thing", "hello");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "user_thing");
    EXPECT_STREQ(made->string, "hello");
    EXPECT_TRUE(made->flags & CVAR_USERDEFINED);
    // Creating a name that exists returns the existing variable and ignores the new value.
    EXPECT_EQ(Cvar_Create("user_thing", "other"), made);
    EXPECT_STREQ(Cvar_VariableString("user_thing"), "hello");
    EXPECT_STREQ(Cvar_VariableString("absent"), "");
    EXPECT_EQ(Cvar_VariableValue("absent"), 0);
}

TEST(Cvars, SelectedCvarsAreReadEarlyFromConfig) {
    CoreFixture core;
    ScratchDir dir;
    // The lines vary in CRLF, tabs, trailing spaces and a last line without a newline, all of
    // which are accepted. Text after the closing quote or a missing closing quote makes a line
    // count for nothing, and "vid_widthx" must not pass for "vid_width".
    dir.Write("ux1/config.cfg",
              "bind \"k\" \"impulse 1\"\r\n"
              "vid_width \"800\"\r\n"
              "vid_height\t\"600\"  \n"
              "vid_fullscreen \"1\" // windowed later\n"
              "vid_vsync \"\n"
              "vid_widthx \"5\"\n"
              "vid_width2 \"2\"");
    core.StartFiles(dir.path);
    cvar_t width = {"vid_width", "640"}, height = {"vid_height", "480"}, full = {"vid_fullscreen", "0"},
           vsync = {"vid_vsync", "0"}, width2 = {"vid_width2", "0"};
    for (cvar_t* var : {&width, &height, &full, &vsync, &width2}) Cvar_RegisterVariable(var);

    fshandle_t* handle = FS_Open("config.cfg");
    ASSERT_NE(handle, nullptr);
    const char* names[] = {"vid_width", "vid_height", "vid_fullscreen", "vid_vsync", "vid_width2", nullptr};
    Cvar_ReadFromConfig(handle, names);
    EXPECT_STREQ(width.string, "800");
    EXPECT_STREQ(height.string, "600");
    EXPECT_STREQ(full.string, "0");
    EXPECT_STREQ(vsync.string, "0");
    EXPECT_STREQ(width2.string, "2");
    // The early read leaves the handle at the start, so the whole file can still be executed from
    // it.
    EXPECT_EQ(FS_Tell(handle), 0);
    char first[4] = {};
    EXPECT_EQ(FS_Read(first, 1, 4, handle), 4u);
    EXPECT_EQ(std::string(first, 4), "bind");
    FS_Close(handle);
    // A null handle is accepted and does nothing; the check is that the call returns.
    Cvar_ReadFromConfig(nullptr, names);
}

}  // namespace
