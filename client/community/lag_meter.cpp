/*
 * Measures network traffic in bytes per sample and draws it as line graphs. AddLagBytes gathers
 * bytes in pending, and SampleLagCounters, which has to be called regularly, moves them with the
 * growth of the running totals into one ring for each counter. DrawLagMeter picks one full scale
 * for all the graphs and draws each ring from its oldest sample on. Sampling and drawing share the
 * counters behind TheLagCounters.
 */
#include "community/lag_meter.h"

#include <algorithm>
#include <cstdio>

#include "frontend/shadow_text.h"
#include "platform/clock.h"
#include "session/packet_stats.h"
#include "session/skin_transfer.h"

namespace {
constexpr int kGraphInset = 2;
constexpr int kGraphMargin = 4;
constexpr int kSmoothSpan = 3;
constexpr int kPointsDrawn = kLagRingSize - 1;
constexpr int kScaleTextSize = 70;
constexpr int kBaudPerByte = 10;
constexpr platform::Colour kXferInColour = platform::Rgb(255, 0, 0);
constexpr platform::Colour kXferOutColour = platform::Rgb(0, 255, 0);
constexpr platform::Colour kAllInColour = platform::Rgb(255, 255, 255);
constexpr platform::Colour kAllOutColour = platform::Rgb(128, 128, 255);

// Each scale is in bytes per sample, a tenth of the baud shown: 1440 is labelled "Scale: 14400
// Baud". The 0 of the first entry is never used as a scale, because LagFullScale works one out for
// that index.
constexpr std::array<LagScale, kLagScaleCount> kScales{{{"auto-scale", 0},
                                                        {"14.4K", 1440},
                                                        {"28.8K", 2880},
                                                        {"33.6K", 3360},
                                                        {"44K", 4400},
                                                        {"56.0K", 5600},
                                                        {"115K", 11500},
                                                        {"384K", 38400},
                                                        {"1000K", 100000}}};

// What the running totals grew by since they were last seen; a reset total counts from 0.
std::int32_t Growth(std::uint32_t now, std::uint32_t& seen) {
    // With 500 seen before, a total of 800 gives 300. A total of 120 is below 500 and counts as
    // restarted, giving 120.
    std::uint32_t grown = now >= seen ? now - seen : now;
    seen = now;
    return std::int32_t(grown);
}

std::int32_t RingMax(const LagRing& ring) {
    return *std::max_element(ring.samples.begin(), ring.samples.end());
}
}  // namespace

LagCounters& TheLagCounters() {
    static LagCounters counters;
    return counters;
}

void AddLagBytes(LagCounter counter, std::int32_t bytes) {
    TheLagCounters().pending[counter] += bytes;
}

void SampleLagCounters() {
    LagCounters& c = TheLagCounters();
    std::uint32_t now = platform::clock::TickCount();
    // An early call leaves pending and the totals seen alone, so its bytes go into the next
    // sample. After a long pause, all the growth since then lands in a single sample.
    if (!platform::clock::Elapsed(now, c.lastSample, kLagSampleMs)) return;
    c.lastSample = now;
    const PacketStats& stats = ThePacketStats();
    // Entry i feeds ring i, so this order must match the LagCounter values used to index the
    // rings.
    const std::uint32_t totals[kLagCounterCount] = {FileTransferBytesIn(), FileTransferBytes(), stats.bytesIn,
                                                    stats.bytesOut};
    for (int i = 0; i < kLagCounterCount; ++i) {
        LagRing& ring = c.rings[std::size_t(i)];
        ring.samples[std::size_t(ring.next)] =
            c.pending[std::size_t(i)] + Growth(totals[i], c.totalsSeen[std::size_t(i)]);
        // After the step, next points at the oldest sample, the one to be overwritten next.
        // DrawLagMeter relies on this to start its graphs there.
        ring.next = (ring.next + 1) % kLagRingSize;
        c.pending[std::size_t(i)] = 0;
    }
}

const std::array<LagScale, kLagScaleCount>& LagScales() {
    return kScales;
}

// Maps samples to pixels, with 0 on the floor and fullScale at the top margin. In a rectangle with
// top 0 and bottom 104, h is 100, so a sample of 500 at scale 1000 gives y = 104 - 50 - 2 = 52.
// The arithmetic is 64-bit because sample times height can exceed 32 bits.
std::vector<platform::Point> LagGraphPoints(const platform::Rect& r, const LagRing& ring, int first,
                                            std::int32_t fullScale, bool smooth) {
    const std::int64_t h = r.Height() - kGraphMargin;
    const std::int64_t w = r.Width() - kGraphMargin;
    // An empty auto-scale would divide by zero: the graph's own height keeps the lines on the floor.
    const std::int64_t scale = fullScale < 1 ? std::max<std::int64_t>(r.Height(), 1) : fullScale;
    auto at = [&](int i) {
        // The remainder of a negative index is negative in C++, so the ring size is added and the
        // remainder taken again: -1 gives the last slot.
        return std::int64_t(ring.samples[std::size_t(((i % kLagRingSize) + kLagRingSize) % kLagRingSize)]);
    };
    std::vector<platform::Point> points;
    points.reserve(kPointsDrawn);
    for (int k = 0; k < kPointsDrawn; ++k) {
        std::int64_t sample = at(first + k);
        // Averages the sample with the two that follow it, so 300, 0 and 0 draw as 100.
        if (smooth) sample = (sample + at(first + k + 1) + at(first + k + 2)) / kSmoothSpan;
        int x = int(r.left + k * w / kLagRingSize + kGraphInset);
        int y = int(r.bottom - sample * h / scale - kGraphInset);
        points.push_back({x, y});
    }
    return points;
}

void DrawLagGraph(platform::DeviceContext& dc, const platform::Rect& r, platform::Colour colour,
                  const LagRing& ring, int ringSize, int first, std::int32_t fullScale, bool smooth) {
    if (ringSize != kLagRingSize) return;
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, colour});
    std::vector<platform::Point> points = LagGraphPoints(r, ring, first, fullScale, smooth);
    dc.Polyline(points);
    // Puts back the pen the context came with, so drawing a graph doesn't change the caller's
    // state.
    dc.SelectPen(old);
}

// An index of 0 or outside the table means auto-scale from the largest sample held. The rings for
// all data count only when they are drawn; otherwise their traffic could flatten the transfer
// lines. With empty rings the result is 0, which LagGraphPoints handles.
std::int32_t LagFullScale(const LagCounters& c, bool allData, bool smooth, int scaleIndex) {
    if (scaleIndex > 0 && scaleIndex < kLagScaleCount) return kScales[std::size_t(scaleIndex)].fullScale;
    std::int32_t most = std::max(RingMax(c.rings[kLagXferIn]), RingMax(c.rings[kLagXferOut]));
    if (allData) most = std::max({most, RingMax(c.rings[kLagAllIn]), RingMax(c.rings[kLagAllOut])});
    // Averaging lowers short peaks, so the scale shrinks too: a maximum of 900 gives 600. Widened
    // to 64 bits because doubling could overflow.
    if (smooth) most = std::int32_t(std::int64_t(most) * 2 / 3);
    return most;
}

void DrawLagMeter(platform::DeviceContext& dc, const platform::Rect& r, bool allData, bool smooth,
                  int scaleIndex) {
    const LagCounters& c = TheLagCounters();
    dc.FillSolidRect(r, platform::Rgb(0, 0, 0));
    // Worked out once for all the graphs, so their heights can be compared with each other and
    // with the label.
    std::int32_t full = LagFullScale(c, allData, smooth, scaleIndex);
    char text[64];
    std::snprintf(text, sizeof text, "Scale: %d Baud", int(std::int64_t(full) * kBaudPerByte));
    DrawShadowText(dc, r, text, kAllInColour, "Arial", kScaleTextSize, 1, 0);
    auto graph = [&](LagCounter which, platform::Colour colour) {
        const LagRing& ring = c.rings[which];
        DrawLagGraph(dc, r, colour, ring, kLagRingSize, ring.next, full, smooth);
    };
    // Drawn before the transfer graphs, so the transfer lines stay on top where they cross.
    if (allData) {
        graph(kLagAllIn, kAllInColour);
        graph(kLagAllOut, kAllOutColour);
    }
    graph(kLagXferIn, kXferInColour);
    graph(kLagXferOut, kXferOutColour);
}
