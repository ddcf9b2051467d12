// The one way to read outside bytes (files, packets, demos): bounded, little-endian, never past the end. A short
// read sets `bad` and yields zero, so a parser can read a whole record and test once.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

struct ByteReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    bool bad = false;

    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : bytes(data) {}
    ByteReader(const void* data, size_t size) : bytes(static_cast<const uint8_t*>(data), size) {}

    size_t Remaining() const { return pos <= bytes.size() ? bytes.size() - pos : 0; }
    bool Has(size_t count) const { return count <= Remaining(); }

    // Moves to an absolute offset; one outside the data sets `bad`.
    void Seek(size_t offset) {
        if (offset > bytes.size()) {
            bad = true;
            return;
        }
        pos = offset;
    }

    // The next `count` bytes, or an empty span (and `bad`) when fewer remain.
    std::span<const uint8_t> Take(size_t count) {
        if (!Has(count)) {
            bad = true;
            return {};
        }
        std::span<const uint8_t> piece = bytes.subspan(pos, count);
        pos += count;
        return piece;
    }

    uint8_t U8() { return Scalar<uint8_t>(); }
    int8_t I8() { return static_cast<int8_t>(Scalar<uint8_t>()); }
    uint16_t U16() { return Scalar<uint16_t>(); }
    int16_t I16() { return static_cast<int16_t>(Scalar<uint16_t>()); }
    uint32_t U32() { return Scalar<uint32_t>(); }
    int32_t I32() { return static_cast<int32_t>(Scalar<uint32_t>()); }
    float F32() {
        const uint32_t word = U32();
        float value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    }

private:
    template <typename T>
    T Scalar() {
        std::span<const uint8_t> piece = Take(sizeof(T));
        if (piece.empty()) return 0;
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(piece[i]) << (8 * i));
        return value;
    }
};
