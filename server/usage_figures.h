#pragma once
// Usage figures: the peaks and client-seconds taken once a second, and every ten minutes a sample
// into two rings of 48 hours (players on the listed servers, client rows) with the recent sums the
// ping answer carries.

#include <array>
#include <cstdint>
#include <string>

namespace kep {

inline constexpr int kUsageRingSize = 288;
inline constexpr std::uint32_t kUsageSampleMs = 600000;
inline constexpr int kUsageRecentCounts[] = {3, 7, 156};
inline constexpr int kUsageRecentSums = 3;

class UsageFigures {
public:
    enum Ring { kServerPlayers = 0, kClients = 1, kRingCount = 2 };

    void Start(std::uint32_t now);
    // Once a second; true when a ten-minute sample was taken (csvLine then holds its record).
    bool Second(int rows, int serverPlayers, std::uint32_t now, std::int64_t calendarNow,
                std::string& csvLine);

    int At(Ring ring, int index) const { return rings_[ring][std::size_t(index)]; }
    // The ring's write position (the oldest sample is there).
    int Position(Ring ring) const { return positions_[ring]; }
    int RecentSum(int which) const { return recent_[std::size_t(which)]; }
    // Test hook: a ring's contents and position, as a golden picture needs them.
    void SetRing(Ring ring, const std::array<int, kUsageRingSize>& values, int position);

private:
    void Sample(std::int64_t calendarNow, std::string& csvLine);
    std::array<std::array<int, kUsageRingSize>, kRingCount> rings_{};
    std::array<int, kRingCount> positions_{};
    std::array<int, kUsageRecentSums> recent_{};
    std::uint32_t usageTick_ = 0;
    std::uint32_t sampleTick_ = 0;
    int peakClients_ = 0;
    int peakServerPlayers_ = 0;
    std::int64_t clientMilliseconds_ = 0;
};

}  // namespace kep
