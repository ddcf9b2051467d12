// WAV files.
#include <gtest/gtest.h>

#include "kit/wav.h"
#include "kit_bytes.h"

using kit::Bytes;

// The RIFF size 116 is the whole 124 bytes less the 8 of its own tag and size. It counts the pad
// byte after the samples, while the data chunk's own size stays 3. The 32 of LIST is 4 for adtl, 8
// for the ltxt tag and size, and 20 for the ltxt body.
TEST(WavFile, WritesFormatDataCueAndMarkedLoop) {
    const Bytes wav =
        kit::WavFile({.rate = 11025, .bits = 8, .samples = {128, 255, 0}, .loop_start = 1, .loop_length = 2});
    const Bytes expected = {
        'R',  'I',  'F', 'F', 116, 0, 0, 0, 'W', 'A', 'V', 'E',  //
        'f',  'm',  't', ' ', 16,  0, 0, 0, 1,   0,   1,   0,   0x11, 0x2B, 0,   0,
        0x11, 0x2B, 0,   0,                                    // PCM, mono, 11025
        1,    0,    8,   0,                                    // block 1, 8 bits
        'd',  'a',  't', 'a', 3,   0, 0, 0, 128, 255, 0,   0,  // odd length: a pad byte
        'c',  'u',  'e', ' ', 28,  0, 0, 0, 1,   0,   0,   0,   1,    0,    0,   0,
        1,    0,    0,   0,                                                          //
        'd',  'a',  't', 'a', 0,   0, 0, 0, 0,   0,   0,   0,   1,    0,    0,   0,  // sample offset 1
        'L',  'I',  'S', 'T', 32,  0, 0, 0, 'a', 'd', 't', 'l', 'l',  't',  'x', 't',
        20,   0,    0,   0,  //
        1,    0,    0,   0,   2,   0, 0, 0, 'm', 'a', 'r', 'k', 0,    0,    0,   0,
        0,    0,    0,   0,  // length 2, "mark"
    };
    EXPECT_EQ(wav, expected);
}

// Without a loop the file ends at the samples: 12 + 24 + 12 is 48 bytes, so the RIFF size is 40.
TEST(WavFile, SixteenBitSamplesWithoutLoopHaveNoCue) {
    const Bytes wav = kit::WavFile({.rate = 22050, .bits = 16, .samples = {-2, 300}});
    ASSERT_EQ(wav.size(), 12u + 24u + 12u);
    EXPECT_EQ(Slice(wav, 4, 4), Le32(40));
    EXPECT_EQ(Slice(wav, 24, 8), (Bytes{0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0}));  // rate, bytes per second
    // Samples are signed and stored low byte first: -2 is 0xFFFE and 300 is 0x012C.
    EXPECT_EQ(Slice(wav, 36, 12), (Bytes{'d', 'a', 't', 'a', 4, 0, 0, 0, 0xFE, 0xFF, 0x2C, 0x01}));
}
