/*
 * Checks how a client host writes config.cfg, that it shuts down once, and what the version
 * command prints. Each test builds a Client, which registers three cvars and points the game
 * directory at a scratch one, then calls the host and reads the files or the captured output. The
 * host's state is global, so the constructor sets the flags the tests depend on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "host/host.h"
#include "local_host.h"
#include "support/scratch_dir.h"

namespace {

cvar_t alpha = {"alpha", "x", CVAR_ARCHIVE};
// Not archived, so it must be missing from the saved file.
cvar_t beta = {"beta", "2", CVAR_NONE};
cvar_t zeta = {"zeta", "1", CVAR_ARCHIVE};

// A client host that has finished starting, writing into a scratch game directory.
struct Client : LocalHost {
    Client() {
        // Registered out of name order, so that a sorted file cannot come from the order of
        // registration.
        for (cvar_t* var : {&zeta, &alpha, &beta}) Cvar_RegisterVariable(var);
        std::snprintf(com_gamedir, sizeof(com_gamedir), "%s", scratch.path.c_str());
        host_dedicated = false;
        host_initialized = true;
    }
    ScratchDir scratch;
};

void Execute(const char* commands) {
    Cbuf_AddText(commands);
    Cbuf_Execute();
}

}  // namespace

TEST(Config, HoldsTheArchivedCvarsInNameOrderThenVidRestart) {
    Client client;
    Execute("host_maxfps 100\n");
    Host_WriteConfig();
    EXPECT_EQ(client.scratch.Read("config.cfg"),
              "alpha \"x\"\n"
              "host_maxfps \"100\"\n"
              "zeta \"1\"\n"
              "vid_restart\n");
    EXPECT_FALSE(client.scratch.Has("config.cfg.tmp"));
}

TEST(Config, AValueThatWouldRunAsCommandsIsLeftOut) {
    Client client;
    // Written as it is, this value would close its quotes and put quit on a line of its own, to
    // run when the file is loaded. The carriage return in zeta rules that one out too.
    Cvar_Set("alpha", "x\"\nquit");
    Cvar_Set("zeta", "a\rb");
    testing::internal::CaptureStdout();
    Host_WriteConfig();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(client.scratch.Read("config.cfg"), "host_maxfps \"200\"\nvid_restart\n");
    EXPECT_NE(printed.find("alpha is not saved"), std::string::npos) << printed;
}

TEST(Config, NothingIsWrittenAfterAFatalErrorOrOnADedicatedServer) {
    Client client;
    // The old text serves as a marker: any write would replace it.
    client.scratch.Write("config.cfg", "old\n");
    host_parms->errstate = 1;
    Host_WriteConfig();
    EXPECT_EQ(client.scratch.Read("config.cfg"), "old\n");
    // Cleared so that the dedicated flag alone can stop the second write.
    host_parms->errstate = 0;
    host_dedicated = true;
    Host_WriteConfig();
    EXPECT_EQ(client.scratch.Read("config.cfg"), "old\n");
}

TEST(Config, AFailedWriteKeepsTheOldFile) {
    Client client;
    client.scratch.Write("config.cfg", "old\n");
    // A directory under the temporary name makes the write fail before config.cfg is touched.
    std::filesystem::create_directory(client.scratch.path / "config.cfg.tmp");
    testing::internal::CaptureStdout();
    Host_WriteConfig();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't write config.cfg.\n");
    EXPECT_EQ(client.scratch.Read("config.cfg"), "old\n");
}

TEST(Shutdown, RunsOnce) {
    Client client;
    Host_Shutdown();
    // The first shutdown saves the configuration; the second stops at its message.
    EXPECT_TRUE(client.scratch.Has("config.cfg"));
    testing::internal::CaptureStdout();
    Host_Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "recursive shutdown\n");
}

TEST(Version, NamesTheGameVersionAndThisProgram) {
    Client client;
    testing::internal::CaptureStdout();
    Execute("version\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.substr(0, 19), "Korva Version 1.09\n");
    EXPECT_NE(printed.find("\nHalvern 1.13.0\nExe: "), std::string::npos) << printed;
}
