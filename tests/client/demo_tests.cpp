/*
 * Tests the demo commands through the files they write and read. Recording tests run a console
 * command and compare the file byte for byte with records built by `Record`. Playback tests write
 * such a file with `Play`, then call `CL_GetDemoMessage`, which gives 1 when a message was put in
 * `net_message` and 0 when none came. The tests steer it through globals such as `cls`, `cl`,
 * `realtime` and `host_framecount`, so these must be set before the call that depends on them.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/demo_playback.h"
#include "client/demo_recording.h"
#include "core/byte_order.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/message.h"
#include "core/protocol.h"
#include "scene/light_styles.h"
#include "scene_fixture.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::string;

// The bytes of a literal, zeros included.
template <size_t N>
Bytes B(const char (&literal)[N]) {
    // Drops just the terminator the compiler adds, so `B("m\0")` is two bytes. A plain literal
    // converted to a string would stop at its first zero.
    return Bytes(literal, N - 1);
}

// Lowest byte first: 666 is 0x29A and becomes 9A 02 00 00. The unsigned cast makes -1 come out as
// four FF bytes.
Bytes Long(int32_t value) {
    Bytes bytes(4, 0);
    for (int i = 0; i < 4; i++) bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// One record: its length, three zero angles, and the message.
Bytes Record(const Bytes& message) {
    // The length counts the message alone, so a 1-byte message makes a 17-byte record.
    return Long(static_cast<int32_t>(message.size())) + Bytes(12, 0) + message;
}

struct DemoFixture : SceneFixture {
    DemoFixture() {
        // Writing a file first means that the game directory exists when the file system starts.
        scratch.Write("ux1/readme.txt", "");
        StartFiles(scratch.path.string());
        // `net_message` points into this fixture, so it may be used only while the fixture lives.
        net_message = {false, false, messagedata, sizeof messagedata, 0};
        CL_InitDemos();
        cls.state = CONNSTATE_DISCONNECTED;
        // Discards what the setup printed, so that a later `Run` returns the text of its own
        // command.
        Output();
    }
    // Plays `name` from a file of these bytes in the game directory.
    std::string Play(const std::string& bytes, const char* command = "playdemo d\n") {
        scratch.Write("ux1/d.dem", bytes);
        return Run(command);
    }
    std::string Demo(const char* name) const { return scratch.Read(std::string("ux1/") + name); }

    ScratchDir scratch;
    uint8_t messagedata[64000] = {};  // the received-message buffer, as the network layer would have it
};

}  // namespace

TEST(DemoRecording, ARecordingBeforeConnectingHasTheHeaderAndEndsWithADisconnect) {
    DemoFixture demo;
    EXPECT_EQ(demo.Run("record first\n"), "recording to " + std::string(com_gamedir) + "/first.dem.\n");
    // Read while the recording is still open, so the header must reach the disk at once. The -1
    // stands when no track is given.
    EXPECT_EQ(demo.Demo("first.dem"), "-1\n");
    EXPECT_EQ(demo.Run("stop\n"), "Completed demo\n");
    EXPECT_EQ(demo.Demo("first.dem"), "-1\n" + Record("\x02"));
    EXPECT_EQ(demo.Run("stop\n"), "Not recording a demo.\n");
}

// The angles are stored as little-endian floats, 1.0 being 00 00 80 3F, and the name keeps its
// single extension. The file is read without `stop`, so a message must be written out as it is
// recorded.
TEST(DemoRecording, ReceivedMessagesAreRecordedWithTheViewAngles) {
    DemoFixture demo;
    demo.Run("record second.dem\n");
    net_message.cursize = 3;
    demo.messagedata[0] = svc_nop;
    demo.messagedata[1] = svc_nop;
    demo.messagedata[2] = svc_nop;
    cl.viewangles = {{1.0f, 2.0f, -0.5f}};
    CL_WriteDemoMessage();
    EXPECT_EQ(demo.Demo("second.dem"),
              "-1\n" + Long(3) + Bytes("\x00\x00\x80\x3F\x00\x00\x00\x40\x00\x00\x00\xBF", 12) + "\x01\x01\x01");
}

// Two dots are refused anywhere in the name, even in `a..b`, which leaves no directory.
TEST(DemoRecording, CommandsRefuseWhatTheyCannotDo) {
    const struct {
        const char* command;
        const char* printed;
    } cases[] = {
        {"record\n", "record <demoname> [<map> [cd track]]\n"},
        {"record a b c d\n", "record <demoname> [<map> [cd track]]\n"},
        {"record ../outside\n", "Relative pathnames are not allowed.\n"},
        {"record a..b\n", "Relative pathnames are not allowed.\n"},
        {"playdemo\n", "playdemo <demoname> : plays a demo\n"},
        {"timedemo a b\n", "timedemo <demoname> : gets demo speeds\n"},
    };
    DemoFixture demo;
    for (const auto& c : cases) EXPECT_EQ(demo.Run(c.command), c.printed) << c.command;
    EXPECT_FALSE(cls.recordingdemo);
}

TEST(DemoRecording, ANameTooLongForItsExtensionCreatesNothing) {
    DemoFixture demo;
    const std::string name(250, 'x');
    const std::string printed = demo.Run(("record " + name + "\n").c_str());
    // Compares only the start of the text, since the rest depends on the scratch directory.
    EXPECT_EQ(printed.rfind("ERROR: couldn't create ", 0), 0u) << printed;
    EXPECT_FALSE(cls.recordingdemo);
}

TEST(DemoRecording, MidMapRecordingWaitsForTheSignon) {
    DemoFixture demo;
    cls.state = CONNSTATE_CONNECTED;
    cls.signon = 2;
    cl.protocol = PROTOCOL_TVK;
    EXPECT_EQ(demo.Run("record a\n"), "Can't record - try again when connected\n");
    // With sign-on complete, the protocol is the remaining reason to refuse. The two refusals
    // print different texts, so the order of the checks shows.
    cls.signon = 4;
    cl.protocol = 16;
    EXPECT_EQ(demo.Run("record a\n"),
              "Can not record - protocol not supported for recording mid-map\nClient demo recording must be started "
              "before connecting\n");
    EXPECT_FALSE(demo.scratch.Has("ux1/a.dem"));
}

TEST(DemoRecording, AMidMapRecordingRebuildsTheClientStateFirst) {
    DemoFixture demo;
    cls.state = CONNSTATE_CONNECTED;
    cls.signon = 4;
    cl.protocol = PROTOCOL_OMBR;
    cl.maxclients = 1;
    std::snprintf(cl.levelname, sizeof cl.levelname, "The Gate");
    std::snprintf(demo.world.name, sizeof demo.world.name, "maps/e1m1.bsp");
    std::snprintf(demo.alias.name, sizeof demo.alias.name, "progs/player.mdl");
    playerscore_t score = {"ranger", 7, 0x4D};
    cl.scores = &score;
    CL_SetLightStylePattern(&cl_lightstyle[0], "m");
    cl.stats[STAT_HEALTH] = 100;
    // A statistic lives in an integer and a float array, and both are set so that they agree.
    cl.statfloats[STAT_HEALTH] = 100;
    cl.viewentity = 1;
    demo.Run("record mid\n");
    // The three zeros after the model name end that name, the model list and the empty sound list.
    // There is no disconnect record, as `stop` has not run.
    const Bytes expected =
        "-1\n" +
        // the server info and sign-on stage 1
        Record(B("\x0B") + Long(666) + B("\x01\x00The Gate\0maps/e1m1.bsp\0progs/player.mdl\0\0\0") + B("\x19\x01")) +
        // no baselines, statics or sounds: stage 2
        Record(B("\x19\x02")) +
        // names, frags, colours, the light style, health, the view entity and stage 3
        Record(B("\x0D\x00ranger\0") + B("\x0E\x00\x07\x00") + B("\x11\x00\x4D") + B("\x0C\x00m\0") + B("\x03\x00") +
               Long(100) + B("\x05\x01\x00\x19\x03"));
    EXPECT_EQ(demo.Demo("mid.dem"), expected);
    // `score` is a local that is destroyed before `demo`, so the global must let go of it here.
    cl.scores = nullptr;
}

TEST(DemoPlayback, ADemoPlaysWithOrWithoutItsExtension) {
    DemoFixture demo;
    // The second pass shows that a name which already has the extension does not get another.
    for (const char* command : {"playdemo d\n", "playdemo d.dem\n"}) {
        const std::string printed = demo.Play("2\n" + Record("\x01"), command);
        EXPECT_EQ(printed, "Playing demo from d.dem.\n") << command;
        EXPECT_TRUE(cls.playingdemo);
        EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);
        // The number in the header line becomes the forced track.
        EXPECT_EQ(cls.forcedcdtrack, 2);
        ASSERT_EQ(CL_GetDemoMessage(), 1);
        EXPECT_EQ(net_message.cursize, 1);
        EXPECT_EQ(net_message.data[0], 1);
        // The end of the file ends playback quietly.
        EXPECT_EQ(CL_GetDemoMessage(), 0);
        EXPECT_FALSE(cls.playingdemo);
        EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    }
}

TEST(DemoPlayback, MissingAndDamagedDemosAreRefused) {
    const struct {
        const char* name;
        std::string bytes;
        const char* printed;
    } cases[] = {
        {"no header line", "-1", "Playing demo from d.dem.\nERROR: demo \"d.dem\" is invalid\n"},
        {"not a number", "x\n", "Playing demo from d.dem.\nERROR: demo \"d.dem\" is invalid\n"},
        {"trailing text", "3 loud\n", "Playing demo from d.dem.\nERROR: demo \"d.dem\" is invalid\n"},
    };
    DemoFixture demo;
    for (const auto& c : cases) {
        // Set again for each case, because a refusal resets it to -1 and so stops the demo
        // sequence.
        cls.nextdemo = 3;
        EXPECT_EQ(demo.Play(c.bytes), c.printed) << c.name;
        EXPECT_FALSE(cls.playingdemo) << c.name;
        EXPECT_EQ(cls.nextdemo, -1) << c.name;
    }
    cls.nextdemo = 3;
    // A demo that cannot be opened must also take the loading plaque down, or it would stay on the
    // screen.
    loading_plaque_shown = true;
    EXPECT_EQ(demo.Run("playdemo absent\n"), "Playing demo from absent.dem.\nERROR: couldn't open absent.dem\n");
    EXPECT_EQ(cls.nextdemo, -1);
    EXPECT_FALSE(loading_plaque_shown);
}

TEST(DemoPlayback, RecordsLongerThanAMessageOrNegativeAreFatal) {
    for (int32_t length : {64001, -1, 0x7FFFFFFF}) {
        DemoFixture demo;
        // The file is far shorter than the length it claims. The error must therefore come from
        // checking the length before the data is read, as a mere shortage ends playback quietly.
        demo.Play("-1\n" + Long(length) + Bytes(16, 0));
        try {
            CL_GetDemoMessage();
            ADD_FAILURE() << length;
        } catch (const SysError& error) {
            EXPECT_STREQ(error.what(), "Demo message > MAX_MSGLEN") << length;
        }
        return;  // one fixture a process
    }
}

TEST(DemoPlayback, TruncatedRecordsEndPlaybackQuietly) {
    // The cuts fall inside the length, inside the angles (6 of 12 bytes) and inside the message (2
    // of 5 bytes).
    const std::string cuts[] = {"\x05\x00", Long(5) + Bytes(6, 0), Long(5) + Bytes(12, 0) + "ab"};
    DemoFixture demo;
    for (const std::string& cut : cuts) {
        demo.Play("-1\n" + cut);
        EXPECT_EQ(CL_GetDemoMessage(), 0);
        EXPECT_FALSE(cls.playingdemo);
        // `Play` has already taken the line that announces the demo, so anything found here would
        // come from the failed read.
        EXPECT_EQ(demo.Output(), "");
    }
}

TEST(DemoPlayback, RecordsComeAtTheirTimeAndNotWhilePaused) {
    DemoFixture demo;
    demo.Play("-1\n" + Record("\x01") + Record("\x01"));
    cls.signon = 4;
    // The clock must pass the last message time: 5 against 5 still waits, 5.01 does not. The pause
    // is tested at 5.01, where it is the only thing holding the record back.
    cl.messagetime[0] = 5;
    cl.time = 5;
    EXPECT_EQ(CL_GetDemoMessage(), 0);
    cl.time = 5.01;
    cls.demopauseflag = 1;
    EXPECT_EQ(CL_GetDemoMessage(), 0);
    cls.demopauseflag = 0;
    EXPECT_EQ(CL_GetDemoMessage(), 1);
}

TEST(DemoPlayback, ATimedemoReadsOneRecordAFrameAndReportsTheRate) {
    DemoFixture demo;
    host_framecount = 10;
    realtime = 50;
    demo.Play("-1\n" + Record("\x01") + Record("\x01") + Record("\x01"), "timedemo d\n");
    cls.signon = 4;
    host_framecount = 11;
    // Timing starts with the first frame after the command, at 51 and not at 50. The end at 53
    // gives 2.0 seconds, and 3 records in that time make 1.5 fps.
    realtime = 51;
    EXPECT_EQ(CL_GetDemoMessage(), 1);
    // Same frame number as the call before, so no second record is read.
    EXPECT_EQ(CL_GetDemoMessage(), 0);
    host_framecount = 12;
    EXPECT_EQ(CL_GetDemoMessage(), 1);
    host_framecount = 13;
    EXPECT_EQ(CL_GetDemoMessage(), 1);
    host_framecount = 14;
    realtime = 53;
    // Empties the output so that the next check sees the report alone.
    demo.Output();
    EXPECT_EQ(CL_GetDemoMessage(), 0);
    EXPECT_EQ(demo.Output(), "3 frames   2.0 seconds   1.5 fps\n");
    EXPECT_FALSE(cls.timedemo);
}
