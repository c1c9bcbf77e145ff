// The status line's short numbers and the attack and spell readiness.
#include "core/button_bar_numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortNumbers, PlainThousandsAndMillions) {
    struct Case {
        int n;
        const char* shown;
    };
    const Case cases[] = {{9999, "9999"}, {10000, "10K"},    {999999, "999K"},       {1250000, "1.2M"},
                          {-5, "-5"},     {1000000, "1.0M"}, {2147483647, "2147.4M"}};
    for (const Case& c : cases) {
        char buffer[kShortNumberBytes];
        EXPECT_STREQ(FormatShortNumber(buffer, c.n), c.shown) << c.n;
    }
}

TEST(Readiness, GrowsWithTheAbilityAndSurvivesLongSessions) {
    EXPECT_EQ(ReadinessPercent(5000, 0, 0), 50);
    EXPECT_EQ(ReadinessPercent(5000, 0, 100), 75);
    EXPECT_EQ(ReadinessPercent(20000, 0, 0), 100);
    // Past 2^31 ms since the last attack the readiness stays full instead of wrapping.
    EXPECT_EQ(ReadinessPercent(0x80001000u, 0, 50), 100);
    EXPECT_EQ(ReadinessPercent(500, 0xFFFFFF00u, 0), 7) << "across the tick counter's wrap";
}

}  // namespace
