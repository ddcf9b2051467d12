/*
 * Copies a style's letters, cut to fit, and works out the two letters that sum them up.
 */
#include "scene/light_styles.h"

#include <algorithm>
#include <cstring>

lightstyleentry_t cl_lightstyle[MAX_LIGHTSTYLES];

void CL_SetLightStylePattern(lightstyleentry_t* style, std::string_view pattern) {
    const size_t length = std::min(pattern.size(), size_t{MAX_STYLESTRING - 1});
    std::memcpy(style->pattern, pattern.data(), length);
    style->pattern[length] = 0;
    style->length = static_cast<int32_t>(length);
    if (length == 0) {
        style->meanletter = style->peakletter = 'm';
        return;
    }
    char peak = 'a';
    int sum = 0;
    for (size_t i = 0; i < length; ++i) {
        peak = std::max(peak, style->pattern[i]);
        sum += style->pattern[i] - 'a';
    }
    style->peakletter = peak;
    // Letters count from 'a' as 0: "az" sums to 25, and 25 / 2 truncates to 12, a mean of 'm'.
    style->meanletter = static_cast<char>('a' + sum / static_cast<int>(length));
}
