// Background music: the player's commands, CD-track replacements, and the WAV codec, heard through the mixer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "audio/stream.h"
#include "audio_fixture.h"
#include "core/zone.h"
#include "kit/pack.h"

namespace {

struct Music : AudioFixture {};

// 3000 stereo frames whose samples, halved toward zero, are never silent.
kit::WavSound Clip(int seed) {
    // Left samples are at least 3 and right ones at most -3, so their halves are never 0 and
    // Trimmed cannot cut into the clip. Different seeds give clips that can be told apart.
    kit::WavSound clip{.rate = 44100, .bits = 16, .channels = 2};
    for (int i = 0; i < 3000; ++i) {
        clip.samples.push_back((i * 37 + seed) % 20000 + 3);
        clip.samples.push_back(-((i * 53 + seed) % 20000) - 3);
    }
    return clip;
}

// Pairs the interleaved samples into frames. Integer division rounds toward zero, as the mix is
// expected to do: -3 becomes -1, not -2.
std::vector<frame_t> Halved(const kit::WavSound& clip) {
    std::vector<frame_t> frames;
    for (size_t i = 0; i + 1 < clip.samples.size(); i += 2)
        frames.push_back({clip.samples[i] / 2, clip.samples[i + 1] / 2});
    return frames;
}

}  // namespace

TEST_F(Music, AnUnloopedClipPlaysHalvedToItsLastFrame) {
    const kit::WavSound clip = Clip(0);
    dir.Write("ux1/music/clip.wav", kit::WavFile(clip));
    const kit::PackEntry entry = {"music/packed.wav", kit::WavFile(clip)};
    dir.Write("ux1/pak0.pak", kit::PackFile({&entry, 1}));
    StartSound();
    // Music loops unless told otherwise, and a looping clip would have no last frame to find.
    EXPECT_EQ(Run("music_loop 0\n"), "Music will not be looped\n");
    ASSERT_EQ(Halved(clip)[1], (frame_t{20, -28}));  // 40 / 2 and -56 / 2
    // The loose file is named without its extension and the packed one with it; both must sound
    // the same.
    for (const char* name : {"clip", "packed.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run((std::string("music ") + name + "\n").c_str()), "");
        EXPECT_EQ(Trimmed(Play(20000)), Halved(clip));
    }
}

TEST_F(Music, ALoopedClipStartsAgain) {
    const kit::WavSound clip = Clip(0);
    dir.Write("ux1/music/clip.wav", kit::WavFile(clip));
    StartSound();
    Run("music clip\n");
    const std::vector<frame_t> played = Play(10000);
    const std::vector<frame_t> once = Halved(clip);
    EXPECT_EQ(std::vector<frame_t>(played.begin(), played.begin() + 3000), once);
    // Frames 6000 to 8999 are the third pass. They match only if neither restart added or lost a
    // frame.
    EXPECT_EQ(std::vector<frame_t>(played.begin() + 6000, played.begin() + 9000), once);
    Run("music_stop\n");
    EXPECT_EQ(s_rawend, 0);
}

// Both directories hold track 2, and the seed shows which was chosen: 500 belongs to the one given
// with -game. Track 3 exists only in a form that is not accepted as a replacement, so it is
// reported as not found.
TEST_F(Music, TheNewestGameDirectoryHasTheTrack) {
    dir.Write("ux1/music/track02.wav", kit::WavFile(Clip(0)));
    dir.Write("mod/music/track02.wav", kit::WavFile(Clip(500)));
    dir.Write("ux1/music/track03.it", kit::Bytes{1, 2, 3});
    StartSound({"-game", "mod"});
    Run("music_loop 0\n");
    BGM_PlayTrack(2);
    EXPECT_EQ(Trimmed(Play(8192)), Halved(Clip(500)));
    BGM_PlayTrack(3);
    EXPECT_EQ(Output(), "Couldn't find a cdrip for track 3\n");
    // With external music off, asking for a track is neither an error nor a sound.
    Run("bgm_extmusic 0\n");
    BGM_PlayTrack(2);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Trimmed(Play(8192)).size(), 0u);
}

TEST_F(Music, CommandsReportWhatTheyCannotPlay) {
    dir.Write("ux1/music/bad.wav", kit::Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    dir.Write("ux1/music/rate0.wav", kit::WavFile({.rate = 0, .bits = 16, .samples = {1, 2}}));
    StartSound();
    // The rows share one player, so the order of the last three matters: toggle turns looping off,
    // ON turns it back on, and the unknown word still reports it on. BAD.WAV gets as far as the
    // parser although the file's name is in lower case, so case does not matter in the lookup.
    const struct {
        const char* command;
        const char* printed;
    } cases[] = {
        {"music\n", "music <musicfile>\n"},
        {"music intro.xyz\n", "Unhandled extension for intro.xyz\n"},
        {"music missing\n", "Couldn't handle music file missing\n"},
        {"music BAD.WAV\n", "music/BAD.WAV is missing fmt chunk\nCouldn't handle music file BAD.WAV\n"},
        {"music bad.wav\n", "music/bad.wav is missing fmt chunk\nCouldn't handle music file bad.wav\n"},
        {"music rate0\n", "Couldn't handle music file rate0\n"},
        {"music_jump 3\n", ""},
        {"music_jump\n", "music_jump <ordernum>\n"},
        {"music_loop toggle\n", "Music will not be looped\n"},
        {"music_loop ON\n", "Music will be looped\n"},
        {"music_loop maybe\n", "Music will be looped\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.command), c.printed) << c.command;
}

TEST_F(Music, VolumeIsKeptInRangeAndZeroHoldsThePump) {
    dir.Write("ux1/music/clip.wav", kit::WavFile(Clip(0)));
    StartSound();
    Run("bgmvolume 2\n");
    // The range is enforced by the update, not when the variable is set.
    BGM_Update();
    EXPECT_EQ(bgmvolume.value, 1);
    Run("bgmvolume 0; music clip\n");
    Play(2048);
    EXPECT_EQ(s_rawend, 0);
    Run("bgmvolume 1\n");
    BGM_Update();
    // The pump fills the raw buffer up to 8192 frames beyond the mix time; the clip has only 3000,
    // so it is looped to get there.
    EXPECT_EQ(s_rawend, paintedtime + 8192);
    Run("music_pause\n");
    const int32_t end = s_rawend;
    // Playing on makes room in the buffer. Without it, the update after the resume would have
    // nothing to add and the last check would fail.
    Play(4096);
    EXPECT_EQ(s_rawend, end);
    Run("music_resume\n");
    BGM_Update();
    EXPECT_GT(s_rawend, end);
}

// The LIST chunk has an odd size of 3 and a padding byte, so a parser that ignores padding would
// miss the next chunk. The 40-byte format chunk must likewise be skipped by its stated size. Eight
// data bytes at four a frame give two samples.
TEST_F(Music, WavStreamsReadTheirSamplesOnly) {
    // PCM stereo 22050 Hz 16 bits in a 40-byte "fmt ", after a "LIST" chunk.
    const kit::Bytes file = {
        'R', 'I', 'F', 'F', 80, 0, 0, 0, 'W', 'A', 'V', 'E',  //
        'L', 'I', 'S', 'T', 3,  0, 0, 0, 'a', 'b', 'c', 0,    //
        'f', 'm', 't', ' ', 40, 0, 0, 0, 1,   0,   2,   0,   0x22, 0x56, 0, 0, 0x88, 0x58, 1, 0, 4, 0, 16, 0,
        0,   0,   0,   0,   0,  0, 0, 0, 0,   0,   0,   0,   0,    0,    0, 0, 0,    0,    0, 0, 0, 0, 0,  0,  //
        'd', 'a', 't', 'a', 8,  0, 0, 0, 1,   0,   2,   0,   3,    0,    4, 0,
    };
    dir.Write("ux1/music/ext.wav", file);
    kit::Bytes cut = kit::WavFile({.rate = 11025, .bits = 8, .samples = {1, 2, 3, 4}});
    // The data chunk still claims four bytes, but only three are left.
    cut.pop_back();
    dir.Write("ux1/music/cut.wav", cut);
    StartSound();

    soundstream_t* stream = S_OpenStreamFile("music/ext.wav", &wav_codec, 1);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(wav_codec.open(stream));
    EXPECT_EQ(stream->info.rate, 22050);
    EXPECT_EQ(stream->info.channels, 2);
    EXPECT_EQ(stream->info.samples, 2);
    uint8_t buffer[16384];
    EXPECT_EQ(wav_codec.read(stream, 6, buffer), 6);
    // Six of the eight bytes are gone, so a large request gets the remaining two, and the next one
    // gets 0 for the end.
    EXPECT_EQ(wav_codec.read(stream, 16384, buffer), 2);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(wav_codec.read(stream, 16384, buffer), 0);
    // Rewinding goes back to the first data byte, not to the start of the file, as the bytes read
    // next show.
    EXPECT_EQ(wav_codec.rewind(stream), 0);
    EXPECT_EQ(wav_codec.read(stream, 16384, buffer), 8);
    EXPECT_EQ(kit::Bytes(buffer, buffer + 8), (kit::Bytes{1, 0, 2, 0, 3, 0, 4, 0}));
    wav_codec.close(stream);

    stream = S_OpenStreamFile("music/cut.wav", &wav_codec, 1);
    ASSERT_NE(stream, nullptr);
    Output();
    EXPECT_FALSE(wav_codec.open(stream));
    EXPECT_EQ(Output(), "music/cut.wav data size mismatch\n");
    // When open fails, the stream still belongs to the caller, who closes it; after a successful
    // open the codec's close does so.
    S_StreamCloseFile(stream);
}

TEST_F(Music, StreamSeeksStayInsideTheFile) {
    const kit::PackEntry entries[] = {{"music/a.bin", kit::Bytes{1, 2, 3, 4}}, {"music/b.bin", kit::Bytes{5, 6}}};
    dir.Write("ux1/pak0.pak", kit::PackFile(entries));
    StartSound();
    soundstream_t* stream = S_OpenStreamFile("music/b.bin", &wav_codec, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->pak, 1);
    fshandle_t* fh = &stream->fh;
    // Positions count from the start of the entry, not of the pack. The rows share one handle, so
    // each relative seek builds on the row before. With a length of 2, a seek to 5 stops at 2,
    // while 3 back from the end fails and leaves the position at 0.
    const struct {
        int64_t offset;
        int whence;
        int result;
        int error;
        int pos;
    } cases[] = {
        {1, SEEK_SET, 0, 0, 1},  {5, SEEK_SET, 0, 0, 2},        {-1, SEEK_CUR, 0, 0, 1},
        {-2, SEEK_END, 0, 0, 0}, {-3, SEEK_END, -1, EINVAL, 0}, {0, 7, -1, EINVAL, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that an error from an earlier seek is not taken for a new one.
        errno = 0;
        EXPECT_EQ(S_StreamFileSeek(fh, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(fh->pos, c.pos);
    }
    uint8_t byte = 0;
    S_StreamFileSeek(fh, 1, SEEK_SET);
    EXPECT_EQ(FS_Read(&byte, 1, 1, fh), 1u);
    EXPECT_EQ(byte, 6);
    EXPECT_EQ(FS_Read(&byte, 1, 1, fh), 0u);  // the pack's next entry is not the stream's
    errno = 0;
    EXPECT_EQ(S_StreamFileSeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(errno, EBADF);
    S_StreamCloseFile(stream);
}
