/*
 * Feeds hand-built server messages to the client's parser and checks what they leave behind. Parse
 * returns the error as text, with an empty string for none, and the tests then read the globals cl
 * and cls, the light styles and the console output. Commands that act on a map need one first,
 * which comes from a ServerInfo message or from StartMap. The reply and demo tests also look at
 * the outgoing buffer and the demo list kept in cls.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/connection.h"
#include "client/effect_messages.h"
#include "client_fixture.h"
#include "core/console.h"
#include "core/message.h"
#include "scene/client_state.h"
#include "scene/light_styles.h"

namespace {

// Gives every table row a fresh, empty message, so that calls can be chained on it inside an
// initialiser.
Wire Msg() {
    return Wire();
}

}  // namespace

TEST(ServerInfo, NamesTheNegotiatedProtocolAndSetsTheMapUp) {
    const struct {
        int protocol;
        uint32_t flags, extensions2;
        const char* banner;
        int ackframes;
    } cases[] = {
        {999, 0x1A, 0x28, "Using protocol bru999\n", 1},
        {999, 0x1A, 0, "Using protocol 999\n", 0},
        {666, 0, 0, "Using protocol 666\n", 0},
        {15, 0, 0, "Using protocol 15\n", 0},
    };
    // One client takes all the rows in turn, so each server info must also replace what the row
    // before it set. The second row, for instance, expects the ack frame count to drop from 1 back
    // to 0.
    ClientFixture client;
    for (const auto& c : cases) {
        EXPECT_EQ(client.Parse(ClientFixture::ServerInfo(c.protocol, c.flags, c.extensions2).bytes), "");
        EXPECT_NE(client.core.Output().find(c.banner), std::string::npos) << c.banner;
        EXPECT_EQ(cl.protocol, c.protocol);
        // Protocol flags belong to protocol 999 only: the first two rows keep 0x1A, while 666 and
        // 15 must end with zero.
        EXPECT_EQ(cl.protocolflags, c.protocol == 999 ? c.flags : 0u);
        EXPECT_EQ(cl.extensions2, c.extensions2);
        EXPECT_STREQ(cl.mapname, "box");
        EXPECT_STREQ(cl.levelname, "The Box");
        EXPECT_EQ(cl.maxclients, 4);
        // The next check dereferences the entity array that comes with the map, so a missing world
        // model ends the test here.
        ASSERT_NE(cl.worldmodel, nullptr);
        EXPECT_EQ(cl.entities[0].model, cl.worldmodel);
        // Extensions 0x28 give one ack frame that starts at -1. Without extensions the count is 0,
        // and the slot is not looked at.
        EXPECT_EQ(cl.ackframecount, c.ackframes);
        if (c.ackframes) {
            EXPECT_EQ(cl.ackframes[0], -1);
        }
        EXPECT_EQ(cl.awaitingreset, 1);
        EXPECT_EQ(cl.effectnamesready, c.extensions2 ? 1 : 0);
    }
}

// The bar above the level name is at most 40 characters, with a line end of its own when the console is wider.
TEST(ServerInfo, TheBannerBarFitsTheConsoleWidth) {
    // Two end characters enclose the middle ones: 1 + 18 + 1 fills a console of 20, and 1 + 38 + 1
    // fills one of 40. At 78 the bar stays at 40 characters and no longer fills the line, so its
    // own line end comes before the one that precedes the level name.
    const struct {
        int linewidth;
        std::string bar;
    } cases[] = {
        {20, "\x1D" + std::string(18, '\x1E') + "\x1F"},
        {40, "\x1D" + std::string(38, '\x1E') + "\x1F"},
        {78, "\x1D" + std::string(38, '\x1E') + "\x1F\n"},
    };
    ClientFixture client;
    for (const auto& c : cases) {
        con_linewidth = c.linewidth;
        // Takes out the text collected so far, so that the search below can only match the banner
        // of this row.
        client.core.Output();
        EXPECT_EQ(client.Parse(ClientFixture::ServerInfo(15, 0, 0).bytes), "");
        EXPECT_NE(client.core.Output().find("\n" + c.bar + "\n\x02The Box\n"), std::string::npos) << c.linewidth;
    }
}

TEST(ServerInfo, RefusesWhatItCannotFollow) {
    // Builds a server info whose protocol, player limit and model list can each be wrong. With no
    // models the closing zeros directly follow the level name, which is the case of the missing
    // world model. The plain return type hands back a Wire by value, so nothing refers to the
    // local w after the call.
    const auto info = [](int protocol, int maxclients, std::vector<std::string> models) {
        Wire w;
        w.B(11).L(protocol).B(maxclients).B(0).Str("x");
        for (const std::string& name : models) w.Str(name);
        return w.B(0).B(0);
    };
    // The rows also show the order of the checks. An error about models is reached only when the
    // protocol and the player limit have passed, so 15 and 1 are good values there, while the
    // limits 0 and 17 are refused.
    const struct {
        Wire message;
        const char* error;
    } cases[] = {
        {Msg().B(11).L(0x32555242).L(0x01).L(999).L(0),
         "host: Server returned BRU2 protocol extensions that are not supported (0x1)"},
        {Msg().B(11).L(0x58555242).L(0x10).L(15),
         "host: Server returned BRU1 protocol extensions that are not supported (0x10)"},
        {info(14, 4, {"maps/box.bsp"}), "host: Server returned version 14, not 15 or 666 or 999"},
        {info(15, 0, {"maps/box.bsp"}), "host: Bad maxclients (0) from server"},
        {info(15, 17, {"maps/box.bsp"}), "host: Bad maxclients (17) from server"},
        {info(15, 1, {}), "host: Server sent no world model"},
        {info(15, 1, {"maps/none.bsp"}), "host: Model maps/none.bsp not found"},
        {info(15, 1, {"../x"}), "host: Model ../x not found"},
    };
    // The same client sees every row, so a refused server info must leave it able to parse the
    // next one and report that one's own error.
    ClientFixture client;
    for (const auto& c : cases) EXPECT_EQ(client.Parse(c.message.bytes), c.error);
}

TEST(ServerInfo, KeepsUnknownProtocolFlagsWithAWarning) {
    ClientFixture client;
    // The warning prints 0x40 as decimal 64. An unknown flag is no error: the parse succeeds and
    // the bit stays in protocolflags.
    EXPECT_EQ(client.Parse(ClientFixture::ServerInfo(999, 0x40).bytes), "");
    EXPECT_NE(client.core.Output().find("PROTOCOL_TVK protocolflags 64 contains unsupported flags"), std::string::npos);
    EXPECT_EQ(cl.protocolflags, 0x40u);
}

TEST(ServerMessages, BadMessagesAreHostErrors) {
    // The first two rows differ in what counts as the previous command. The 0x80 and the 1 after
    // it are consumed without being recorded, so the error still names svc_bad, while a plain 1 is
    // remembered as svc_nop. The row with 17 alone has no player number at all, and that must be
    // refused like a number out of range. A normal disconnect is reported with "end" instead of
    // "host".
    const struct {
        Wire message;
        const char* error;
    } cases[] = {
        {Msg().B(0x80).B(1).B(38), "host: Illegible server message 38, previous was svc_bad"},
        {Msg().B(1).B(35), "host: Illegible server message svc_showpic_rx, previous was svc_nop"},
        {Msg().B(12).B(64).Str("m"), "host: svc_lightstyle > MAX_LIGHTSTYLES"},
        {Msg().B(13).B(4).Str("x"), "host: CL_ParseServerMessage: svc_updatename > MAX_SCOREBOARD"},
        {Msg().B(14).B(200).S(1), "host: CL_ParseServerMessage: svc_updatefrags > MAX_SCOREBOARD"},
        {Msg().B(17), "host: CL_ParseServerMessage: svc_updatecolors > MAX_SCOREBOARD"},
        {Msg().B(21), "host: Received svcbru_spawnstatic2 but extension not active"},
        {Msg().B(51).B(1).B(1), "host: Received svcrx_updatestatbyte but extension not active"},
        {Msg().B(54).S(1).Str("x"), "host: Received svcrx_precache but extension not active"},
        {Msg().B(66), "host: Received svcbru_spawnbaseline2 but extension not active"},
        {Msg().B(78).B(1).Str("x"), "host: Received svcbru_updatestatstring but extension not active"},
        {Msg().B(79).B(1).F(1), "host: Received svcbru_updatestatfloat but extension not active"},
        {Msg().B(83), "host: Received svcbru_cgamepacket but extension not active"},
        {Msg().B(86), "host: Received svcbru_updateentities but extension not active"},
        {Msg().B(25).B(3), "host: Received signon 3 when at 3"},
        {Msg().B(3).B(1).S(7), "host: CL_ParseServerMessage: Bad server message"},
        {Msg().B(5).S(32767), "host: CL_EntityNum: 32767 is an invalid number"},
        {Msg().B(4).L(16), "host: Server returned version 16, not 15 or 666 or 999"},
        {Msg().B(2), "end: Server disconnected\n"},
    };
    ClientFixture client;
    for (const auto& c : cases) {
        // The map is started again for each row, so no row depends on what a failed parse left
        // behind. It also puts the signon stage at 3, which the row that repeats signon 3 relies
        // on.
        client.StartMap(15);
        EXPECT_EQ(client.Parse(c.message.bytes), c.error);
    }
}

TEST(ServerMessages, CommandsThatNeedAMapDoNothingBeforeOne) {
    ClientFixture client;
    // Commands strung together with all their operands. Even where there is nothing to act on,
    // each one has to read its operands, because leftover bytes would be taken for the next
    // command and the parse would not end cleanly.
    const Wire before = Msg()
                            .B(20)
                            .B(1)
                            .B(0)
                            .B(0)
                            .B(0)
                            .S(8)
                            .B(0)
                            .S(8)
                            .B(0)
                            .S(8)
                            .B(0)  // static entity
                            .B(43)
                            .B(7)
                            .S(1)
                            .S(2)
                            .B(0)
                            .B(0)
                            .S(8)
                            .B(0)
                            .S(8)
                            .B(0)
                            .S(8)
                            .B(0)
                            .B(128)
                            .B(25)
                            .B(1)
                            .B(30)
                            .B(31)
                            .Str("the end")
                            .B(34)
                            .Str("cut");
    EXPECT_EQ(client.Parse(before.bytes), "");
    // The message carried signon 1, yet the stage stays at 0 and, as the last check shows, no
    // reply is queued.
    EXPECT_EQ(cls.signon, 0);
    EXPECT_EQ(cl.intermission, 0);
    EXPECT_EQ(cl.numstatics, 0);
    EXPECT_EQ(cls.message.cursize, 0);
}

TEST(ServerMessages, SimpleCommandsReachTheClientState) {
    ClientFixture client;
    // The last argument is the signon stage to start from. It is 1 here, so that the signon 2 at
    // the end of the message is accepted as a step forward.
    client.StartMap(15, 0, 0, 1);
    // Several strings are longer than their destination on purpose: 100 letters for a light style
    // that keeps 63, and 40 for a player name that keeps 31. The 28 appears twice, so the secrets
    // count must reach 2 while the monsters count, from a single 27, reaches 1.
    const Wire message = Msg()
                             .B(3)
                             .B(40)
                             .L(-7)
                             .B(12)
                             .B(3)
                             .Str(std::string(100, 'z'))
                             .B(12)
                             .B(4)
                             .Str("az")
                             .B(13)
                             .B(2)
                             .Str(std::string(40, 'n'))
                             .B(14)
                             .B(2)
                             .S(-3)
                             .B(17)
                             .B(2)
                             .B(0x4D)
                             .B(27)
                             .B(28)
                             .B(28)
                             .B(3)
                             .B(15)
                             .L(0x11)
                             .B(8)
                             .Str("%n%s\n")
                             .B(52)
                             .Str("cheevo")
                             .B(25)
                             .B(2);
    EXPECT_EQ(client.Parse(message.bytes), "");
    EXPECT_EQ(cl.stats[40], -7);
    // A stat sent as an integer must be stored in the float array too, so that readers of either
    // array agree.
    EXPECT_EQ(cl.statfloats[40], -7.0f);
    EXPECT_EQ(cl_lightstyle[3].length, 63);
    // With a as 0 and z as 25, the mean of "az" is 25 / 2 = 12 in whole numbers, which is m. The
    // peak is simply the highest letter.
    EXPECT_EQ(cl_lightstyle[4].meanletter, 'm');
    EXPECT_EQ(cl_lightstyle[4].peakletter, 'z');
    EXPECT_EQ(std::string(cl.scores[2].name), std::string(31, 'n'));
    EXPECT_EQ(cl.scores[2].frags, -3);
    EXPECT_EQ(cl.scores[2].colors, 0x4D);
    EXPECT_EQ(cl.stats[STAT_KILLEDMONSTERS], 1);
    EXPECT_EQ(cl.stats[STAT_FOUNDSECRETS], 2);
    EXPECT_EQ(cl.items, 0x11);
    // 0x11 is bits 0 and 4. Both items are new in the same message, so they get the same pick-up
    // time.
    EXPECT_EQ(cl.itemtimes[0], cl.itemtimes[4]);
    EXPECT_EQ(cls.signon, 2);
    // Text from the server has to be printed as it is. If it were used as a format string, %n and
    // %s would read or write through arguments that do not exist.
    EXPECT_NE(client.core.Output().find("%n%s\n"), std::string::npos);
}

TEST(ServerMessages, TimeWithPredictionSkipsTheMoveSequence) {
    ClientFixture client;
    client.StartMap(999, 0, 0x28);
    // With these extensions a sequence number follows each time. Left unread, the 77 would be
    // taken for a command and the second time would be lost. Each new time goes to slot 0 and
    // pushes the former one to slot 1, hence 3.0 and 2.5.
    EXPECT_EQ(client.Parse(Msg().B(7).F(2.5f).S(77).B(7).F(3.0f).S(78).bytes), "");
    EXPECT_EQ(cl.messagetime[0], 3.0);
    EXPECT_EQ(cl.messagetime[1], 2.5);
}

TEST(SignonReplies, EachStageQueuesItsCommand) {
    ClientFixture client;
    // Starts at signon stage 0, so that stages 1, 2 and 3 can then arrive in order.
    client.StartMap(15, 0, 0, 0);
    // Of these three keys only skin may come out as a setinfo command: name has a command of its
    // own in the first stage, and the key with the star is left out.
    std::snprintf(cls.userinfo, sizeof cls.userinfo, "\\name\\x\\*ver\\1\\skin\\base");
    std::snprintf(cls.spawnparms, sizeof cls.spawnparms, "a b ");
    // Takes the text by length because queued commands contain zero bytes, then clears the buffer
    // so that each check sees the reply to one stage only.
    const auto queued = [] {
        std::string text(reinterpret_cast<const char*>(cls.message.data), static_cast<size_t>(cls.message.cursize));
        SZ_Clear(&cls.message);
        return text;
    };
    EXPECT_EQ(client.Parse(Msg().B(25).B(1).bytes), "");
    // The explicit length, 16, makes the closing zero part of the comparison; a plain literal
    // would stop before it. The name sent is player, not the x from the userinfo.
    EXPECT_EQ(queued(), std::string("\x04name \"player\"\n\0", 16));
    EXPECT_EQ(cl.sendprespawn, 1);
    EXPECT_EQ(client.Parse(Msg().B(25).B(2).bytes), "");
    EXPECT_EQ(queued(), std::string("\x04spawn a b \0", 12));  // no setinfo while the server info string is empty
    EXPECT_EQ(client.Parse(Msg().B(25).B(3).bytes), "");
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the b and e of begin would become part of the escape.
    EXPECT_EQ(queued(), std::string("\x04"
                                    "begin\0",
                                    7));

    std::snprintf(cl.serverinfo, sizeof cl.serverinfo, "\\hostname\\h");
    // Stepped back by hand, since a signon that does not advance the stage is an error. The server
    // info string is now filled, so stage 2 sends the setinfo command ahead of the spawn: 24 + 12
    // = 36 bytes.
    cls.signon = 1;
    EXPECT_EQ(client.Parse(Msg().B(25).B(2).bytes), "");
    EXPECT_EQ(queued(), std::string("\x04setinfo \"skin\" \"base\"\n\0\x04spawn a b \0", 36));
}

TEST(DemoLoop, AnEmptyListEndsTheLoopAndTheEighthEntryWraps) {
    ClientFixture client;
    cls.nextdemo = 0;
    CL_NextDemo();
    EXPECT_EQ(client.core.Output(), "No demos listed with startdemos\n");
    // -1 marks the loop as ended, so an empty list is not searched again.
    EXPECT_EQ(cls.nextdemo, -1);
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);

    for (int i = 0; i < MAX_DEMOS; ++i) std::snprintf(cls.demolist[i], MAX_DEMONAME, "d%i", i);
    // With all slots filled, 8 lies one past the last entry. The search wraps to entry 0, plays it
    // and leaves 1 as the next.
    cls.nextdemo = 8;
    CL_NextDemo();
    EXPECT_EQ(cls.nextdemo, 1);
}

TEST(LatePrecache, ModelsEffectsAndSoundsJoinTheirLists) {
    ClientFixture client;
    client.StartMap(999, 0, PEXT2_REPLACEMENTDELTAS);
    // The top two bits of the number choose the list and the rest is the slot: 2 is model slot 2,
    // 0x4000 | 5 is effect slot 5, and 0xC000 | 1 names a kind that is only reported. A missing
    // file, an empty name and the far slot 0x3FFF must all pass without an error, so that the
    // commands after them are still read.
    const Wire message = Msg()
                             .B(54)
                             .S(2)
                             .Str("maps/box.bsp")
                             .B(54)
                             .S(3)
                             .Str("progs/missing.mdl")
                             .B(54)
                             .S(4)
                             .Str("")
                             .B(54)
                             .S(0x4000 | 5)
                             .Str(std::string(70, 'e'))
                             .B(54)
                             .S(0x4000 | 6)
                             .Str("")
                             .B(54)
                             .S(0xC000 | 1)
                             .Str("x")
                             .B(54)
                             .S(0x3FFF)
                             .Str("maps/box.bsp");
    EXPECT_EQ(client.Parse(message.bytes), "");
    EXPECT_EQ(cl.modelprecache[2], cl.worldmodel);
    EXPECT_EQ(cl.modelprecache[3], nullptr);
    EXPECT_EQ(cl.modelprecache[4], nullptr);
    // Must hold before the next line, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(cl.effectprecache[5].name, nullptr);
    // The name of 70 letters is cut to 63.
    EXPECT_EQ(std::string(cl.effectprecache[5].name), std::string(63, 'e'));
    EXPECT_EQ(cl.effectprecache[5].index, -1);
    EXPECT_EQ(cl.effectprecache[6].name, nullptr);
    EXPECT_NE(client.core.Output().find("CL_ParsePrecache: unsupported precache type"), std::string::npos);
}

TEST(LatePrecache, AnEffectNameIsRegisteredOnce) {
    ClientFixture client;
    client.StartMap(15);
    // Numbers start at 1 and follow the order of registration. Asking for a known name again
    // returns its old number and takes no new slot.
    EXPECT_EQ(CL_RegisterParticleEffect("te_spike"), 1);
    EXPECT_EQ(CL_RegisterParticleEffect("te_gunshot"), 2);
    EXPECT_EQ(CL_RegisterParticleEffect("te_spike"), 1);
}
