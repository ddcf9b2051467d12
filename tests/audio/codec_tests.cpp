// The compressed music codecs, fed by files that the real encoders make at test time and heard through the mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/mixer.h"
#include "audio/stream.h"
#include "audio_fixture.h"
#include "kit/pack.h"

namespace {

struct Codecs : AudioFixture {
    // Runs one line of shell in the scratch directory.
    void Shell(const std::string& line) const {
        const std::string command = "cd '" + dir.path.string() + "' && " + line;
        ASSERT_EQ(std::system(command.c_str()), 0) << line;
    }

    kit::Bytes ReadBytes(const std::string& name) const {
        std::ifstream file(dir.path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // One second of a 440 Hz tone at half scale, mono, and the directory music files go to.
    void MakeTone() const {
        std::filesystem::create_directories(dir.path / "ux1/music");
        Shell("sox -D -n -r 44100 -c 1 -b 16 -t wavpcm tone.wav synth 1 sine 440 vol 0.5");
    }

    // What `music <name>` plays in `frames` output frames, without the silence around it. What the device
    // had mixed ahead of earlier music is played out first.
    std::vector<frame_t> Heard(const std::string& name, int frames) {
        Run("music_stop\n");
        Play(32768);
        Run(("music " + name + "\n").c_str());
        return Trimmed(Play(frames));
    }
};

// Rising zero crossings of the left side per second of output.
double Frequency(const std::vector<frame_t>& frames) {
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i - 1].left < 0 && frames[i].left >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * 44100.0 / static_cast<double>(last - first);
}

void ExpectTone(const std::vector<frame_t>& heard) {
    EXPECT_NEAR(Frequency(heard), 440.0, 4.4);
    EXPECT_NEAR(static_cast<double>(heard.size()) / 44100.0, 1.0, 0.060);
}

}  // namespace

TEST_F(Codecs, FlacPlaysExactlyAsItsWav) {
    std::filesystem::create_directories(dir.path / "ux1/music");
    Shell("sox -D -n -r 44100 -c 2 -b 16 -t wavpcm ux1/music/clip.wav synth 0.4 sine 300 sine 710 vol 0.7");
    Shell("flac -s --blocksize=1152 -o ux1/music/clip.flac ux1/music/clip.wav");
    const kit::PackEntry entry = {"music/packed.flac", ReadBytes("ux1/music/clip.flac")};
    dir.Write("ux1/pak0.pak", kit::PackFile({&entry, 1}));
    StartSound();
    Run("music_loop 0\n");
    const std::vector<frame_t> wav = Heard("clip.wav", 30000);
    ASSERT_GT(wav.size(), 17000u);
    EXPECT_EQ(Heard("clip.flac", 30000), wav);
    EXPECT_EQ(Heard("packed.flac", 30000), wav);
}

TEST_F(Codecs, ATonePlaysAtItsPitchForItsLength) {
    MakeTone();
    Shell("oggenc -Q -o ux1/music/tone.ogg tone.wav");
    Shell("opusenc --quiet tone.wav ux1/music/tone.opus");
    StartSound();
    for (const char* name : {"tone.opus", "tone.ogg"}) {
        SCOPED_TRACE(name);
        Run("music_loop 0\n");
        ExpectTone(Heard(name, 3 * 44100));
        Run("music_loop 1\n");
        EXPECT_GT(Heard(name, 3 * 44100).size(), 2u * 44100);
    }
}
