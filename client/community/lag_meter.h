#pragma once
// The traffic rings the lag-o-meter draws: four byte counters sampled once a second into rings of
// 256 seconds, and the drawing of one ring or the whole meter as line graphs.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/device_context.h"
#include "platform/gdi.h"

inline constexpr int kLagRingSize = 256;
inline constexpr std::uint32_t kLagSampleMs = 1000;
inline constexpr int kLagScaleCount = 9;

struct LagRing {
    std::array<std::int32_t, kLagRingSize> samples{};
    int next = 0;  // where the next sample goes: the oldest one
};

enum LagCounter { kLagXferIn, kLagXferOut, kLagAllIn, kLagAllOut, kLagCounterCount };

struct LagCounters {
    std::array<std::int32_t, kLagCounterCount> pending{};
    std::array<LagRing, kLagCounterCount> rings;
    std::uint32_t lastSample = 0;
    // The running totals seen at the last sample; the packet code keeps totals, not deltas.
    std::array<std::uint32_t, kLagCounterCount> totalsSeen{};
};

LagCounters& TheLagCounters();
// Adds bytes to one counter (the packet and transfer code's way in).
void AddLagBytes(LagCounter counter, std::int32_t bytes);
// At most once a second: pushes the counters into their rings and clears them.
void SampleLagCounters();

struct LagScale {
    const char* label;
    std::int32_t fullScale;
};
const std::array<LagScale, kLagScaleCount>& LagScales();

// The graph's points: 255 of them, oldest on the left.
std::vector<platform::Point> LagGraphPoints(const platform::Rect& r, const LagRing& ring, int first,
                                            std::int32_t fullScale, bool smooth);
void DrawLagGraph(platform::DeviceContext& dc, const platform::Rect& r, platform::Colour colour,
                  const LagRing& ring, int ringSize, int first, std::int32_t fullScale, bool smooth);
// The full scale the meter uses for those choices.
std::int32_t LagFullScale(const LagCounters& c, bool allData, bool smooth, int scaleIndex);
void DrawLagMeter(platform::DeviceContext& dc, const platform::Rect& r, bool allData, bool smooth,
                  int scaleIndex);
