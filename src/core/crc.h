// CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, most significant bit first, no final XOR. Programs,
// entity text and textures are checked with it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t CRC_INIT_VALUE = 0xFFFF;

void CRC_Init(uint16_t* crc);
void CRC_ProcessByte(uint16_t* crc, uint8_t data);
uint16_t CRC_Value(uint16_t crc);
uint16_t CRC_Block(const void* data, size_t length);
