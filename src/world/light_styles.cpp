/*
 * Turns letter patterns into integer brightness, ten letters a second, 22 units per letter step
 * from "a" = 0. `R_AnimateLightStyles` reads the settings once and fills the global table for the
 * styles that have patterns; lightmap code reads the table by style number.
 */
#include "world/light_styles.h"

#include <cmath>
#include <cstdlib>

#include "core/numbers.h"
#include "scene/client_state.h"
#include "scene/light_styles.h"
#include "world/world_cvars.h"

int32_t lightstylevalues[MAX_LIGHTSTYLE_VALUES] = {
#define X8 264, 264, 264, 264, 264, 264, 264, 264
#define X64 X8, X8, X8, X8, X8, X8, X8, X8
    X64, X64, X64, X64
#undef X64
#undef X8
};

int32_t R_LightStyleValue(const lightstyleentry_t& style, double time, const lightstylesettings_t& settings) {
    if (style.length <= 0) return 256;
    const double f = time * 10.0;
    double whole = std::floor(f);
    double frac = f - whole;
    // The negated test also catches NaN. Huge times fall back to 0 as well, which keeps the
    // conversion below in range.
    if (!(whole >= 0.0) || whole > 2147483647.0) {
        whole = 0.0;
        frac = 0.0;
    }
    const int64_t n = static_cast<int64_t>(whole);
    int current, next;
    if (settings.flat == 2) {
        current = next = style.peakletter - 'a';
    } else if (settings.flat == 1) {
        current = next = style.meanletter - 'a';
    } else {
        current = style.pattern[n % style.length] - 'a';
        next = style.pattern[(n + 1) % style.length] - 'a';
    }
    // Making both letters equal switches the blend off, since `frac` then scales 0. In mode 1 a
    // jump of more than 5 letters stays hard, so strobes keep their snap.
    if (!settings.gpupath || settings.lerp == 0 || (settings.lerp < 2 && std::abs(next - current) > 5)) next = current;
    // Halfway from "m" (12) to "o" (14) this gives 22 * (12 + 0.5 * 2) = 286.
    return FloatToInt<int32_t>(22.0 * (current + frac * (next - current)));
}

void R_AnimateLightStyles() {
    const lightstylesettings_t settings = {FloatToInt<int>(r_flatlightstyles.value),
                                           FloatToInt<int>(r_lerplightstyles.value), r_gpulightmapupdate.value != 0};
    for (int i = 0; i < MAX_LIGHTSTYLES; ++i)
        lightstylevalues[i] = R_LightStyleValue(cl_lightstyle[i], cl.time, settings);
}

void R_ResetLightStyles() {
    for (int32_t& value : lightstylevalues) value = LIGHTSTYLE_NEWMAP_VALUE;
}
