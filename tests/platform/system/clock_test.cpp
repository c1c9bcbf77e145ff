/*
 * Checks the replaceable millisecond tick, the conversions between seconds since 1970 and local
 * calendar time, and the random number generator with its seeding. Expected values are fixed
 * numbers, so each test first pins what they depend on: the tick source, the TZ variable or the
 * seed variable. Tick source, zone and shared generator are process-wide state.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include "platform/game_random.h"
#include "test_support.h"

namespace clk = platform::clock;

namespace {

// Pins the local zone for calendar tests.
class ZoneScope {
public:
    // env_ is set before the body runs, so tzset already reads the new zone.
    explicit ZoneScope(const char* zone) : env_("TZ", zone) { tzset(); }
    ~ZoneScope() { tzset(); }

private:
    test_support::ScopedEnv env_;
};

TEST(Clock, ReplaceableTickAndElapsedAcrossTheWrap) {
    std::uint32_t fake = 0xFFFFFFF0u;
    clk::SetTickSource([&] { return fake; });
    std::uint32_t start = clk::TickCount();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    fake = 0x10;
    // From 0xFFFFFFF0 to 0x10 the counter passes zero and moves on 32 ms. Unsigned subtraction
    // gives 0x20, so 32 has elapsed and 33 has not; comparing the two ticks directly would fail
    // here.
    EXPECT_TRUE(clk::Elapsed(clk::TickCount(), start, 32));
    EXPECT_FALSE(clk::Elapsed(clk::TickCount(), start, 33));
    // The source refers to a local variable and must be removed before the test returns.
    clk::SetTickSource({});
    std::uint32_t a = clk::TickCount();
    clk::Sleep(5);
    EXPECT_TRUE(clk::Elapsed(clk::TickCount(), a, 5));
}

TEST(Clock, CalendarFormAndLocalTimeBothWays) {
    ZoneScope zone("UTC");
    EXPECT_EQ(clk::CalendarText(315626635), "Wed Jan 02 02:03:55 1980");
    EXPECT_EQ(clk::CalendarText(0), "Thu Jan 01 00:00:00 1970");
    // The text is always 24 characters, without the newline that the C library's ctime adds.
    EXPECT_EQ(clk::CalendarText(1798761599).size(), 24u);
    clk::LocalTime t = clk::ToLocalTime(315626635);
    EXPECT_EQ(t.year, 1980);
    // Months count from 1, but yearDay counts from 0 and weekday from Sunday as 0: January 2nd is
    // month 1, yearDay 1, and Wednesday is 3.
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 2);
    EXPECT_EQ(t.hour, 2);
    EXPECT_EQ(t.minute, 3);
    EXPECT_EQ(t.second, 55);
    EXPECT_EQ(t.weekday, 3);
    EXPECT_EQ(t.yearDay, 1);
    EXPECT_EQ(clk::FromLocalTime(t), 315626635);
    // Beyond 2038 the 64-bit value survives.
    EXPECT_EQ(clk::FromLocalTime(clk::ToLocalTime(4102444800)), 4102444800);
}

TEST(Clock, LocalTimeFollowsTheZone) {
    // Five hours behind UTC, with summer time from March to November. January is outside it, so
    // 02:03:55 becomes 21:03:55 on the day before.
    ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    clk::LocalTime t = clk::ToLocalTime(315626635);  // 1980-01-01 21:03:55 in the east of America
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 21);
    EXPECT_EQ(clk::FromLocalTime(t), 315626635);
    EXPECT_EQ(clk::CalendarText(315626635), "Tue Jan 01 21:03:55 1980");
}

TEST(GameRandom, KnownSequence) {
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    platform::GameRandom local(1);
    platform::GameRand().Seed(1);
    for (int e : expected) {
        // The draws alternate between the two generators, so a state shared by both would break
        // the sequence.
        EXPECT_EQ(local.Next(), e);
        EXPECT_EQ(platform::GameRand().Next(), e);
    }
    local.Seed(1);
    EXPECT_EQ(local.Next(), 41);
}

// A scenario fixes the draw through the environment; anything but a plain 32-bit number leaves
// the clock to seed it.
TEST(GameRandom, TheEnvironmentCanFixTheSeed) {
    {
        test_support::ScopedEnv seed("PLATFORM_RANDOM_SEED", "1");
        platform::SeedGameRandFromClock();
        EXPECT_EQ(platform::GameRand().Next(), 41);
        EXPECT_EQ(platform::GameRand().Next(), 18467);
    }
    // The last text is 2^32, one more than the largest seed accepted below.
    for (const char* text : {"", "abc", "-1", "12x", "4294967296"}) {
        test_support::ScopedEnv seed("PLATFORM_RANDOM_SEED", text);
        EXPECT_FALSE(platform::FixedRandomSeed().has_value()) << text;
    }
    test_support::ScopedEnv largest("PLATFORM_RANDOM_SEED", "4294967295");
    EXPECT_EQ(platform::FixedRandomSeed(), std::optional<std::uint32_t>(4294967295u));
}

}  // namespace
