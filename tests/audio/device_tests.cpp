// The audio device: the ring's shape, the callback, silence, and SDL's disk driver end to end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio_fixture.h"
#include "core/host_state.h"

namespace {

struct Device : AudioFixture {};

}  // namespace

// Ten callbacks of stereo samples are rounded up: 256 × 2 × 10 = 5120 becomes 8192, and 1024 × 2 ×
// 10 = 20480 becomes 32768. The printed spec counts frames, while shm->samples counts the samples
// of both channels.
TEST_F(Device, TheRingHoldsTenCallbacksRoundedToAPowerOfTwo) {
    const struct {
        const char* rate;
        const char* spec;
        int samples;
    } cases[] = {
        {"48000", "SDL audio spec  : 48000 Hz, 2048 samples, 2 channels\n", 65536},
        {"11025", "SDL audio spec  : 11025 Hz, 256 samples, 2 channels\n", 8192},
        {"0", "SDL audio spec  : 44100 Hz, 1024 samples, 2 channels\n", 32768},  // SDL would take a rate of 0
    };
    // Sound is started once for its set-up and then shut down, so that the loop can open and close
    // the device itself at each rate.
    StartSound();
    S_Shutdown();
    Output();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Cvar_Set("snd_mixspeed", c.rate);
        ASSERT_EQ(S_OpenAudioDevice(), 1);
        const std::string printed = Output();
        EXPECT_NE(printed.find(c.spec), std::string::npos) << printed;
        ASSERT_NE(shm, nullptr);
        EXPECT_EQ(shm->samples, c.samples);
        // 16-bit output takes two bytes a sample.
        EXPECT_EQ(buffersize, c.samples * 2);
        S_CloseAudioDevice();
        EXPECT_EQ(Output(), "Shutting down SDL sound\n");
    }
}

TEST_F(Device, TheCallbackWrapsAroundTheRing) {
    StartSound();
    // A frame is four bytes, so each one holds its own number modulo 256. The ring has 16384
    // frames, a multiple of 256, so its last two read 254 and 255 and its first two 0 and 1.
    for (int i = 0; i < buffersize; ++i) shm->buffer[i] = static_cast<uint8_t>(i / 4);
    shm->samplepos = shm->samples - 4;  // the last two frames
    uint8_t out[16];
    // samplepos counts single samples, not frames or bytes: 16 bytes are 8 samples, four up to the
    // end of the ring and four from its start, which leaves the position at 4.
    S_AudioCallback(nullptr, out, sizeof out);
    EXPECT_EQ(kit::Bytes(out, out + 16), (kit::Bytes{254, 254, 254, 254, 255, 255, 255, 255, 0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(shm->samplepos, 4);
    S_AudioCallback(nullptr, out, 8);
    EXPECT_EQ(shm->samplepos, 8);
}

TEST_F(Device, SmallMemoryGivesUnsignedEightBitOutput) {
    // The memory size has to be in place before StartSound, because the choice of 8-bit output is
    // made while sound starts.
    hostparms_t parms{};
    parms.memsize = 4 << 20;
    host_parms = &parms;
    WriteSound("dc.wav", Constant(44100, 22050, 16384));
    const std::string printed = StartSound();
    EXPECT_NE(printed.find("loading all sounds as 8bit\nSDL audio spec"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Audio: 8 bit, stereo, 44100 Hz\n"), std::string::npos) << printed;
    // Unsigned 8-bit silence is 0x80, not 0, so a fresh ring must be filled with it to its last
    // byte.
    EXPECT_EQ(shm->buffer[0], 0x80);
    EXPECT_EQ(shm->buffer[buffersize - 1], 0x80);
    Run("sndspeed 22050; volume 1; play dc\n");
    Update();
    // 16384 stored as 64, through the volume table: 31 × 2048 × 64 / 2 / 256 / 256 + 128.
    EXPECT_EQ(shm->buffer[0], 128 + 31);
    // parms lives on this test's stack, so the global must not keep pointing at it.
    host_parms = nullptr;
}

TEST_F(Device, BlockingSilencesAndStopsTheMix) {
    WriteSound("dc.wav", Constant(44100, 22050, 16384));
    StartSound();
    Run("play dc\n");
    Update();
    S_BlockSound();
    EXPECT_EQ(snd_blocked, 1);
    EXPECT_EQ(shm->buffer[0], 0);
    // Taken after the block, so any advance in the next Update shows up as a difference.
    const int32_t painted = paintedtime;
    Update();
    EXPECT_EQ(paintedtime, painted);
    S_UnblockSound();
    EXPECT_EQ(snd_blocked, 0);
}

TEST_F(Device, SoundInfoDescribesTheDevice) {
    StartSound();
    const std::string info = Run("soundinfo\n");
    // The text from the first 0x on is an address that changes from run to run, so the comparison
    // stops before it.
    EXPECT_EQ(info.substr(0, info.find("0x")),
              "16 bit, stereo, 44100 Hz\n32768 samples\n    0 samplepos\n    1 submission_chunk\n  132 "
              "total_channels\n");
    S_Init();
    EXPECT_EQ(Output(), "Sound is already initialized\n");
}

TEST_F(Device, WithoutADeviceTheGameGoesOnSilently) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    StartFiles(dir.path.string());
    S_Init();
    const std::string printed = Output();
    // Position 0 pins the start of the output, while SDL's own wording after the colon is left
    // open.
    EXPECT_EQ(printed.find("\nSound Initialization\nCouldn't init SDL audio: "), 0u) << printed;
    EXPECT_NE(printed.find("\nFailed initializing sound\n"), std::string::npos) << printed;
    EXPECT_EQ(sound_started, 0);
    EXPECT_EQ(Run("soundinfo\n"), "sound system not started\n");
    // With sound not started, starting and updating sounds must still be harmless calls, and the
    // mix time must stay at 0.
    S_StartSound(1, 0, S_FindName("x.wav"), vec3_origin, 1, 1);
    vec3_t zero{};
    S_Update(zero, zero, zero, zero, nullptr);
    EXPECT_EQ(paintedtime, 0);
}

TEST_F(Device, DiskDriverWritesTheMixedSound) {
    const std::string raw = (dir.path / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // The driver waits 50 ms for each block of 1024 frames, which is 23 ms of sound, so the file
    // fills more slowly than real time. In 2500 ms about 50 blocks or 51200 frames fit, enough for
    // the 13230 frames mixed ahead plus the 22050 of the sound.
    setenv("SDL_DISKAUDIODELAY", "50", 1);
    WriteSound("dc.wav", Constant(44100, 22050, 16384));
    StartFiles(dir.path.string());
    S_Init();
    const std::string printed = Output();
    EXPECT_NE(printed.find("SDL audio spec  : 44100 Hz, 1024 samples, 2 channels\n"
                           "SDL audio driver: disk - System audio output device, 65536 bytes buffer\n"
                           "Audio: 16 bit, stereo, 44100 Hz\n"),
              std::string::npos)
        << printed;

    // Mixing far ahead keeps a slow frame from leaving a gap. The sound starts where the first mix ended, so
    // the device cannot have played past its beginning.
    vec3_t zero{};
    Run("_snd_mixahead 0.3; sndspeed 22050; volume 1\n");
    S_Update(zero, zero, zero, zero, nullptr);
    Run("play dc\n");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < until) {
        S_Update(zero, zero, zero, zero, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The device is closed before the file is read, so that nothing is still being written to it.
    S_Shutdown();

    const std::string bytes = dir.Read("out.raw");
    std::vector<frame_t> frames(bytes.size() / 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        int16_t pair[2];
        std::memcpy(pair, bytes.data() + 4 * i, sizeof pair);
        frames[i] = {pair[0], pair[1]};
    }
    const std::vector<frame_t> sound = Trimmed(frames);
    ASSERT_EQ(sound.size(), 22050u) << frames.size() << " frames written";
    // 16384 × 255 / 256 is 16320, and halving gives 8160.
    for (const frame_t& frame : sound) ASSERT_EQ(frame, (frame_t{8160, 8160}));
}
