// Helpers for comparing written files with bytes spelled out by hand.
#pragma once

#include <string>

#include "kit/bytes.h"

// The `count` bytes at `offset`, or fewer when the file ends first.
inline kit::Bytes Slice(const kit::Bytes& bytes, size_t offset, size_t count) {
    if (offset >= bytes.size()) return {};
    return kit::Bytes(bytes.begin() + offset, bytes.begin() + std::min(bytes.size(), offset + count));
}

// Four little-endian bytes.
inline kit::Bytes Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The characters followed by zeros up to `width`.
inline kit::Bytes Padded(std::string_view text, size_t width) {
    kit::Bytes bytes(text.begin(), text.end());
    bytes.resize(width, 0);
    return bytes;
}
