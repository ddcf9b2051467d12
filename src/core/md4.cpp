#include "core/md4.h"

#include <cstring>

namespace {

struct md4state_t {
    uint32_t a, b, c, d;
};

uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) | (~x & z);
}

uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) | (x & z) | (y & z);
}

uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
    return x ^ y ^ z;
}

void MD4_Decode(uint32_t words[16], const uint8_t* block) {
    for (int i = 0; i < 16; ++i)
        words[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
}

void MD4_Transform(md4state_t& state, const uint8_t* block) {
    uint32_t x[16];
    MD4_Decode(x, block);
    uint32_t r[4] = {state.a, state.b, state.c, state.d};
    // Each step updates one of the four words in turn: a, d, c, b.
    auto step = [&](int i, uint32_t (*f)(uint32_t, uint32_t, uint32_t), uint32_t word, uint32_t constant, int s) {
        uint32_t& target = r[(4 - i % 4) % 4];
        const uint32_t b = r[(5 - i % 4) % 4], c = r[(6 - i % 4) % 4], d = r[(7 - i % 4) % 4];
        target = RotateLeft(target + f(b, c, d) + word + constant, s);
    };
    static constexpr int shifts1[4] = {3, 7, 11, 19};
    static constexpr int shifts2[4] = {3, 5, 9, 13};
    static constexpr int shifts3[4] = {3, 9, 11, 15};
    static constexpr int order2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static constexpr int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) step(i, F, x[i], 0, shifts1[i % 4]);
    for (int i = 0; i < 16; ++i) step(i, G, x[order2[i]], 0x5A827999u, shifts2[i % 4]);
    for (int i = 0; i < 16; ++i) step(i, H, x[order3[i]], 0x6ED9EBA1u, shifts3[i % 4]);
    state.a += r[0];
    state.b += r[1];
    state.c += r[2];
    state.d += r[3];
}

}  // namespace

void COM_MD4Digest(uint8_t out[16], const void* data, size_t length) {
    md4state_t state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    for (; length - done >= 64; done += 64) MD4_Transform(state, bytes + done);

    uint8_t tail[128] = {};
    const size_t rest = length - done;
    if (rest) std::memcpy(tail, bytes + done, rest);
    tail[rest] = 0x80;
    const size_t lengthat = rest <= 55 ? 56 : 120;
    const auto bits = static_cast<uint32_t>(length << 3);
    for (int i = 0; i < 4; ++i) tail[lengthat + i] = static_cast<uint8_t>(bits >> (8 * i));
    MD4_Transform(state, tail);
    if (lengthat == 120) MD4_Transform(state, tail + 64);

    const uint32_t words[4] = {state.a, state.b, state.c, state.d};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) out[4 * w + i] = static_cast<uint8_t>(words[w] >> (8 * i));
}
