// Which client-side program the client loads for a map, and how it starts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builtin_fixture.h"
#include "builtins/client_program.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "kit/script_compiler.h"
#include "scene/client_state.h"
#include "vm/edict.h"
#include "vm/kcvm.h"
#include "vm/vm_strings.h"

namespace {

// A program that draws a HUD and notes which file it came from and what it was told at start.
std::string HudProgram(const char* which) {
    // The argument is pasted in as a number, so "2" gives "var float which = 2;". Init adds 100 to
    // the API level because a level of 0 would otherwise look the same as an Init that never ran.
    return std::string("var float which = ") + which +
           ";\n"
           "var float api;\n"
           "var string engine;\n"
           "var float engine_version;\n"
           "func void CSKC_Init(float apilevel, string name, float version) {\n"
           "    api = apilevel + 100; engine = name; engine_version = version;\n"
           "}\n"
           "func void CSKC_DrawHud(vector size, float scores) {}\n";
}

struct ClientProgram : BuiltinTest {
    ClientProgram() {
        Cvar_RegisterVariable(&cl_nocskc);
        Cvar_RegisterVariable(&max_edicts);
        // Client programs are loaded only with extensions on; the last test turns this off to show
        // it.
        Cvar_SetValue("pr_checkextension", 1);
        std::snprintf(cl.levelname, sizeof cl.levelname, "The Hall");
        std::snprintf(cl.mapname, sizeof cl.mapname, "hall");
        cl.maxclients = 4;
        cl.gametype = 0;
    }
    // cl.cskc is global and outlives the fixture, and the base destructor releases only test_vm.
    ~ClientProgram() override { PR_ReleaseProgs(&cl.cskc); }

    float Which() {
        // The lookup works on the active VM, and CL_LoadClientProgs leaves none active, so cl.cskc
        // is activated for this scope.
        ActiveKCVM active(&cl.cskc);
        return cl.cskc.globals[ED_LookupGlobalDef("which")->ofs].f;
    }
};

TEST_F(ClientProgram, TheMapsOwnProgramComesFirstThenCsprogsThenProgs) {
    dir.Write("ux1/csprogsvers/1f.dat", kit::ProgsFromScript(HudProgram("1")));
    dir.Write("ux1/csprogs.dat", kit::ProgsFromScript(HudProgram("2")));
    // A program without a HUD is no client-side program.
    dir.Write("ux1/progs.dat", kit::ProgsFromScript("var float which = 3;\n"));

    // The *csprogs value names the file in hex without its prefix: 0x1f leads to
    // csprogsvers/1f.dat, which wins although csprogs.dat exists too.
    std::snprintf(cl.serverinfo, sizeof cl.serverinfo, "\\hostname\\x\\*csprogs\\0x1f\\maxclients\\4");
    CL_LoadClientProgs();
    ASSERT_NE(cl.cskc.progs, nullptr);
    EXPECT_EQ(Which(), 1);
    EXPECT_EQ(pr_current_vm, nullptr);

    // No file was written for this value, so the search falls through to csprogs.dat.
    std::snprintf(cl.serverinfo, sizeof cl.serverinfo, "\\*csprogs\\12345");
    CL_LoadClientProgs();
    ASSERT_NE(cl.cskc.progs, nullptr);
    EXPECT_EQ(Which(), 2);

    // Replaces csprogs.dat with a program that lacks CSKC_DrawHud. Every candidate now fails, and
    // the program loaded by the previous call must be gone as well.
    dir.Write("ux1/csprogs.dat", kit::ProgsFromScript("var float which = 2;\n"));
    CL_LoadClientProgs();
    EXPECT_EQ(cl.cskc.progs, nullptr);  // progs.dat draws no HUD either
}

TEST_F(ClientProgram, StartsWithTheMapsStateAndItsInit) {
    dir.Write("ux1/csprogs.dat", kit::ProgsFromScript(HudProgram("2")));
    CL_LoadClientProgs();
    ASSERT_NE(cl.cskc.progs, nullptr);
    ActiveKCVM active(&cl.cskc);
    const auto global = [](const char* name) { return &cl.cskc.globals[ED_LookupGlobalDef(name)->ofs]; };
    // Init got API level 0, and 0 + 100 shows that it ran.
    EXPECT_EQ(global("api")->f, 100);
    EXPECT_STREQ(PR_GetString(global("engine")->i), "Halvern");
    EXPECT_EQ(global("engine_version")->f, 11200);
    EXPECT_STREQ(PR_GetString(cl.cskc.globals[GLOBAL_MAPNAME].i), "hall");
    EXPECT_EQ(cl.cskc.globals[GLOBAL_COOP].f, 1);  // no deathmatch with several slots
    EXPECT_EQ(cl.cskc.num_edicts, 1);
    EXPECT_EQ(cl.cskc.max_edicts, 8192);
    edict_t* world = EDICT_NUM(0);
    EXPECT_EQ(ED_Float(world, FIELD_SOLID), 4);
    EXPECT_STREQ(PR_GetString(ED_Int(world, FIELD_MESSAGE)), "The Hall");
}

TEST_F(ClientProgram, NoneWhileTheClientRefusesThem) {
    dir.Write("ux1/csprogs.dat", kit::ProgsFromScript(HudProgram("2")));
    Cvar_SetValue("cl_nocskc", 1);
    CL_LoadClientProgs();
    EXPECT_EQ(cl.cskc.progs, nullptr);
    // Lifts the first refusal again, so the second load can fail only because extensions are off.
    Cvar_SetValue("cl_nocskc", 0);
    Cvar_SetValue("pr_checkextension", 0);
    CL_LoadClientProgs();
    EXPECT_EQ(cl.cskc.progs, nullptr);
}

}  // namespace
