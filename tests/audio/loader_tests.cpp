// Loading sound effects: WAV parsing, loop points, conversion to the output rate, and damaged files.
#include <gtest/gtest.h>

#include "audio/sample_loader.h"
#include "audio/sound.h"
#include "audio_fixture.h"
#include "core/errors.h"

namespace {

struct Loader : AudioFixture {
    // Gives null when the file is refused; a bad loop length throws SysError instead.
    const sfxdata_t* Load(const char* name) { return S_LoadSfx(S_FindName(name)); }
};

// Builds a RIFF chunk: four name bytes without the terminator, the content size in little-endian
// order, the content, and a zero byte if the size is odd. The size leaves that padding out: three
// bytes of content are stored as size 3 but take four bytes.
kit::Bytes Chunk(const char name[5], const kit::Bytes& content) {
    kit::Bytes chunk(name, name + 4);
    for (int shift = 0; shift < 32; shift += 8) chunk.push_back(static_cast<uint8_t>(content.size() >> shift));
    chunk.insert(chunk.end(), content.begin(), content.end());
    if (content.size() % 2) chunk.push_back(0);
    return chunk;
}

// The outer size is computed from the real content, so a damaged file made with this is wrong only
// in the chunks passed in.
kit::Bytes Riff(const kit::Bytes& chunks) {
    kit::Bytes wave = {'W', 'A', 'V', 'E'};
    wave.insert(wave.end(), chunks.begin(), chunks.end());
    return Chunk("RIFF", wave);
}

// The left side is taken by value and extended, so the shared chunk constants stay unchanged when
// files are strung together.
kit::Bytes operator+(kit::Bytes a, const kit::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// PCM, mono, 11025 Hz, 8 bits.
const kit::Bytes fmt8 = Chunk("fmt ", {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0});
// A cue point at sample 2.
const kit::Bytes cue2 =
    Chunk("cue ", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0});
// A labelled loop of `frames` frames.
kit::Bytes Mark(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // The four parameters are the loop length in little-endian order, so Mark(2, 0, 0, 0) is two
    // frames. The 1 after the ltxt size is the cue point's identifier and matches the one in cue2.
    return Chunk("LIST", {'a', 'd', 't', 'l', 'l', 't', 'x', 't', 20, 0, 0, 0, 1, 0, 0, 0,
                          b0,  b1,  b2,  b3,  'm', 'a', 'r', 'k', 0,  0, 0, 0, 0, 0, 0, 0});
}

}  // namespace

// 44100 / 11025 = 4, so three samples become twelve. Unsigned bytes are centred on 128 and stored
// signed: 192 becomes 64 and 64 becomes -64. A loopstart of -1 means no loop.
TEST_F(Loader, SlowSoundsRepeatEachSampleAtTheOutputRate) {
    WriteSound("slow.wav", {.rate = 11025, .bits = 8, .samples = {128, 192, 64}});
    StartSound();
    const sfxdata_t* sc = Load("slow.wav");
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->length, 12);
    EXPECT_EQ(sc->speed, 44100);
    EXPECT_EQ(sc->width, 1);
    EXPECT_EQ(sc->loopstart, -1);
    const auto* data = reinterpret_cast<const int8_t*>(sc->data);
    const std::vector<int8_t> expected = {0, 0, 0, 0, 64, 64, 64, 64, -64, -64, -64, -64};
    EXPECT_EQ(std::vector<int8_t>(data, data + 12), expected);
}

TEST_F(Loader, EightBitSoundsAtTheOutputRateAreCopied) {
    WriteSound("byte.wav", {.rate = 11025, .bits = 8, .samples = {128, 255, 0, 1}});
    // An output rate equal to the file's leaves nothing to resample, so only the sign conversion
    // remains: 0 becomes -128, which reads as 128 through the unsigned data pointer.
    StartSound({"-mixspeed", "11025"});
    Run("loadas8bit 1\n");
    const sfxdata_t* sc = Load("byte.wav");
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->width, 1);
    EXPECT_EQ(kit::Bytes(sc->data, sc->data + 4), (kit::Bytes{0, 127, 128, 129}));
}

// A mark also cuts the sound at the end of its loop: start 1 plus length 2 gives length 3 out of 5
// samples. Both values scale with the rate, so in half.wav 5 and 3 become 10 and 6. A cue at the
// very end leaves nothing to repeat and counts as no loop.
TEST_F(Loader, CueAndMarkSetTheLoop) {
    const struct {
        const char* name;
        kit::WavSound sound;
        int length;
        int loopstart;
    } cases[] = {
        {"cue.wav", {.rate = 44100, .bits = 16, .samples = {1, 2, 3, 4, 5}, .loop_start = 2}, 5, 2},
        {"mark.wav", {.rate = 44100, .bits = 16, .samples = {1, 2, 3, 4, 5}, .loop_start = 1, .loop_length = 2}, 3, 1},
        {"half.wav", {.rate = 22050, .bits = 16, .samples = {1, 2, 3, 4, 5}, .loop_start = 3}, 10, 6},
        {"cue_at_end.wav", {.rate = 44100, .bits = 16, .samples = {1, 2, 3}, .loop_start = 3}, 3, -1},
    };
    for (const auto& c : cases) WriteSound(c.name, c.sound);
    StartSound();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sfxdata_t* sc = Load(c.name);
        ASSERT_NE(sc, nullptr);
        EXPECT_EQ(sc->length, c.length);
        EXPECT_EQ(sc->loopstart, c.loopstart);
    }
}

TEST_F(Loader, DamagedFilesAreRefusedWithAMessage) {
    const kit::Bytes data3 = Chunk("data", {1, 2, 3});
    // Messages are compared whole, so their order and number matter. A file whose format cannot be
    // read gets two: the parser's complaint, then the stereo one, since its channel count is not
    // one. A readable format without usable data ends in zero samples instead. In empty.wav the
    // cue chunk follows the empty data chunk so that the search can still find it.
    const struct {
        const char* name;
        kit::Bytes file;
        const char* message;
    } cases[] = {
        {"missing.wav", {}, "Couldn't load sound/missing.wav\n"},
        {"stereo.wav", kit::WavFile({.rate = 11025, .bits = 8, .channels = 2, .samples = {1, 2}}),
         "stereo.wav is a stereo sample\n"},
        {"deep.wav", kit::WavFile({.rate = 11025, .bits = 24, .samples = {1, 2}}), "deep.wav is not 8 or 16 bit\n"},
        {"empty.wav", Riff(fmt8 + Chunk("data", {}) + cue2), "empty.wav has zero samples\n"},
        // A chunk search needs more than a chunk header's bytes, so an empty chunk at the end is not seen.
        {"emptylast.wav", kit::WavFile({.rate = 11025, .bits = 8, .samples = {}}),
         "emptylast.wav is missing data chunk\nemptylast.wav has zero samples\n"},
        {"rate0.wav", kit::WavFile({.rate = 0, .bits = 8, .samples = {1, 2}}), "Couldn't load sound/rate0.wav\n"},
        {"noriff.wav", Chunk("RIFX", {'W', 'A', 'V', 'E'}),
         "noriff.wav missing RIFF/WAVE chunks\nnoriff.wav is a stereo sample\n"},
        {"nofmt.wav", Riff(data3), "nofmt.wav is missing fmt chunk\nnofmt.wav is a stereo sample\n"},
        {"shortfmt.wav", Riff(Chunk("fmt ", {1, 0, 1, 0, 0x11, 0x2B}) + data3),
         "shortfmt.wav is missing fmt chunk\nshortfmt.wav is a stereo sample\n"},
        {"float.wav", Riff(Chunk("fmt ", {3, 0, 1, 0, 0x11, 0x2B, 0, 0, 0, 0, 0, 0, 4, 0, 32, 0}) + data3),
         "float.wav is not Microsoft PCM format\nfloat.wav is a stereo sample\n"},
        {"markednodata.wav", Riff(fmt8 + cue2 + Mark(2, 0, 0, 0)),
         "markednodata.wav is missing data chunk\nmarkednodata.wav has zero samples\n"},
        {"overrun.wav", Riff(fmt8 + kit::Bytes{'d', 'a', 't', 'a', 100, 0, 0, 0, 1, 2}),
         "overrun.wav is missing data chunk\noverrun.wav has zero samples\n"},
    };
    // missing.wav has no bytes and is not written, which makes it the case of an absent file.
    for (const auto& c : cases)
        if (!c.file.empty()) dir.Write(std::string("ux1/sound/") + c.name, c.file);
    StartSound();
    // Drops the start-up text, so that the first case sees its own message alone.
    Output();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.name), nullptr);
        EXPECT_EQ(Output(), c.message);
    }

    // None of them left anything behind that a good sound could trip on.
    WriteSound("dc.wav", Constant(44100, 22050, 16384));
    Run("sndspeed 22050; volume 1; play dc\n");
    const std::vector<frame_t> sound = Trimmed(Play(30000));
    // 30000 frames are more than the sound lasts, so its true end lies inside what was played.
    ASSERT_EQ(sound.size(), 22050u);
    for (const frame_t& frame : sound) ASSERT_EQ(frame, (frame_t{8160, 8160}));
}

TEST_F(Loader, ShortCueAndLabelChunksCountAsAbsent) {
    const kit::Bytes data = Chunk("data", {10, 20, 30, 40});
    // This cue chunk holds only its count, with no cue point after it. The sound still loads, but
    // without a loop.
    dir.Write("ux1/sound/shortcue.wav", Riff(fmt8 + data + Chunk("cue ", {1, 0, 0, 0})));
    dir.Write("ux1/sound/shortlist.wav", Riff(fmt8 + data + cue2 + Chunk("LIST", {'a', 'd', 't', 'l'})));
    StartSound();
    const sfxdata_t* shortcue = Load("shortcue.wav");
    ASSERT_NE(shortcue, nullptr);
    EXPECT_EQ(shortcue->loopstart, -1);
    const sfxdata_t* shortlist = Load("shortlist.wav");
    ASSERT_NE(shortlist, nullptr);
    EXPECT_EQ(shortlist->loopstart, 8);  // the cue at 2 of 11025 Hz, with no label
    EXPECT_EQ(shortlist->length, 16);
}

// Unlike the damaged files above, these do not return null: the load throws. The mark bytes are
// little-endian and signed, so 0xFC, 0xFF, 0xFF, 0xFF is -4 and the loop would end at sample -2.
// 0x7FFFFFFF added to 2 passes the largest 32-bit integer, so a plain sum could look small enough.
TEST_F(Loader, AMarkedLoopBeyondTheDataIsFatal) {
    const kit::Bytes data = Chunk("data", {10, 20, 30, 40});
    const struct {
        const char* name;
        kit::Bytes mark;
    } cases[] = {
        {"long.wav", Mark(3, 0, 0, 0)},                  // 2 + 3 of 4 samples
        {"negative.wav", Mark(0xFC, 0xFF, 0xFF, 0xFF)},  // 2 - 4
        {"huge.wav", Mark(0xFF, 0xFF, 0xFF, 0x7F)},      // wraps in 32 bits
    };
    for (const auto& c : cases) dir.Write(std::string("ux1/sound/") + c.name, Riff(fmt8 + cue2 + c.mark + data));
    StartSound();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Load(c.name);
            // Reached only if the load returns, which would otherwise let the case pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const SysError& error) {
            EXPECT_EQ(std::string(error.what()), std::string(c.name) + " has a bad loop length");
        }
    }
}

TEST_F(Loader, EvictedSoundsLoadAgain) {
    WriteSound("dc.wav", Constant(44100, 100, 16384));
    StartSound();
    sfx_t* sfx = S_FindName("dc.wav");
    ASSERT_NE(S_LoadSfx(sfx), nullptr);
    // A flush drops the sample data but keeps the sfx_t, so the same pointer can be loaded again
    // from the file. Data pointers from before the flush must not be used after it.
    Cache_Flush_f();
    EXPECT_EQ(sfx->cache.data, nullptr);
    const sfxdata_t* again = S_LoadSfx(sfx);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->length, 100);
}

TEST_F(Loader, SoundsLargerThanTheCacheAreRefused) {
    // 4 MiB of 11025 Hz become 16 MiB at 44100 Hz, more than the whole 16 MiB main block.
    WriteSound("big.wav", {.rate = 11025, .bits = 8, .samples = std::vector<int32_t>(4 << 20, 1)});
    StartSound();
    Output();
    // A sound that cannot fit is refused with the same message as an absent file, and the game
    // goes on.
    EXPECT_EQ(Load("big.wav"), nullptr);
    EXPECT_EQ(Output(), "Couldn't load sound/big.wav\n");
}
