/*
 * Appends values to a growing byte vector, low byte first. The wider integer writers are built
 * from the narrower ones, and a float goes out as its bit pattern.
 */
#include "kit/bytes.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace kit {

Bytes TextBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

void ByteWriter::Int8(int64_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
}

void ByteWriter::Int16(int64_t value) {
    Int8(value);
    Int8(value >> 8);
}

// Low half first: 0x12345678 becomes 78 56 34 12.
void ByteWriter::Int32(int64_t value) {
    Int16(value);
    Int16(value >> 16);
}

void ByteWriter::Float(float value) {
    Int32(std::bit_cast<uint32_t>(value));
}

void ByteWriter::Raw(std::span<const uint8_t> data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
}

void ByteWriter::Text(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A name of exactly width characters gets no terminating zero.
void ByteWriter::Name(std::string_view name, size_t width) {
    if (name.size() > width) throw std::length_error("name too long: " + std::string(name));
    Text(name);
    bytes.resize(bytes.size() + width - name.size());
}

// The multiple must not be zero, as it is a divisor.
void ByteWriter::AlignTo(size_t multiple) {
    while (bytes.size() % multiple != 0) Int8(0);
}

// Overwrites bytes already written; at() throws when the offset runs past the end.
void ByteWriter::PatchInt32(size_t offset, int64_t value) {
    for (size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace kit
