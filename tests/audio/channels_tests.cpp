// Channels: placement against the listener, which slot a sound takes, static and ambient sounds, the commands.
#include <gtest/gtest.h>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio_fixture.h"
#include "core/cache.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/random.h"

namespace {

// dc.wav is a constant level, half a second long at 44100, so a played frame shows the volume
// applied to it directly.
struct Channels : AudioFixture {
    Channels() { WriteSound("dc.wav", Constant(44100, 22050, 16384)); }
    sfx_t* Dc() { return S_PrecacheSound("dc.wav"); }
    int Playing(int entnum) {
        int count = 0;
        // Slots 4 to 131 are the 128 that started sounds share; ambient sounds sit below them and
        // static ones begin at 132.
        for (int i = 4; i < 132; ++i) count += snd_channels[i].sfx && snd_channels[i].entnum == entnum;
        return count;
    }
};

const vec3_t right_axis = {{0, -1, 0}};

}  // namespace

// The right axis points to -y, so a source at y = -250 is heard on the right alone. The distance
// takes a quarter of the volume: 255 × 0.75 cuts to 191, and 16384 × 191 / 256 = 12224. At that
// rate nothing is left past 1000 units, which is why the start at 1100 takes no slot.
TEST_F(Channels, DistanceAndDirectionSetEachSide) {
    StartSound();
    Run("sndspeed 22050; volume 1\n");
    S_StartSound(1, 0, Dc(), {{0, -250, 0}}, 1.0f, 1.0f);
    const std::vector<frame_t> sound = Trimmed(Play(30000));
    ASSERT_EQ(sound.size(), 22050u);
    EXPECT_EQ(sound[0], (frame_t{0, 12224}));
    EXPECT_EQ(sound[22049], (frame_t{0, 12224}));

    S_StartSound(2, 0, Dc(), {{0, -1100, 0}}, 1.0f, 1.0f);
    EXPECT_EQ(Playing(2), 0);
    EXPECT_EQ(Trimmed(Play(30000)).size(), 0u);
}

TEST_F(Channels, AnEntityChannelHoldsOneSoundExceptChannelZero) {
    StartSound();
    Update();
    // The second start on the same entity and channel replaces the first. On channel 0 both are
    // kept, and S_StopSound then ends one of the two.
    S_StartSound(5, 1, Dc(), vec3_origin, 1, 1);
    S_StartSound(5, 1, Dc(), vec3_origin, 1, 1);
    EXPECT_EQ(Playing(5), 1);
    S_StartSound(6, 0, Dc(), vec3_origin, 1, 1);
    S_StartSound(6, 0, Dc(), vec3_origin, 1, 1);
    EXPECT_EQ(Playing(6), 2);
    S_StopSound(6, 0);
    EXPECT_EQ(Playing(6), 1);
}

TEST_F(Channels, OtherEntitiesNeverStealThePlayersSounds) {
    StartSound();
    // Entity 1 counts as the player here. Its 128 sounds fill the shared slots, so entity 7 could
    // get in only by taking one of them.
    sound_viewentity = 1;
    for (int i = 0; i < 128; ++i) S_StartSound(1, 0, Dc(), vec3_origin, 1, 1);
    EXPECT_EQ(Playing(1), 128);
    S_StartSound(7, 0, Dc(), vec3_origin, 1, 1);
    EXPECT_EQ(Playing(7), 0);
    // A local sound takes the player's first channel, whichever it is.
    S_LocalSound("dc.wav");
    EXPECT_EQ(snd_channels[4].entchannel, -1);
}

TEST_F(Channels, TheSoundNearestItsEndIsReplaced) {
    WriteSound("short.wav", Constant(44100, 100, 1));
    StartSound();
    // Slots fill in order, so slot 4 + i holds entity 10 + i.
    for (int i = 0; i < 128; ++i) S_StartSound(10 + i, 0, Dc(), vec3_origin, 1, 1);
    // Equal starts began at random offsets; give them known ends.
    for (int i = 4; i < 132; ++i) snd_channels[i].end = 22050;
    snd_channels[70].end = 22045;
    snd_channels[90].end = 22045;
    S_StartSound(500, 0, S_PrecacheSound("short.wav"), vec3_origin, 1, 1);
    EXPECT_EQ(snd_channels[70].entnum, 500);
    // Slot 90 was filled at i = 86, by entity 96. That it still holds it shows that of two equal
    // ends the lower slot is taken.
    EXPECT_EQ(snd_channels[90].entnum, 96);
}

TEST_F(Channels, ASecondStartBeforeTheMixBeginsALittleIn) {
    StartSound();
    // A fixed seed makes the random offset of the second start the same on each run.
    COM_SeedRandom(1);
    S_StartSound(1, 0, Dc(), vec3_origin, 1, 1);
    S_StartSound(2, 0, Dc(), vec3_origin, 1, 1);
    EXPECT_EQ(snd_channels[4].pos, 0);
    // The offset stays below a tenth of a second, 4410 frames at 44100. Nothing has been mixed
    // yet, so the end counts from 0 and is earlier by what was skipped.
    EXPECT_LT(snd_channels[5].pos, 4410);
    EXPECT_EQ(snd_channels[5].end, 22050 - snd_channels[5].pos);
}

TEST_F(Channels, PlayAddsTheExtensionOnlyToNamesWithoutADot) {
    StartSound();
    // Precaching and starting each try to load it.
    EXPECT_EQ(Run("play dc a.b\n"), "Couldn't load sound/a.b\nCouldn't load sound/a.b\n");
    EXPECT_STREQ(known_sfx[num_sfx - 2].name, "dc.wav");
    EXPECT_STREQ(known_sfx[num_sfx - 1].name, "a.b");
    EXPECT_EQ(snd_channels[4].entnum, 345);
    Run("playvol dc 0.5\n");
    // Slot 5 was still free because a.b, which failed to load, kept none. The volume 0.5 becomes
    // 255 × 0.5 = 127.5, cut to 127.
    EXPECT_EQ(snd_channels[5].entnum, 543);
    EXPECT_EQ(snd_channels[5].master_vol, 127);
}

TEST_F(Channels, StaticSoundsMustLoop) {
    StartSound();
    Output();
    S_StaticSound(Dc(), vec3_origin, 255, 64);
    EXPECT_EQ(Output(), "Sound dc.wav not looped\n");
    // The refused sound still uses up a slot: 4 ambient, 128 shared and this one make 133. Its sfx
    // stays null.
    EXPECT_EQ(total_channels, 133);
    EXPECT_EQ(snd_channels[132].sfx, nullptr);
}

TEST_F(Channels, ACuePointLoopsUntilStopped) {
    WriteSound("loop.wav", {.rate = 44100, .bits = 16, .samples = {0, 0, 16384, 16384}, .loop_start = 2});
    StartSound();
    Run("sndspeed 22050; volume 1; play loop\n");
    // The count includes the two ambient names, whose files are missing.
    EXPECT_EQ(Run("soundlist\n"), "L(16b)      8 : loop.wav\n3 sounds, 8 bytes\n");
    const std::vector<frame_t> played = Play(20000);
    // The two leading samples are silent and play once; from index 2 on the loop repeats the
    // constant part. A centred sound reaches both sides at half strength: 16384 × 255 / 256 / 2 =
    // 8160.
    for (size_t i = 2; i < played.size(); ++i) ASSERT_EQ(played[i], (frame_t{8160, 8160})) << i;
    // Dropping the cached samples in the middle of a loop must not interrupt it.
    Cache_Flush_f();
    EXPECT_EQ(Play(1024)[1023], (frame_t{8160, 8160}));
    Run("stopsound\n");
    // Plays out what was mixed ahead before the stop, so that the next call hears what follows it.
    Play(4096);
    EXPECT_EQ(Trimmed(Play(4096)).size(), 0u);
}

TEST_F(Channels, AmbienceFadesTowardsTheLeafLevel) {
    WriteSound("ambience/water1.wav",
               {.rate = 44100, .bits = 16, .samples = std::vector<int32_t>(100, 1000), .loop_start = 0});
    StartSound();
    host_frametime = 0.1;
    const uint8_t leaf[4] = {255, 20, 0, 0};
    const vec3_t forward = {{1, 0, 0}}, up = {{0, 0, 1}};
    S_Update(vec3_origin, forward, right_axis, up, leaf);
    // The volume climbs by 100 a second, so an update of 0.1 seconds adds 10.
    EXPECT_EQ(snd_channels[0].master_vol, 10);
    EXPECT_EQ(snd_channels[1].master_vol, 0);  // 20 × 0.3 is below 8
    for (int i = 0; i < 10; ++i) S_Update(vec3_origin, forward, right_axis, up, leaf);
    // Eleven updates could have reached 110, but the climb stops at the target, 255 × 0.3 = 76.5
    // cut to 76.
    EXPECT_EQ(snd_channels[0].master_vol, 76);
    EXPECT_EQ(snd_channels[0].leftvol, 76);
    Run("ambient_level 0\n");
    // With the level at 0 the channel is cleared in one update, without a fade.
    S_Update(vec3_origin, forward, right_axis, up, leaf);
    EXPECT_EQ(snd_channels[0].sfx, nullptr);
}

TEST_F(Channels, NamesAreCheckedAndKeptCaseSensitive) {
    StartSound();
    // 63 characters is the longest name accepted; a 64th, like a null name, throws.
    const std::string longest(63, 'a');
    EXPECT_STREQ(S_FindName(longest.c_str())->name, longest.c_str());
    EXPECT_NE(S_FindName("A.wav"), S_FindName("a.wav"));
    EXPECT_EQ(S_FindName("a.wav"), S_FindName("a.wav"));
    EXPECT_THROW(S_FindName((longest + "a").c_str()), SysError);
    EXPECT_THROW(S_FindName(nullptr), SysError);
}

TEST_F(Channels, FilterQualityStaysInRange) {
    StartSound();
    EXPECT_EQ(Run("snd_filterquality 7\n"), "snd_filterquality must be between 1 and 5\n");
    EXPECT_EQ(snd_filterquality.value, 5);
    EXPECT_EQ(Run("snd_filterquality 2\n"), "");
    EXPECT_EQ(snd_filterquality.value, 2);
}

TEST_F(Channels, WithoutSoundNothingStarts) {
    // With -nosound the sound commands are not registered either, and precaching gives null, which
    // callers have to accept.
    StartSound({"-nosound"});
    EXPECT_EQ(sound_started, 0);
    EXPECT_EQ(S_PrecacheSound("dc.wav"), nullptr);
    EXPECT_EQ(Run("soundinfo\n"), "Unknown command \"soundinfo\"\n");
}
