/*
 * Runs the `game` console command against a host started inside the test process and checks what
 * it prints, which directory and maps become current and which settings are written. Each test
 * builds its own Games, which lays out the game files and then starts the host over them; Run
 * passes text through the command buffer and returns the printed output. The host keeps its state
 * in globals, so the tests also read com_gamedir, extralevels and video_locked directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/window_modes.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/command_line.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/name_lists.h"
#include "host/host.h"
#include "local_host.h"
#include "support/scratch_dir.h"

namespace {

// A started client whose base directory is a scratch directory with the modifications "mymod" and "valke".
struct Games {
    Games() : memory(16 << 20) {
        // The explicit length of 12 keeps the zero bytes; without it the string would end after
        // "WAD2".
        scratch.Write("ux1/gfx.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
        scratch.Write("ux1/maps/base.bsp", std::string(20000, 'b'));
        scratch.Write("mymod/maps/modmap.bsp", std::string(20000, 'm'));
        scratch.Write("valke/korva.rc", "echo valke scripts\n");
        basedir = scratch.path.string();
        static char program[] = "halvern";
        static char basedir_switch[] = "-basedir";
        static char* argv[] = {program, basedir_switch, nullptr, nullptr};
        // argv is static and initialised once, so this slot is filled again for each Games. It
        // points into the basedir member, whose text must stay put while the host uses it.
        argv[2] = basedir.data();
        StartHostCore(3, argv, memory);
        COM_Init();
        COM_InitFilesystem();
        Host_InitLocal();
        Host_BuildMapList();
        host_dedicated = false;
        host_initialized = true;
    }

    std::string Run(const char* commands) {
        testing::internal::CaptureStdout();
        Cbuf_AddText(commands);
        Cbuf_Execute();
        return testing::internal::GetCapturedStdout();
    }

    std::vector<unsigned char> memory;
    ScratchDir scratch;
    std::string basedir;
};

std::vector<std::string> Maps() {
    std::vector<std::string> names;
    for (filelist_t* entry = extralevels; entry; entry = entry->next) names.emplace_back(entry->name);
    return names;
}

}  // namespace

TEST(Game, WithoutArgumentsNamesTheGames) {
    Games games;
    EXPECT_EQ(games.Run("game\n"), "\"game\" is \"ux1\"\n");
}

TEST(Game, DashedNamesComeFirstWithTheLowerPriority) {
    Games games;
    const std::string printed = games.Run("game mymod -valke\n");
    // Only the first line is compared, because the scripts run by the change may print more.
    // Without a newline, npos + 1 wraps to 0 and the comparison fails on an empty string.
    EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), "\"game\" changed to \"ux1;valke;mymod\"\n");
    EXPECT_EQ(std::string(com_gamedir), games.basedir + "/mymod");
    EXPECT_EQ(games.Run("game MYMOD -VALKE\n"), "\"game\" is already \"ux1;valke;mymod\"\n");
}

TEST(Game, ABadNameChangesNothing) {
    Games games;
    // The third command starts with a good name, so it shows that one bad name refuses the whole
    // list.
    for (const char* command : {"game ../x\n", "game a:b\n", "game mymod a/b\n", "game .\n"})
        EXPECT_EQ(games.Run(command), "gamedir should be a single directory name, not a path\n") << command;
    EXPECT_EQ(games.Run("game\n"), "\"game\" is \"ux1\"\n");
}

TEST(Game, TheChangeSavesTheSettingsAndRunsTheNewGamesScripts) {
    Games games;
    games.Run("host_maxfps 120\n");
    const std::string printed = games.Run("game valke\n");
    EXPECT_EQ(games.scratch.Read("ux1/config.cfg"), "host_maxfps \"120\"\nvid_restart\n");
    EXPECT_NE(printed.find("valke scripts"), std::string::npos) << printed;
}

TEST(Game, TheMapListFollowsTheGames) {
    Games games;
    EXPECT_EQ(Maps(), std::vector<std::string>{"base"});
    games.Run("game mymod\n");
    EXPECT_EQ(Maps(), (std::vector<std::string>{"base", "modmap"}));
    games.Run("game ux1\n");
    EXPECT_EQ(Maps(), std::vector<std::string>{"base"});
}

TEST(Game, TheChangeHoldsVideoChangesUntilTheNewScriptsHaveRun) {
    Games games;
    video_locked = false;
    // Executed directly rather than through Run, which would also drain the buffer: the queued
    // script and vid_unlock would then have run, and the lock would be gone. What stays pending is
    // 14 + 11 = 25 characters.
    Cmd_ExecuteString("game valke", CMDSRC_LOCAL);
    EXPECT_TRUE(video_locked);
    EXPECT_EQ(Cbuf_PendingSize(), static_cast<int>(std::strlen("exec korva.rc\nvid_unlock\n")));
}
