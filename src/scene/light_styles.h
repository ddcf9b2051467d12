// Light styles: the 64 patterns of letters ('a' dark to 'z' bright) that the server sets and the renderer plays
// back to make lights flicker and pulse.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/protocol.h"

constexpr int MAX_STYLESTRING = 64;

struct lightstyleentry_t {
    int32_t length;
    char pattern[MAX_STYLESTRING];  // at most 63 letters, ended by a zero
    char meanletter;                // the letter of the pattern's mean, truncated
    char peakletter;                // the highest letter
};

extern lightstyleentry_t cl_lightstyle[MAX_LIGHTSTYLES];

// Stores the first 63 characters of `pattern` and works out its mean and peak ('m' for both when empty).
void CL_SetLightStylePattern(lightstyleentry_t* style, std::string_view pattern);
