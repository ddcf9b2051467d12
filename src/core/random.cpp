/*
 * One shared 32-bit state is stepped by multiply and add; results are its bits 16 to 30.
 */
#include "core/random.h"

#include <cstdint>

namespace {
uint32_t random_state = 1;
}

void COM_SeedRandom(unsigned int seed) {
    random_state = seed;
}

int COM_Rand() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7fff);
}
