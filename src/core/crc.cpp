/*
 * Computes a 16-bit CRC byte by byte through a 256-entry table built at compile time; feeding
 * bytes after CRC_Init gives the same result as one CRC_Block call.
 */
#include "core/crc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (int n = 0; n < 256; ++n) {
        // The byte starts in the top half, so each bit shifted out decides the XOR: n = 1 ends as
        // 0x1021.
        uint16_t value = static_cast<uint16_t>(n << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = static_cast<uint16_t>(value & 0x8000 ? (value << 1) ^ 0x1021 : value << 1);
        table[n] = value;
    }
    return table;
}

constexpr std::array<uint16_t, 256> crc_table = MakeTable();

}  // namespace

void CRC_Init(uint16_t* crc) {
    *crc = CRC_INIT_VALUE;
}

void CRC_ProcessByte(uint16_t* crc, uint8_t data) {
    *crc = static_cast<uint16_t>((*crc << 8) ^ crc_table[(*crc >> 8) ^ data]);
}

uint16_t CRC_Value(uint16_t crc) {
    return crc;
}

uint16_t CRC_Block(const void* data, size_t length) {
    uint16_t crc = CRC_INIT_VALUE;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) CRC_ProcessByte(&crc, bytes[i]);
    return crc;
}
