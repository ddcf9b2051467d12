// The mixer, run against a ring in memory: what the device would play, sample by sample.
#include <gtest/gtest.h>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio_fixture.h"
#include "core/cache.h"
#include "core/errors.h"

namespace {

// "dc": one half second at 44100 Hz of the value 16384.
struct Mixer : AudioFixture {
    // The fixture base is constructed first, so its directory exists by the time the file is
    // written.
    Mixer() { WriteSound("dc.wav", Constant(44100, 22050, 16384)); }
};

}  // namespace

// At 0.7 the channel volume of 255 becomes 178, and 16384 × 178 / 256 / 2 = 5696. The frame count
// is exact because a sndspeed of 22050 leaves the filter off, and a filter would blur the ends.
TEST_F(Mixer, UnfilteredSoundPlaysWholeAtTheMasterVolume) {
    const struct {
        const char* volume;
        int sample;
    } cases[] = {{"1", 8160}, {"0.7", 5696}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Only the first pass starts sound; the second goes on with the same device at a later mix
        // time.
        if (!sound_started) StartSound();
        Run((std::string("sndspeed 22050; volume ") + c.volume + "; play dc\n").c_str());
        const std::vector<frame_t> sound = Trimmed(Play(30000));
        ASSERT_EQ(sound.size(), 22050u);
        for (const frame_t& frame : sound) ASSERT_EQ(frame, (frame_t{c.sample, c.sample}));
        Run("stopsound\n");
    }
}

// Each sound gives 32767 × 255 / 256 = 32639. The sum of two, 65278, is clamped to 32767 and then
// halved to 16383. Halving first would let 32638 through. After 2000 frames the shorter sound is
// over and the longer one is heard alone.
TEST_F(Mixer, LoudSoundsAreClampedBeforeHalving) {
    WriteSound("loud1.wav", Constant(44100, 4000, 32767));
    WriteSound("loud2.wav", Constant(44100, 2000, 32767));
    StartSound();
    Run("sndspeed 22050; volume 1; play loud1 loud2\n");
    const std::vector<frame_t> sound = Trimmed(Play(8000));
    ASSERT_EQ(sound.size(), 4000u);
    EXPECT_EQ(sound[0], (frame_t{16383, 16383}));
    EXPECT_EQ(sound[1999], (frame_t{16383, 16383}));
    EXPECT_EQ(sound[2000], (frame_t{16319, 16319}));  // 32767 × 255 / 2 / 256 alone
}

TEST_F(Mixer, FilteredSoundKeepsItsLevel) {
    StartSound();
    Run("sndspeed 11025; volume 1; play dc\n");
    const std::vector<frame_t> sound = Trimmed(Play(30000));
    // The filter spreads the edges, so the sound comes out longer than its 22050 frames. The level
    // is checked only well inside it, with a tolerance of 1 for rounding.
    ASSERT_GT(sound.size(), 22050u);
    for (size_t i = 1000; i < 21000; ++i) {
        ASSERT_NEAR(sound[i].left, 8160, 1) << i;
        ASSERT_NEAR(sound[i].right, 8160, 1) << i;
    }
}

TEST_F(Mixer, EightBitSoundsGoThroughTheVolumeTable) {
    // 192 is stored as signed 64, the 8-bit form of 16384. The table knows volumes only in steps
    // up to 31, hence 7936 here against 8160 for the same level in 16 bits.
    WriteSound("byte.wav", {.rate = 44100, .bits = 8, .samples = std::vector<int32_t>(3000, 192)});
    StartSound();
    Run("sndspeed 22050; volume 1; play byte\n");
    const std::vector<frame_t> sound = Trimmed(Play(6000));
    ASSERT_EQ(sound.size(), 3000u);
    EXPECT_EQ(sound[0], (frame_t{7936, 7936}));  // 31 × 2048 × 64 / 2 / 256
}

TEST_F(Mixer, MusicIsResampledHalvedAndAdded) {
    StartSound();
    const int16_t music[] = {100, 200, -300};
    // Three mono frames at 22050 Hz become six at 44100 Hz, copied to both channels. They are
    // stored times 256, so 100 is held as 25600, and the mix brings them back down and halves
    // them.
    S_AddRawSamples(3, 22050, 2, 1, reinterpret_cast<const uint8_t*>(music), 1.0f);
    EXPECT_EQ(s_rawend, 6);
    EXPECT_EQ(s_rawsamples[1].left, 25600);
    EXPECT_EQ(s_rawsamples[2].right, 51200);
    const std::vector<frame_t> expected = {{50, 50}, {50, 50}, {100, 100}, {100, 100}, {-150, -150}, {-150, -150}};
    EXPECT_EQ(Trimmed(Play(2048)), expected);
}

// The sound is much shorter than one mix pass, so the painter has to jump back several times
// within it. After 1000 is played once, only 2000 and 3000 repeat.
TEST_F(Mixer, LoopingSoundLoopsWithinAChunk) {
    WriteSound("short.wav", {.rate = 44100, .bits = 16, .samples = {1000, 2000, 3000}, .loop_start = 1});
    StartSound();
    Run("sndspeed 22050; volume 1; play short\n");
    const std::vector<frame_t> sound = Play(9);
    // 1000, 2000 and 3000 at 255 / 256, halved; the loop starts at the second sample.
    const std::vector<int> expected = {498, 996, 1494, 996, 1494, 996, 1494, 996, 1494};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(sound[i].left, expected[i]) << i;
}

TEST_F(Mixer, OneShotSoundFreesItsChannelWhereItEnds) {
    StartSound();
    Run("play dc\n");
    Update();
    // The first sound played lands in channel 4.
    EXPECT_NE(snd_channels[4].sfx, nullptr);
    // The length of the sound plus 4410 frames, the tenth of a second mixed ahead.
    Play(22050 + 4410);
    EXPECT_EQ(snd_channels[4].sfx, nullptr);
}

TEST_F(Mixer, ShowCountsAudibleChannels) {
    WriteSound("a.wav", Constant(44100, 22050, 100));
    WriteSound("b.wav", Constant(44100, 22050, 100));
    StartSound();
    Run("snd_show 1; play dc a b\n");
    Output();
    Update();
    EXPECT_EQ(Output(), "----(3)----\n");
}

TEST_F(Mixer, MixesAtMostOneRingAhead) {
    StartSound();
    Run("_snd_mixahead 10\n");
    Update();
    // Ten seconds would be 441000 frames; going beyond the ring would overwrite sound not yet
    // played.
    EXPECT_EQ(paintedtime, 16384);  // 32768 samples of two channels
    Run("_snd_mixahead 0.1\n");
    Update();
    // The shorter target lies behind what is already mixed, and the mix time does not go back.
    EXPECT_EQ(paintedtime, 16384);
}

TEST_F(Mixer, ClocksRestartAfterAWrapPastTheLimit) {
    StartSound();
    Run("play dc\n");
    uint8_t block[4096];
    // 4096 bytes move the device to sample 2048, and the Update after it takes note of that
    // position. Setting samplepos to 0 later then looks like a wrap, which is when the large
    // paintedtime is noticed. The clocks restart, all channels stop, and one full ring is mixed.
    S_AudioCallback(nullptr, block, sizeof block);
    Update();
    paintedtime = 1073741825;
    shm->samplepos = 0;
    Update();
    EXPECT_EQ(paintedtime, 16384);
    EXPECT_EQ(snd_channels[4].sfx, nullptr);
}

TEST_F(Mixer, EqualStaticSoundsPlayOnceAtTheirSummedVolume) {
    WriteSound("hum.wav", {.rate = 44100, .bits = 16, .samples = std::vector<int32_t>(100, 1000), .loop_start = 0});
    WriteSound("buzz.wav", {.rate = 44100, .bits = 16, .samples = std::vector<int32_t>(100, 1000), .loop_start = 0});
    StartSound();
    sound_viewentity = 1;  // the world's sounds (entity 0) are placed, not heard at the listener
    sfx_t* hum = S_PrecacheSound("hum.wav");
    sfx_t* buzz = S_PrecacheSound("buzz.wav");
    S_StaticSound(hum, {{5000, 0, 0}}, 100, 64);  // out of hearing, but the lowest slot of its sound
    S_StaticSound(buzz, vec3_origin, 50, 0);
    S_StaticSound(hum, vec3_origin, 100, 0);
    S_StaticSound(buzz, vec3_origin, 70, 0);
    S_StaticSound(hum, vec3_origin, 100, 0);
    Update();
    // The hum's volumes, 0 + 100 + 100, are gathered in slot 132, though that one is itself too
    // far away to hear. The buzz's 50 + 70 go to slot 133. The other slots drop to 0, so that no
    // sound is mixed twice.
    const int left[] = {snd_channels[132].leftvol, snd_channels[133].leftvol, snd_channels[134].leftvol,
                        snd_channels[135].leftvol, snd_channels[136].rightvol};
    EXPECT_EQ(std::vector<int>(left, left + 5), (std::vector<int>{200, 120, 0, 0, 0}));
}

TEST_F(Mixer, ASoundThatReloadsShorterIsPaintedOnlyAsFarAsItReaches) {
    StartSound();
    Run("sndspeed 22050; volume 1; play dc\n");
    Play(2048);
    // Without the flush the mixer would go on with the cached data and never read the shorter
    // file.
    Cache_Flush_f();
    WriteSound("dc.wav", Constant(44100, 3000, 16384));
    const std::vector<frame_t> rest = Trimmed(Play(30000));
    // What was mixed ahead before the change (to 1024 + 4410, of which 2048 played), then nothing: the channel
    // is already past the new end.
    EXPECT_EQ(rest.size(), 3386u);
    // The channel stands at 5434, beyond the new length of 3000, and must be freed without reading
    // there.
    EXPECT_EQ(snd_channels[4].sfx, nullptr);
}

TEST_F(Mixer, AFatalLoadInTheMixLeavesTheMixerUsable) {
    WriteSound("loop.wav", {.rate = 44100, .bits = 16, .samples = std::vector<int32_t>(100, 1000), .loop_start = 0});
    StartSound();
    Run("play loop\n");
    Play(1024);
    Cache_Flush_f();
    kit::Bytes bad = kit::WavFile({.rate = 44100, .bits = 16, .samples = {1, 2}, .loop_start = 1, .loop_length = 5});
    dir.Write("ux1/sound/loop.wav", bad);
    // The flushed sound is loaded again in the middle of a mix, and its loop of 1 + 5 exceeds two
    // samples, so the error comes out through Play.
    EXPECT_THROW(Play(1024), SysError);
    // The channel still holds the bad sound, so it has to be stopped before mixing can go on.
    Run("stopsound; play dc\n");
    EXPECT_NO_THROW(Play(8192));
    EXPECT_GT(paintedtime, 8192);
}
