// A file in memory, and a writer of the little-endian values that every format here is made of.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

using Bytes = std::vector<uint8_t>;

Bytes TextBytes(std::string_view text);

struct ByteWriter {
    Bytes bytes;

    int32_t Position() const { return static_cast<int32_t>(bytes.size()); }

    // The integer writers keep the low bits, so they serve signed and unsigned fields alike.
    void Int8(int64_t value);
    void Int16(int64_t value);
    void Int32(int64_t value);
    void Float(float value);
    void Raw(std::span<const uint8_t> data);
    // The characters alone, without a terminator.
    void Text(std::string_view text);
    // Padded with zeros to `width`; throws std::length_error when the name is longer.
    void Name(std::string_view name, size_t width);
    void AlignTo(size_t multiple);
    void PatchInt32(size_t offset, int64_t value);
};

}  // namespace kit
