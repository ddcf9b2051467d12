#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/light_styles.h"

TEST(LightStyles, PatternKeepsSixtyThreeLettersWithItsMeanAndPeak) {
    const std::string hundred(100, 'k');
    const struct {
        std::string pattern;
        int length;
        char mean, peak;
    } cases[] = {
        {"", 0, 'm', 'm'},       {"a", 1, 'a', 'a'}, {"az", 2, 'm', 'z'},  // (0 + 25) / 2 = 12
        {"abc", 3, 'b', 'c'},                                              // 3 / 3 = 1
        {"aaaz", 4, 'g', 'z'},                                             // 25 / 4 = 6
        {"zmaz", 4, 'p', 'z'},                                             // (25 + 12 + 0 + 25) / 4 = 15
        {hundred, 63, 'k', 'k'},
    };
    for (const auto& c : cases) {
        lightstyleentry_t style;
        std::memset(&style, 'x', sizeof style);
        CL_SetLightStylePattern(&style, c.pattern);
        EXPECT_EQ(style.length, c.length) << c.pattern;
        EXPECT_EQ(std::string(style.pattern), c.pattern.substr(0, c.length));
        EXPECT_EQ(style.meanletter, c.mean) << c.pattern;
        EXPECT_EQ(style.peakletter, c.peak) << c.pattern;
    }
}
