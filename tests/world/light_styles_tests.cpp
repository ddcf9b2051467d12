#include <gtest/gtest.h>

#include "scene/light_styles.h"
#include "world/light_styles.h"

TEST(LightStyles, PatternsBecomeValuesAndBlendOnlyOnTheComputePath) {
    const lightstylesettings_t animate_gpu = {0, 1, true}, always_gpu = {0, 2, true}, animate_cpu = {0, 2, false};
    const struct {
        const char* pattern;
        double time;
        lightstylesettings_t settings;
        int32_t value;
    } cases[] = {
        {"m", 0.0, animate_gpu, 264},     {"m", 12.34, animate_gpu, 264},
        {"", 3.0, animate_gpu, 256},      {"az", 0.05, animate_gpu, 0},  // letters 25 apart jump
        {"az", 0.05, always_gpu, 275},                                   // half way from 0 to 550
        {"az", 0.15, always_gpu, 275},                                   // and half way back
        {"az", 0.05, animate_cpu, 0},                                    // the CPU path never blends
        {"ab", 0.05, animate_gpu, 11},                                   // near letters blend
        {"abz", 0.25, {1, 1, true}, 176},                                // mean letter i (26 / 3, truncated)
        {"abz", 0.25, {2, 1, true}, 550},                                // peak letter z
        {"za", -5.0, animate_gpu, 550},                                  // a negative time plays as time 0
        {"za", 1e300, animate_gpu, 550},                                 // so does one too large for an integer
    };
    for (const auto& c : cases) {
        lightstyleentry_t style = {};
        CL_SetLightStylePattern(&style, c.pattern);
        EXPECT_EQ(R_LightStyleValue(style, c.time, c.settings), c.value) << c.pattern << " at " << c.time;
    }
}
