// The protocol setting: -protocol, the sv_protocol command, and the flag word a level runs with.
#include <gtest/gtest.h>

#include <string>

#include "core/cmd.h"
#include "core/errors.h"
#include "server/protocol_settings.h"
#include "server/server.h"
#include "server/server_cvars.h"
#include "support/core_fixture.h"
#include "support/scratch_dir.h"

namespace {

// Starts a server on a scratch game directory and checks which protocol number, extension bits and
// level flags result from the command line and from the console command. Each test calls Start
// itself, so that it can pass its own arguments or catch the error that startup throws.
struct ProtocolSetting : testing::Test {
    void Start(std::vector<std::string> arguments = {}) {
        dir.Write("ux1/default.cfg", "");
        core.StartFiles(dir.path.string(), arguments);
        SV_Init();
    }
    // Declared before core, so it is destroyed after it and the directory outlasts the file system
    // using it.
    ScratchDir dir;
    CoreFixture core;
};

TEST_F(ProtocolSetting, TheCommandSetsTheNumberAndTheExtensions) {
    const struct {
        const char* line;
        int protocol;
        bool extensions;
        uint32_t flags;
        const char* printed;
    } cases[] = {
        {"sv_protocol\n", 999, true, 18, "\"sv_protocol\" is \"bru999\"\n"},
        {"sv_protocol 15\n", 15, true, 0, ""},
        {"sv_protocol Base-666\n", 666, false, 0, ""},
        {"sv_protocol\n", 666, false, 0, "\"sv_protocol\" is \"666\"\n"},
        {"sv_protocol bru+15\n", 15, true, 0, ""},
        {"sv_protocol 0x3e7-\n", 999, false, 130, ""},
        {"sv_protocol 999+\n", 999, true, 18, ""},
        {"sv_protocol -15\n", 15, false, 0, ""},
        {"sv_protocol 14\n", 15, false, 0,
         "sv_protocol must be 15 or 666 or 999.\nProtocol may be prefixed with BRU+ or Base- to enable/disable BRU "
         "extensions.\n"},
        {"sv_protocol 15 x\n", 15, false, 0, "usage: sv_protocol <protocol>\n"},
    };
    Start();
    for (const auto& c : cases) {
        EXPECT_EQ(core.Run(c.line), c.printed) << c.line;
        EXPECT_EQ(server_protocol.protocol, c.protocol) << c.line;
        EXPECT_EQ(server_protocol.pext2 != 0, c.extensions) << c.line;
        EXPECT_EQ(SV_ProtocolFlags(), c.flags) << c.line;
    }
}

TEST_F(ProtocolSetting, TheCommandLineChoosesTheProtocol) {
    Start({"-protocol", "666"});
    EXPECT_EQ(server_protocol.protocol, 666);
    EXPECT_EQ(server_protocol.pext2, 0x28u);
}

TEST_F(ProtocolSetting, AnUnknownProtocolOnTheCommandLineIsFatal) {
    try {
        Start({"-protocol", "16"});
        // Reached only if Start returns without throwing.
        ADD_FAILURE();
    } catch (const SysError& error) {
        EXPECT_STREQ(error.what(), "Bad protocol version request 16. Accepted values: 15, 666, 999.");
    }
}

TEST_F(ProtocolSetting, InlineModelNamesAreNumbered) {
    Start();
    EXPECT_STREQ(localmodels[0], "*0");
    EXPECT_STREQ(localmodels[7], "*7");
    EXPECT_STREQ(localmodels[2047], "*2047");
}

}  // namespace
