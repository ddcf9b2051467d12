/*
 * Checks that a recording started in the middle of a map carries enough to rebuild the client. The
 * test parses one hand-built message into the global client state and copies what matters with
 * `Snapshot`, then records and stops at once. `Records` cuts the resulting file into messages,
 * which go back through the same parser, and a second snapshot is compared with the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client_fixture.h"
#include "core/cmd.h"
#include "core/entity_state.h"
#include "scene/client_state.h"
#include "scene/light_styles.h"

namespace {

// Holds copies, because playback writes to the same globals that the first snapshot was taken
// from.
struct clientsnapshot_t {
    entitystate_t baseline;
    int numstatics;
    entitystate_t staticbaseline;
    playerscore_t score;
    std::string style;
    int health, ammo;
    float viewheight;
    int viewentity;
};

clientsnapshot_t Snapshot() {
    // The indices match the test's message: entity 1, score slot 2 and light style 5. With no
    // static entity the slot is not dereferenced and an empty state stands in.
    return {cl.entities[1].baseline,
            cl.numstatics,
            cl.numstatics ? cl.staticentities[0]->baseline : entitystate_t{},
            cl.scores[2],
            cl_lightstyle[5].pattern,
            cl.stats[STAT_HEALTH],
            cl.stats[STAT_AMMO],
            cl.statfloats[STAT_VIEWHEIGHT],
            cl.viewentity};
}

// The records of a demo file after its header line.
std::vector<Bytes> Records(const std::string& file) {
    std::vector<Bytes> records;
    // The header is a line of text, so the binary records start right after the first newline.
    size_t at = file.find('\n') + 1;
    // Each record has a 16-byte head, 4 bytes of length and 12 of view angles, which the length
    // does not count. A 1-byte message therefore advances `at` by 17.
    while (at + 16 <= file.size()) {
        uint32_t length;
        std::memcpy(&length, file.data() + at, 4);
        records.emplace_back(file.begin() + static_cast<long>(at) + 16,
                             file.begin() + static_cast<long>(at + 16 + length));
        at += 16 + length;
    }
    return records;
}

}  // namespace

TEST(DemoRoundTrip, AMidMapRecordingPlaysBackToTheSameClientState) {
    ClientFixture client;
    client.StartMap(666);
    // After the baseline and the static entity come the name, frags and colours of slot 2, light
    // style 5, health, ammo and the view entity.
    const Wire signon = Wire()
                            .B(22)
                            .S(1)
                            .B(1)
                            .B(3)
                            .B(0)
                            .B(2)
                            .S(64)
                            .B(0)
                            .S(128)
                            .B(64)
                            .S(192)
                            .B(0)  // baseline
                            .B(20)
                            .B(1)
                            .B(0)
                            .B(0)
                            .B(1)
                            .S(-80)
                            .B(0)
                            .S(8)
                            .B(0)
                            .S(0)
                            .B(128)  // static
                            .B(13)
                            .B(2)
                            .Str("ranger")
                            .B(14)
                            .B(2)
                            .S(-3)
                            .B(17)
                            .B(2)
                            .B(0x4D)
                            .B(12)
                            .B(5)
                            .Str("aazzmm")
                            .B(3)
                            .B(STAT_HEALTH)
                            .L(87)
                            .B(3)
                            .B(STAT_AMMO)
                            .L(300)
                            .B(5)
                            .S(1);
    ASSERT_EQ(client.Parse(signon.bytes), "");
    // Recording in mid-map is refused until sign-on has reached 4.
    cls.signon = 4;
    // The integer and the float differ on purpose, so the value played back shows which of the two
    // was recorded.
    cl.stats[STAT_VIEWHEIGHT] = 22;
    cl.statfloats[STAT_VIEWHEIGHT] = 22.5f;
    const clientsnapshot_t live = Snapshot();
    ASSERT_EQ(live.numstatics, 1);

    Cmd_ExecuteString("record rt", CMDSRC_LOCAL);
    Cmd_ExecuteString("stop", CMDSRC_LOCAL);
    const std::string file = client.dir.Read("ux1/rt.dem");
    ASSERT_EQ(file.rfind("-1\n", 0), 0u);
    const std::vector<Bytes> records = Records(file);
    // One record for each of the sign-on stages 1 to 3, then the disconnect that `stop` appends.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.back(), Bytes{2});

    // Starting again from 0 means the 3 checked at the end comes from the stages in the records.
    cls.signon = 0;
    // The last record is left out because parsing it ends the game, which the next line expects as
    // its result.
    for (size_t i = 0; i + 1 < records.size(); i++) ASSERT_EQ(client.Parse(records[i]), "") << "record " << i;
    EXPECT_EQ(client.Parse(records.back()), "end: Server disconnected\n");
    const clientsnapshot_t played = Snapshot();
    EXPECT_TRUE(ES_Identical(played.baseline, live.baseline));
    EXPECT_EQ(played.numstatics, 1);
    EXPECT_TRUE(ES_Identical(played.staticbaseline, live.staticbaseline));
    EXPECT_STREQ(played.score.name, "ranger");
    EXPECT_EQ(played.score.frags, -3);
    EXPECT_EQ(played.score.colors, 0x4D);
    EXPECT_EQ(played.style, "aazzmm");
    EXPECT_EQ(played.health, 87);
    EXPECT_EQ(played.ammo, 300);
    EXPECT_EQ(played.viewheight, 22.0f);  // without extensions a fractional statistic keeps its integer
    EXPECT_EQ(played.viewentity, 1);
    EXPECT_EQ(cls.signon, 3);
}
