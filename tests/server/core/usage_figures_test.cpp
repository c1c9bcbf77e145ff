// The ten-minute usage sample: its record, the rings and the recent sums.
#include "usage_figures.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

using kep::UsageFigures;

TEST(UsageFiguresTest, SamplesEveryTenMinutesWithPeaksAndClientSeconds) {
    UsageFigures usage;
    std::uint32_t now = 0xFFFFF000u;  // the tick wraps during the run
    usage.Start(now);
    std::string csv;
    int samples = 0;
    // Two clients for the first five minutes, three (peak) for a moment, one after that.
    for (int second = 1; second <= 600; ++second) {
        now += 1000;
        int rows = second <= 300 ? 2 : second == 301 ? 3 : 1;
        if (usage.Second(rows, 7, now, 0, csv)) ++samples;
    }
    ASSERT_EQ(samples, 1);
    // 300 s x 2 + 1 s x 3 + 299 s x 1 client-seconds.
    const std::string epoch = "\"" + platform::clock::CalendarText(0) + "\"";
    EXPECT_EQ(csv, epoch + ", 3, 902\r\n");
    EXPECT_EQ(usage.At(UsageFigures::kClients, 0), 3);
    EXPECT_EQ(usage.At(UsageFigures::kServerPlayers, 0), 7);
    EXPECT_EQ(usage.Position(UsageFigures::kClients), 1);
    // The next sample starts from nothing.
    for (int second = 1; second <= 600; ++second) usage.Second(0, 0, now += 1000, 0, csv);
    EXPECT_EQ(csv, epoch + ", 0, 0\r\n");
}

TEST(UsageFiguresTest, RecentSumsCoverTheNewestSamplesAcrossTheRingsEnd) {
    UsageFigures usage;
    std::array<int, kep::kUsageRingSize> ring{};
    for (int i = 0; i < kep::kUsageRingSize; ++i) ring[std::size_t(i)] = 1;
    usage.SetRing(UsageFigures::kClients, ring, 1);  // the next sample wraps into position 1
    std::uint32_t now = 0;
    usage.Start(now);
    std::string csv;
    for (int second = 1; second <= 600; ++second) usage.Second(10, 0, now += 1000, 0, csv);
    EXPECT_EQ(usage.RecentSum(0), 10 + 1 + 1);
    EXPECT_EQ(usage.RecentSum(1), 10 + 6);
    EXPECT_EQ(usage.RecentSum(2), 10 + 155);
}

}  // namespace
