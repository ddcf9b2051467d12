// The compressed music codecs, fed by files that the real encoders make at test time and heard through the mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/device.h"
#include "audio/mixer.h"
#include "audio/mp3_tags.h"
#include "audio/music.h"
#include "audio/stream.h"
#include "audio_fixture.h"
#include "core/cvar.h"
#include "core/host_cvars.h"
#include "kit/pack.h"

namespace {

// Makes its input by running sox, flac, lame, oggenc and opusenc in the scratch directory, so
// those tools must be installed. The files are then played with the `music` command and judged by
// what leaves the ring; for lossless formats the same clip as a WAV is the reference.
struct Codecs : AudioFixture {
    // The decoders' memory is the C library's, so a stream left playing would be reported as leaked.
    void TearDown() override { BGM_Stop(); }

    // Runs one line of shell in the scratch directory.
    void Shell(const std::string& line) const {
        // The quotes let the scratch path contain blanks. A failed ASSERT returns from this helper
        // alone, so the calling test carries on and fails again later for want of the file.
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
        // -D turns sox's dither off, so the samples are the plain tone and silence stays exactly
        // zero.
        Shell("sox -D -n -r 44100 -c 1 -b 16 -t wavpcm tone.wav synth 1 sine 440 vol 0.5");
    }

    // What `music <name>` plays in `frames` output frames, without the silence around it. What the device
    // had mixed ahead of earlier music is played out first.
    std::vector<frame_t> Heard(const std::string& name, int frames) {
        Run("music_stop\n");
        // This must cover all that can be mixed ahead; a shorter wait would let the tail of the
        // previous clip be counted as the start of this one.
        Play(32768);
        Run(("music " + name + "\n").c_str());
        return Trimmed(Play(frames));
    }
};

// Rising zero crossings of the left side per second of output; a crossing counts only after a swing well below
// zero, so that the faint noise of an encoder's padding is not taken for the tone.
double Frequency(const std::vector<frame_t>& frames) {
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    bool below = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        // A dip under -1000 arms the counter and the next rise to zero disarms it, so one swing of
        // the wave gives one crossing however much it trembles around zero.
        if (frames[i].left < -1000) below = true;
        if (below && frames[i].left >= 0) {
            below = false;
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    // Fewer than two crossings enclose no whole period, and the division below would be by zero.
    if (crossings < 2) return 0;
    // n crossings enclose n - 1 periods. At 440 Hz a period is about 100.2 frames, so 11 crossings
    // lie 1002 frames apart: 10 × 44100 / 1002 = 440.1.
    return (crossings - 1) * 44100.0 / static_cast<double>(last - first);
}

// Allows one per cent in pitch and 60 ms in length, since lossy encoders may pad the ends with a
// little sound that is not quite silent. It fits one second of the tone played once, so looping
// must be off.
void ExpectTone(const std::vector<frame_t>& heard) {
    EXPECT_NEAR(Frequency(heard), 440.0, 4.4);
    EXPECT_NEAR(static_cast<double>(heard.size()) / 44100.0, 1.0, 0.060);
}

}  // namespace

TEST_F(Codecs, FlacPlaysExactlyAsItsWav) {
    std::filesystem::create_directories(dir.path / "ux1/music");
    Shell("sox -D -n -r 44100 -c 2 -b 16 -t wavpcm ux1/music/clip.wav synth 0.4 sine 300 sine 710 vol 0.7");
    Shell("flac -s --blocksize=1152 -o ux1/music/clip.flac ux1/music/clip.wav");
    // Inside a pack the stream starts at an offset in a larger file, so the decoder's positions
    // have to count from the entry's start. The name packed.flac exists in the pack alone, and the
    // pack is written before StartSound, which sets up the file system.
    const kit::PackEntry entry = {"music/packed.flac", ReadBytes("ux1/music/clip.flac")};
    dir.Write("ux1/pak0.pak", kit::PackFile({&entry, 1}));
    StartSound();
    // Looping would fill all the frames asked for and hide where the clip ends.
    Run("music_loop 0\n");
    const std::vector<frame_t> wav = Heard("clip.wav", 30000);
    // 0.4 seconds are 17640 frames, less the zeros trimmed at the ends. The check keeps two empty
    // results from passing as equal.
    ASSERT_GT(wav.size(), 17000u);
    EXPECT_EQ(Heard("clip.flac", 30000), wav);
    EXPECT_EQ(Heard("packed.flac", 30000), wav);
}

TEST_F(Codecs, EightBitFlacIsUnsignedLikeEightBitWav) {
    std::filesystem::create_directories(dir.path / "ux1/music");
    Shell("sox -D -n -r 22050 -c 1 -b 8 -t wavpcm ux1/music/low.wav synth 0.3 sine 300 vol 0.7");
    Shell("flac -s -o ux1/music/low.flac ux1/music/low.wav");
    StartSound();
    // Opened past the music player, so that the decoder's own bytes can be seen before the mixer
    // converts them.
    soundstream_t* stream = S_OpenStreamFile("music/low.flac", &flac_codec, 0);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(flac_codec.open(stream));
    EXPECT_EQ(stream->info.width, 1);
    uint8_t first = 0;
    EXPECT_EQ(flac_codec.read(stream, 1, &first), 1);
    const kit::Bytes wav_file = ReadBytes("ux1/music/low.wav");
    // With the data chunk's name at 36 and its size at 40, the first sample of the WAV is byte 44.
    ASSERT_EQ(std::string(wav_file.begin() + 36, wav_file.begin() + 40), "data");
    EXPECT_EQ(first, wav_file[44]);
    EXPECT_NEAR(first, 128, 2);  // the sine starts near zero, which is 128 unsigned
    flac_codec.close(stream);
    Run("music_loop 0\n");
    const std::vector<frame_t> wav = Heard("low.wav", 20000);
    ASSERT_GT(wav.size(), 6000u);
    EXPECT_EQ(Heard("low.flac", 20000), wav);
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
        // The tone lasts one second, so more than two seconds of sound in three shows that it
        // started again.
        EXPECT_GT(Heard(name, 3 * 44100).size(), 2u * 44100);
    }
}

namespace {

kit::Bytes Concatenated(std::initializer_list<kit::Bytes> parts) {
    kit::Bytes all;
    for (const kit::Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An APE tag of version 2000 with its header: `size` is what the header and the footer claim.
kit::Bytes ApeTag(int32_t size, int items_bytes) {
    // Builds the 32 bytes that header and footer share; they differ in the flags alone. 0x80 says
    // that the tag has a header, and the added 0x20 in 0xA0 marks this half as being that header.
    auto half = [size](uint8_t flags_high) {
        kit::Bytes bytes = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
        // Little-endian. A negative size goes out as its two's complement bytes, which the cases
        // of damaged tags rely on.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(size >> shift));
        bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0, flags_high});  // item count, flags
        bytes.resize(32, 0);
        return bytes;
    };
    // The size is written as given, not computed, so a test can make it lie. A truthful one counts
    // the items and the footer but not the header: 20 + 32 = 52 for a tag of 84 bytes.
    return Concatenated({half(0xA0), kit::Bytes(static_cast<size_t>(items_bytes), 'x'), half(0x80)});
}

// An APE footer alone, with no header flagged: its size is all that tells where the tag begins.
kit::Bytes ApeFooterAlone(int32_t size) {
    kit::Bytes bytes = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(size >> shift));
    bytes.resize(32, 0);
    return bytes;
}

// An ID3v1 tag is recognised by its place as well as its letters: it is the last 128 bytes of what
// it ends.
kit::Bytes Id3v1Tag() {
    kit::Bytes tag(128, ' ');
    tag[0] = 'T', tag[1] = 'A', tag[2] = 'G';
    return tag;
}

// An ID3v2.3 tag of 60 bytes (a 50-byte body), then padding.
kit::Bytes Id3v2Tag(size_t padding) {
    // ID3v2 sizes hold 7 bits a byte and leave out the 10-byte header, so a body of 50 fits in the
    // last byte. The padding is not counted in the size, so a reader that trusts the size alone
    // stops at 60 and not at the audio.
    kit::Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 50};
    tag.resize(60, 'y');
    tag.resize(60 + padding, 0);
    return tag;
}

}  // namespace

TEST_F(Codecs, TaggedMp3PlaysOnlyItsFrames) {
    MakeTone();
    // -t leaves out lame's info frame, so the whole of tone.mp3 counts as audio in the length
    // checked below.
    Shell("lame --quiet -t tone.wav tone.mp3");
    const kit::Bytes frames = ReadBytes("tone.mp3");
    ASSERT_GT(frames.size(), 1000u);
    // The audio with ID3v2 in front, and behind it an APE tag of 32 + 20 + 32 bytes and ID3v1.
    dir.Write("ux1/music/tone.mp3", Concatenated({Id3v2Tag(40), frames, ApeTag(52, 20), Id3v1Tag()}));
    StartSound();

    soundstream_t* stream = S_OpenStreamFile("music/tone.mp3", &mp3_codec, 0);
    ASSERT_NE(stream, nullptr);
    // Opening moves the start past the tags, so the old one is kept to measure by.
    const int32_t start = stream->fh.start;
    ASSERT_TRUE(mp3_codec.open(stream));
    // 60 bytes of tag and 40 of padding.
    EXPECT_EQ(stream->fh.start, start + 100);
    EXPECT_EQ(stream->fh.length, static_cast<int32_t>(frames.size()));
    EXPECT_EQ(stream->info.rate, 44100);
    EXPECT_EQ(stream->info.channels, 1);
    mp3_codec.close(stream);

    Run("music_loop 0\n");
    ExpectTone(Heard("tone.mp3", 3 * 44100));
    Run("music_loop 1\n");
    EXPECT_GT(Heard("tone.mp3", 3 * 44100).size(), 2u * 44100);
}

namespace {

// Big-endian, as module headers and FLAC's STREAMINFO store their numbers. Bits above the
// sixteenth are dropped.
void PutBigShort(kit::Bytes& bytes, size_t at, int value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// A four-channel "M.K." module of 2140 bytes: one looping square-wave sample, played on two channels at speed 3
// from row 0; a pattern break at row 7 ends the song after 8 rows.
kit::Bytes Module() {
    // The title takes 20 bytes and 31 sample headers of 30 bytes reach to 950. The song length,
    // one more byte, 128 orders and the four letters end at 1084. One pattern of 64 rows × 4
    // channels × 4 bytes ends at 2108, and 32 bytes of sample data make 2140.
    kit::Bytes mod(2140, 0);
    std::memcpy(mod.data(), "square", 6);
    const size_t sample = 20;
    std::memcpy(mod.data() + sample, "wave", 4);
    // 16 words are the 32 bytes of the square wave: 16 samples high, then 16 low.
    PutBigShort(mod, sample + 22, 16);  // length in words
    mod[sample + 25] = 64;              // volume
    PutBigShort(mod, sample + 26, 0);   // loop start
    PutBigShort(mod, sample + 28, 16);  // loop length
    mod[950] = 1;                       // song length; the order table is all pattern 0
    mod[951] = 127;
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    auto cell = [&mod](int row, int channel, int period, int effect, int parameter) {
        const size_t at = 1084 + static_cast<size_t>(row * 16 + channel * 4);
        mod[at] = static_cast<uint8_t>(period >> 8);
        mod[at + 1] = static_cast<uint8_t>(period);
        // The high half of this byte is the low part of the sample number, so a cell with a period
        // plays sample 1 and one without names no sample.
        mod[at + 2] = static_cast<uint8_t>((period ? 0x10 : 0) | effect);
        mod[at + 3] = static_cast<uint8_t>(parameter);
    };
    // Effect 0xF with 3 sets three ticks a row. The second channel has half the period, so it
    // sounds an octave higher.
    cell(0, 0, 428, 0xF, 3);
    cell(0, 1, 214, 0, 0);
    // The break leads to the next position, and with a song length of 1 there is none, so the song
    // ends here instead of running through all 64 rows.
    cell(7, 2, 0, 0xD, 0);
    for (size_t i = 0; i < 32; ++i) mod[2108 + i] = i < 16 ? 100 : static_cast<uint8_t>(-100);
    return mod;
}

// Compact index of a non-negative value.
kit::Bytes Compact(int64_t value) {
    // The first byte carries 6 bits of the value, with 0x40 saying that more follow; later bytes
    // carry 7 bits, with 0x80 saying so. 2140 gives 0x5C (28 and the mark) and then 0x21 (33): 33
    // × 64 + 28 = 2140. The top bit of the first byte, the sign, stays clear.
    kit::Bytes bytes = {static_cast<uint8_t>((value & 0x3F) | (value > 0x3F ? 0x40 : 0))};
    for (value >>= 6; value > 0; value >>= 7)
        bytes.push_back(static_cast<uint8_t>((value & 0x7F) | (value > 0x7F ? 0x80 : 0)));
    return bytes;
}

// Little-endian, unlike PutBigShort.
void PutLong(kit::Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A package holding `music` as an object whose format is named `format`. From version 64 on a name has a length
// byte; from version 62 on four more bytes come before the music's size.
kit::Bytes Package(const kit::Bytes& music, const std::string& format, int version = 68) {
    kit::Bytes names;
    for (const std::string& name : {std::string("Music"), format}) {
        if (version >= 64) names.push_back(static_cast<uint8_t>(name.size() + 1));
        names.insert(names.end(), name.begin(), name.end());
        // The name's closing zero and four bytes of flags. The length byte above counts that
        // closing zero.
        names.insert(names.end(), {0, 0, 0, 0, 0});
    }
    const size_t names_at = 64;
    // Names and exports have to end before this offset, since the resize below would cut off what
    // lies beyond. For a version 68 package of the module they end at 99.
    const size_t serial_at = 160;
    // The music starts behind a zero byte, one byte for Compact(1), the four version-dependent
    // bytes and the compact size. For the module that is 160 + 1 + 1 + 4 + 2 = 168.
    const kit::Bytes serial = Concatenated({{0},
                                            Compact(1),
                                            version >= 62 ? kit::Bytes(4, 0) : kit::Bytes{},
                                            Compact(static_cast<int64_t>(music.size())),
                                            music});
    const kit::Bytes exports = Concatenated({{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                             Compact(static_cast<int64_t>(serial.size())),
                                             Compact(static_cast<int64_t>(serial_at))});
    kit::Bytes package(64, 0);
    PutLong(package, 0, 0x9E2A83C1);
    PutLong(package, 4, static_cast<uint32_t>(version));
    // Two names and where they start, then one export and where it starts, straight after the
    // names.
    PutLong(package, 12, 2);
    PutLong(package, 16, names_at);
    PutLong(package, 20, 1);
    PutLong(package, 24, static_cast<uint32_t>(names_at + names.size()));
    PutLong(package, 32, static_cast<uint32_t>(names_at + names.size()));
    package = Concatenated({package, names, exports});
    package.resize(serial_at, 0);
    return Concatenated({package, serial});
}

}  // namespace

TEST_F(Codecs, AModuleAndAPackageOfItPlayAlike) {
    dir.Write("ux1/music/song.mod", Module());
    dir.Write("ux1/music/song.umx", Package(Module(), "mod"));
    dir.Write("ux1/music/clip.umx", Package(kit::WavFile(Constant(44100, 3000, 1000)), "Wav"));
    StartSound();
    Run("music_loop 0\n");
    const std::vector<frame_t> module = Heard("song.mod", 44100);
    EXPECT_GT(module.size(), 44100u * 2 / 5);  // 8 rows of 3 ticks at 50 ticks a second
    EXPECT_LT(module.size(), 44100u * 3 / 5);
    EXPECT_EQ(Heard("song.umx", 44100), module);
    // The output is half the sample value. A constant tone has no zeros to trim, so all 3000
    // frames are there to compare.
    EXPECT_EQ(Heard("clip.umx", 44100), std::vector<frame_t>(3000, frame_t{500, 500}));
}

TEST_F(Codecs, PackagesAreWalkedToTheirMusic) {
    // Carries the letters of one module format and is packed under the name of another; the result
    // has to follow the content.
    kit::Bytes it(64, 0);
    std::memcpy(it.data(), "IMPM", 4);
    // The printed offsets follow from Package: 0xa8 is 168, and version 61 lacks four bytes, which
    // gives 164 or 0xa4. The WAV is 244 bytes long, a header of 44 and 100 samples of 2 bytes.
    const struct {
        const char* name;
        kit::Bytes file;
        const char* printed;
    } cases[] = {
        {"it_as_s3m.umx", Package(it, "s3m"), "music/it_as_s3m.umx: IT data @ 0xa8, 64 bytes\n"},
        {"v61.umx", Package(Module(), "MOD", 61), "music/v61.umx: MOD data @ 0xa4, 2140 bytes\n"},
        {"v62.umx", Package(Module(), "MOD", 62), "music/v62.umx: MOD data @ 0xa8, 2140 bytes\n"},
        {"v63.umx", Package(kit::WavFile(Constant(11025, 100, 1)), "wav", 63),
         "music/v63.umx: WAV data @ 0xa8, 244 bytes\n"},
        {"not_wav.umx", Package(Module(), "wav"), "music/not_wav.umx: unrecognized umx\n"},
        {"xm_name.umx", Package(Module(), "xm"), "music/xm_name.umx: unrecognized umx\n"},
    };
    for (const auto& c : cases) dir.Write(std::string("ux1/music/") + c.name, c.file);
    StartSound();
    Cvar_RegisterVariable(&developer);
    // Turned on so that the line with the detected format and its offset is printed.
    Cvar_SetQuick(&developer, "1");
    for (const auto& c : cases) {
        const std::string printed = Run((std::string("music ") + c.name + "\n").c_str());
        // Only the start is compared, because loading may print more after it.
        EXPECT_EQ(printed.substr(0, std::strlen(c.printed)), c.printed) << printed;
    }
}

TEST_F(Codecs, DamagedFilesNeitherCrashNorHang) {
    std::filesystem::create_directories(dir.path / "ux1/music");
    Shell("sox -D -n -r 44100 -c 2 -b 16 -t wavpcm ux1/music/clip.wav synth 0.2 sine 300 sine 710 vol 0.7");
    Shell("flac -s --blocksize=1152 -o clip.flac ux1/music/clip.wav");
    Shell("lame --quiet -t ux1/music/clip.wav clip.mp3");
    Shell("oggenc -Q -o clip.ogg ux1/music/clip.wav && opusenc --quiet ux1/music/clip.wav clip.opus");
    const kit::Bytes flac = ReadBytes("clip.flac");
    ASSERT_EQ(std::string(flac.begin(), flac.begin() + 4), "fLaC");
    kit::Bytes small_blocks = flac;  // STREAMINFO says no block is longer than 16 frames
    // STREAMINFO begins at 8, behind the file's four letters and a four-byte block header, with
    // the smallest and largest block length. The real frames hold 1152, so the decoder has to go
    // by the frame it gets.
    PutBigShort(small_blocks, 8, 16);
    PutBigShort(small_blocks, 10, 16);
    kit::Bytes mono = flac;  // STREAMINFO says one channel; every frame has two
    // Bits 1 to 3 of this byte hold the channel count less one. Clearing them says mono and leaves
    // the neighbouring rate and sample size bits alone.
    mono[20] &= 0xF1;
    dir.Write("ux1/music/small.flac", small_blocks);
    dir.Write("ux1/music/mono.flac", mono);
    // A depth of 24 bits, which is refused when the file is opened.
    Shell(
        "sox -D -n -r 44100 -c 1 -b 24 -t wavpcm deep.wav synth 0.1 sine 300 && flac -s -o ux1/music/deep.flac "
        "deep.wav");
    // Joins a mono stream and a stereo one into a single file, here for Ogg Vorbis and below for
    // Opus.
    Shell("oggenc -Q -o a.ogg deep.wav && cat a.ogg clip.ogg > ux1/music/chain.ogg");
    Shell("opusenc --quiet deep.wav a.opus && cat a.opus clip.opus > ux1/music/chain.opus");
    dir.Write("ux1/music/negative.mp3", Concatenated({ReadBytes("clip.mp3"), ApeTag(-64, 0)}));
    const kit::Bytes package = Package(Module(), "mod");
    kit::Bytes huge_index = package;
    huge_index[160 + 0] = 0x40, huge_index[161] = 0xFF;  // a five-byte compact index where the serial data begins
    dir.Write("ux1/music/huge.umx", huge_index);
    // The cuts fall in the header (40, 63), the names (70), the exports (90), the gap before the
    // object (150), two bytes into the music (170), well inside it (1000) and one byte before its
    // end. A package that lacks even that last byte is refused.
    const size_t cuts[] = {40, 63, 70, 90, 150, 170, 1000, package.size() - 1};
    for (const size_t cut : cuts)
        dir.Write("ux1/music/cut" + std::to_string(cut) + ".umx", kit::Bytes(package.begin(), package.begin() + cut));
    for (const char* name : {"clip.ogg", "clip.opus", "clip.mp3", "clip.flac"}) {
        const kit::Bytes whole = ReadBytes(name);
        const std::string cut = std::string("ux1/music/cut_") + name;
        // Half of a compressed file still opens and plays, but must give less sound than the
        // whole.
        dir.Write(cut, kit::Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    }
    StartSound();
    Run("music_loop 0\n");
    const std::vector<frame_t> wav = Heard("clip.wav", 20000);
    ASSERT_GT(wav.size(), 8000u);
    EXPECT_EQ(Heard("small.flac", 20000), wav);

    const struct {
        std::string name;
        const char* printed;
    } refused[] = {
        {"mono.flac", "FLAC: frame format differs from the stream's\nStream read error (-1), stopping.\n"},
        {"negative.mp3", "Corrupt mp3 file (bad tags.)\nCouldn't handle music file negative.mp3\n"},
        {"huge.umx", "Couldn't handle music file huge.umx\n"},
        {"deep.flac", "music/deep.flac is not 8 or 16 bit\nCouldn't handle music file deep.flac\n"},
        {"chain.ogg", "More than one (2) stream in music/chain.ogg.\nCouldn't handle music file chain.ogg\n"},
        {"chain.opus", "Unsupported number of channels 2 in music/chain.opus\nCouldn't handle music file chain.opus\n"},
    };
    for (const auto& c : refused) {
        Run("music_stop\n");
        Play(32768);
        std::string printed = Run(("music " + c.name + "\n").c_str());
        Play(20000);
        // Refusals are printed by the command, but mono.flac is found out at a frame, which may be
        // decoded only while playing, so the output of both steps is joined.
        printed += Output();
        EXPECT_EQ(printed, c.printed) << c.name;
    }
    for (const size_t cut : cuts) {
        const std::string name = "cut" + std::to_string(cut) + ".umx";
        EXPECT_EQ(Run(("music " + name + "\n").c_str()), "Couldn't handle music file " + name + "\n");
    }
    for (const char* name : {"cut_clip.ogg", "cut_clip.opus", "cut_clip.mp3", "cut_clip.flac"}) {
        SCOPED_TRACE(name);
        const std::vector<frame_t> heard = Heard(name, 20000);
        EXPECT_LT(heard.size(), wav.size());
    }
}

namespace {

kit::Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

kit::Bytes Lyrics3v2Tag() {
    const kit::Bytes body = Text("LYRICSBEGININD0000210LYR00005hello");
    // The six-digit size counts from LYRICSBEGIN up to the size itself: 34 here, written 000034.
    // The four fixed zeros suit a body of 10 to 99 bytes.
    return Concatenated({body, Text("0000" + std::to_string(body.size()) + "LYRICS200")});
}

// A MusicMatch tag of 8212 bytes without its optional header: a 20-byte image section, the 8192 bytes of the
// metadata, its offsets and its footer.
kit::Bytes MusicMatchTag() {
    kit::Bytes image(20, 0);
    image[4] = 8;  // the image's size: the section less 12 bytes
    kit::Bytes metadata = Text("18273645");
    metadata.resize(30, 0);
    metadata.resize(256, ' ');
    // The metadata fills what the 20 bytes of offsets and the 48 of the footer leave of 8192.
    metadata.resize(8192 - 68, 'm');
    kit::Bytes offsets(20, 0);
    // The two offsets lie 20 apart, the length of the image section. That section varies in size,
    // so the tag's full length, 20 + 8192, cannot be a constant.
    offsets[0] = 4;
    offsets[12] = 24;
    kit::Bytes footer = Text("Brava Software Inc.");
    footer.resize(32, ' ');
    footer = Concatenated({footer, Text("3.05"), kit::Bytes(12, ' ')});
    return Concatenated({image, metadata, offsets, footer});
}

}  // namespace

TEST_F(Codecs, TagsAreRemovedFromBothEnds) {
    const kit::Bytes audio(300, 'U');
    // 0x1F and 0x6C hold 7 bits each: 31 × 128 + 108 = 4076. The header and the footer add 10
    // bytes each.
    kit::Bytes big_id3 = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0x1F, 0x6C};  // 4076, a footer: 4096 in all
    big_id3.resize(4096, 'z');
    // Its case expects 300 bytes, so this block must be taken as the end of the lyrics. Removed as
    // ID3v1 first, it would leave the 16 bytes of LYRICSBEGINwords behind, and the length would be
    // 316.
    kit::Bytes id3v1_lyrics = Id3v1Tag();  // ends like a Lyrics3 tag, and follows a MusicMatch tag
    std::memcpy(id3v1_lyrics.data() + 119, "LYRICSEND", 9);
    // A failure, -1, must leave the handle's start and length as they were, so those rows give the
    // full file size: 300 + 32 + 32 = 364 for the APE tag with a negative size. A file that is
    // nothing but a tag counts as a failure too.
    const struct {
        const char* name;
        kit::Bytes file;
        int result;
        int32_t skipped_at_start;
        int32_t length;
    } cases[] = {
        {"padded ID3v2", Concatenated({Id3v2Tag(40), audio}), 0, 100, 300},
        {"long ID3v2", Concatenated({big_id3, audio}), 0, 4096, 300},
        {"APE at the start", Concatenated({ApeTag(52, 20), audio}), 0, 84, 300},
        {"APE and ID3v1", Concatenated({audio, ApeTag(52, 20), Id3v1Tag()}), 0, 0, 300},
        {"Lyrics3 and ID3v1", Concatenated({audio, Lyrics3v2Tag(), Id3v1Tag()}), 0, 0, 300},
        {"Lyrics3 version 1", Concatenated({audio, Text("LYRICSBEGINwordsLYRICSEND")}), 0, 0, 300},
        {"MusicMatch", Concatenated({audio, MusicMatchTag()}), 0, 0, 300},
        {"MusicMatch after ID3v1 that is Lyrics3",
         Concatenated({audio, Text("LYRICSBEGINwords"), id3v1_lyrics, MusicMatchTag()}), 0, 0, 300},
        {"negative APE size", Concatenated({audio, ApeTag(-64, 0)}), -1, 0, 364},
        {"APE longer than the file", Concatenated({audio, ApeTag(400, 0)}), -1, 0, 364},
        {"APE footer alone", Concatenated({audio, Text("items"), ApeFooterAlone(37)}), 0, 0, 300},
        {"APE footer claiming less than itself", Concatenated({audio, ApeFooterAlone(0)}), -1, 0, 332},
        {"Lyrics3 without its start", Concatenated({audio, Text("000009LYRICS200")}), -1, 0, 315},
        {"ID3v2 longer than the file", Concatenated({{'I', 'D', '3', 3, 0, 0, 0, 0, 0x7F, 0x7F}, audio}), -1, 0, 310},
        {"nothing but a tag", Id3v1Tag(), -1, 0, 128},
    };
    for (size_t i = 0; i < std::size(cases); ++i) dir.Write("ux1/music/" + std::to_string(i) + ".mp3", cases[i].file);
    StartSound();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        fshandle_t* fh = FS_Open(("music/" + std::to_string(i) + ".mp3").c_str());
        ASSERT_NE(fh, nullptr);
        const int32_t start = fh->start;
        EXPECT_EQ(S_MP3_SkipTags(fh), cases[i].result);
        EXPECT_EQ(fh->start - start, cases[i].skipped_at_start);
        EXPECT_EQ(fh->length, cases[i].length);
        // Reading must begin at the first byte of audio, although the search for tags has moved
        // about in the file.
        EXPECT_EQ(fh->pos, 0);
        FS_Close(fh);
    }
}

TEST_F(Codecs, ModulesMixAtTheDeviceRateUpTo65535) {
    dir.Write("ux1/music/song.mod", Module());
    StartSound({"-mixspeed", "96000"});
    ASSERT_EQ(shm->speed, 96000);
    soundstream_t* stream = S_OpenStreamFile("music/song.mod", &module_codec, 1);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(module_codec.open(stream));
    // 96000 is above the 65535 limit, so the module is mixed at 48000 and the stream reports that
    // rate in place of the device's.
    EXPECT_EQ(stream->info.rate, 48000);
    EXPECT_EQ(stream->info.channels, 2);
    EXPECT_EQ(stream->info.width, 2);
    module_codec.close(stream);
}

TEST_F(Codecs, MonoFramesOfAStereoMp3FillBothSides) {
    std::filesystem::create_directories(dir.path / "ux1/music");
    Shell("sox -D -n -r 44100 -c 2 -b 16 -t wavpcm two.wav synth 0.5 sine 300 sine 710 vol 0.5");
    Shell("sox -D -n -r 44100 -c 1 -b 16 -t wavpcm one.wav synth 0.5 sine 440 vol 0.5");
    // One stereo and one mono stream joined end to end, so the channel count changes in the middle
    // of the file.
    Shell("lame --quiet -t -m s two.wav two.mp3 && lame --quiet -t -m m one.wav one.mp3");
    Shell("cat two.mp3 one.mp3 > ux1/music/both.mp3");
    StartSound();
    Run("music_loop 0\n");
    const std::vector<frame_t> heard = Heard("both.mp3", 2 * 44100);
    EXPECT_NEAR(static_cast<double>(heard.size()) / 44100.0, 1.0, 0.120);  // two encoders' padding
    ASSERT_GT(heard.size(), 30000u);
    // Both ranges keep 2000 frames away from the ends and stop well short of the seam near 22050,
    // so padding and the change of streams stay out of the measurement.
    const std::vector<frame_t> first(heard.begin() + 2000, heard.begin() + 15000);
    const std::vector<frame_t> last(heard.end() - 15000, heard.end() - 2000);
    EXPECT_NE(Frequency(first), Frequency(last));
    EXPECT_NEAR(Frequency(last), 440.0, 4.4);
    for (const frame_t& frame : last) ASSERT_EQ(frame.left, frame.right);
}
