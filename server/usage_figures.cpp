/*
 * Second gathers the peaks and the client time, and when the sample interval is up, Sample turns
 * them into a CSV line and ring entries and sets them back to zero. Start has to run first, or the
 * first Second would count time from tick 0. csvLine is left alone unless Second returns true.
 */
#include "usage_figures.h"

#include <algorithm>

#include "platform/clock.h"
#include "server_log.h"

namespace kep {

void UsageFigures::Start(std::uint32_t now) {
    usageTick_ = sampleTick_ = now;
}

bool UsageFigures::Second(int rows, int serverPlayers, std::uint32_t now, std::int64_t calendarNow,
                          std::string& csvLine) {
    peakClients_ = std::max(peakClients_, rows);
    peakServerPlayers_ = std::max(peakServerPlayers_, serverPlayers);
    // The unsigned difference stays right when the tick wraps.
    clientMilliseconds_ += std::int64_t(rows) * std::uint32_t(now - usageTick_);
    usageTick_ = now;
    if (!platform::clock::Elapsed(now, sampleTick_, kUsageSampleMs)) return false;
    sampleTick_ = now;
    Sample(calendarNow, csvLine);
    return true;
}

void UsageFigures::Sample(std::int64_t calendarNow, std::string& csvLine) {
    csvLine = Format("\"%s\", %d, %lld\r\n", platform::clock::CalendarText(calendarNow).c_str(), peakClients_,
                     (long long)(clientMilliseconds_ / 1000));
    rings_[kServerPlayers][std::size_t(positions_[kServerPlayers])] = peakServerPlayers_;
    rings_[kClients][std::size_t(positions_[kClients])] = peakClients_;
    for (int& p : positions_) p = (p + 1) % kUsageRingSize;
    for (int i = 0; i < kUsageRecentSums; ++i) {
        int sum = 0;
        // The positions have moved on already, so k = 1 is the newest sample; adding the ring size
        // turns an index of -1 into 287.
        for (int k = 1; k <= kUsageRecentCounts[i]; ++k)
            sum +=
                rings_[kClients][std::size_t((positions_[kClients] - k + kUsageRingSize) % kUsageRingSize)];
        recent_[std::size_t(i)] = sum;
    }
    clientMilliseconds_ = 0;
    peakClients_ = 0;
    peakServerPlayers_ = 0;
}

void UsageFigures::SetRing(Ring ring, const std::array<int, kUsageRingSize>& values, int position) {
    rings_[ring] = values;
    // A negative position wraps too: -1 becomes 287.
    positions_[ring] = ((position % kUsageRingSize) + kUsageRingSize) % kUsageRingSize;
}

}  // namespace kep
