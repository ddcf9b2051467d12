/*
 * Compares the MD4 and CRC-16 routines with known digests and check values. Md4Hex turns a digest
 * into text so that a failure prints readably, and the CRC is computed both over a block and byte
 * by byte, which must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/crc.h"
#include "core/md4.h"

namespace {

std::string Md4Hex(const std::string& text) {
    uint8_t digest[16];
    COM_MD4Digest(digest, text.data(), text.size());
    std::string hex;
    for (uint8_t byte : digest) {
        static const char digits[] = "0123456789abcdef";
        // The high half of the byte goes first, so 0x31 becomes "31".
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

TEST(Digest, Md4MatchesTheStandardTestSuite) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md4Hex(c.text), c.digest) << c.text;
}

TEST(Digest, Md4HandlesTheFinalBlockBoundaries) {
    // Runs of 'a': 55 bytes leave room for the length in one final block, 56 need two.
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "c889c81dd86c4d2e025778944ea02881"}, {56, "d5f9a9e9257077a5f08b0b92f348b0ad"},
        {63, "7ea3da77432d44c323671097d1348fc8"}, {64, "52f5076fabd22680234a3fa9f9dc5732"},
        {65, "330e377bf231f3cacfecc2c182fe7e5b"},
    };
    // At 63 bytes the padding byte fills the block and the length spills into a second one. At 64
    // the message fills its block exactly, and 65 starts another.
    for (const auto& c : cases) EXPECT_EQ(Md4Hex(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Digest, Crc16IsTheCcittFalseVariant) {
    EXPECT_EQ(CRC_Block("123456789", 9), 0x29B1);
    // With no input the result is the starting value, which also shows that no final inversion is
    // applied.
    EXPECT_EQ(CRC_Block("", 0), 0xFFFF);
    uint16_t crc;
    CRC_Init(&crc);
    // The cast keeps bytes above 127 from turning negative where char is signed.
    for (char c : std::string("123456789")) CRC_ProcessByte(&crc, static_cast<uint8_t>(c));
    EXPECT_EQ(CRC_Value(crc), 0x29B1);
}

}  // namespace
