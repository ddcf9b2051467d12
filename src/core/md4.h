// The MD4 digest of a block of bytes (for the scripts' digests). Inputs of 2^29 bytes or more are not used: the
// high half of the bit count stays zero.
#pragma once

#include <cstddef>
#include <cstdint>

void COM_MD4Digest(uint8_t out[16], const void* data, size_t length);
