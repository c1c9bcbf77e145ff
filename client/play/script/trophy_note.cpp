// The trophy progress note: "<trophy> - n/m" beside the trophy for ten seconds.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/shadow_text.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "play/play_rules.h"
#include "play/script/missions.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

constexpr std::uint32_t kOffsetHoldMs = 2000;
constexpr std::uint32_t kReturnStartMs = 1000;
constexpr std::uint32_t kSlideStartMs = 9000;
constexpr double kQuarterTurn = 1.57;
constexpr int kSlidePixelsPerSecond = 64;
constexpr int kTextDx = 40;
constexpr int kTextDy = 8;
constexpr int kTextSizeTenths = 90;
constexpr int kTextShadow = 1;

}  // namespace

TrophyNote& TheTrophyNote() {
    static TrophyNote note;
    return note;
}

void StartTrophyNote(int, int trophy, int needed) {
    TrophyNote& n = TheTrophyNote();
    const TrophyRecord* t = TrophyTable();
    const std::string name =
        t && trophy > 0 && trophy < kTrophyCount ? std::string(FixedText(t[trophy].name)) : "";
    char text[256];
    std::snprintf(text, sizeof text, "%s - %d/%d", name.c_str(), std::min(CountTrophies(trophy), needed),
                  needed);
    n.text = text;
    n.trophy = trophy;
    n.start = platform::clock::TickCount();
    if (n.start == 0) n.start = 1;
}

void SetTrophyNoteOffset(int x, int y) {
    TrophyNote& n = TheTrophyNote();
    n.offsetX = x;
    n.offsetY = y;
    n.hasOffset = true;
}

bool TrophyNotePlace(std::uint32_t now, int& dx, int& dy) {
    TrophyNote& n = TheTrophyNote();
    dx = dy = 0;
    if (n.start == 0) return false;
    const std::uint32_t t = now - n.start;
    if (t >= kTrophyNoteMs) {
        n = TrophyNote{};
        return false;
    }
    if (n.hasOffset) {
        double share = 1.0;
        if (t >= kReturnStartMs)
            share = std::max(0.0, 1.0 - (1.0 - std::cos(kQuarterTurn * (t - kReturnStartMs) / 1000.0)));
        if (t < kOffsetHoldMs || share > 0.0) {
            dx = int(n.offsetX * (t < kReturnStartMs ? 1.0 : share));
            dy = int(n.offsetY * (t < kReturnStartMs ? 1.0 : share));
        }
    }
    if (t > kSlideStartMs) dy += int((t - kSlideStartMs) * kSlidePixelsPerSecond / 1000);
    return true;
}

void DrawTrophyNote(platform::DeviceContext& dc, int left, int top, int right, int bottom) {
    int dx = 0, dy = 0;
    if (!TrophyNotePlace(platform::clock::TickCount(), dx, dy)) return;
    const TrophyNote& n = TheTrophyNote();
    if (n.text.empty()) return;
    const platform::Rect text{left + dx + kTextDx, top + dy + kTextDy, right + dx + kTextDx,
                              bottom + dy + kTextDy};
    DrawShadowText(dc, text, n.text, platform::Rgb(255, 255, 0), "Verdana", kTextSizeTenths, kTextShadow, 0);
}
