#include "frontend/text_menu.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/window.h"

namespace {

constexpr int kPerMille = 1000;
constexpr int kFontBasePercent = 80;
constexpr int kShadowDivisor = 16;
constexpr int kMaxShadowOffset = 2;

std::array<TextMenuItem, kTextMenuItemCount>& Items() {
    static std::array<TextMenuItem, kTextMenuItemCount> items;
    return items;
}

int Interpolate(const TextMenuItem& item, int from, int to, std::uint32_t t) {
    std::uint32_t elapsed = t - item.startTime;
    if (std::int32_t(elapsed) <= 0) return from;
    if (elapsed >= item.duration || item.duration == 0) return to;
    return from + int(std::int64_t(to - from) * std::int64_t(elapsed) / std::int64_t(item.duration));
}

void Advance(TextMenuItem& item, std::uint32_t t) {
    item.x = Interpolate(item, item.startX, item.endX, t);
    item.y = Interpolate(item, item.startY, item.endY, t);
    item.size = Interpolate(item, item.startSize, item.endSize, t);
    if (item.state == 1 && std::uint32_t(t - item.startTime) > item.duration)
        item.state = (item.flags & kTextGoneAtEnd) ? 3 : 2;
}

}  // namespace

TextMenuItem& TextMenuItemAt(int slot) {
    return Items()[std::size_t(std::clamp(slot, 0, kTextMenuItemCount - 1))];
}

int CountAnimatingTextMenuItems() {
    return int(
        std::count_if(Items().begin(), Items().end(), [](const TextMenuItem& i) { return i.state == 1; }));
}

CTextMenuWnd::~CTextMenuWnd() {
    for (auto& item : Items()) item = TextMenuItem{};
}

int CTextMenuWnd::AddItem(int group, std::uint32_t flags, std::uint32_t duration, const std::string& text,
                          const std::string& face, platform::Colour colour, int startSize, int startX,
                          int startY, int endSize, int endX, int endY, platform::WindowHandle target,
                          std::uint32_t message, std::intptr_t value) {
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        TextMenuItem& item = Items()[std::size_t(slot)];
        if (item.state != 0 && item.state != 3) continue;
        item = TextMenuItem{};
        item.state = 1;
        item.group = group;
        item.flags = flags;
        item.startTime = platform::clock::TickCount();
        item.duration = duration;
        item.text = text;
        item.face = face;
        item.colour = colour;
        item.startSize = item.size = startSize;
        item.startX = item.x = startX;
        item.startY = item.y = startY;
        item.endSize = endSize;
        item.endX = endX;
        item.endY = endY;
        item.target = target;
        item.message = message;
        item.value = value;
        return slot;
    }
    return -1;
}

void CTextMenuWnd::RemoveGroup(int group) {
    for (auto& item : Items())
        if (item.group == group && item.state != 0) item = TextMenuItem{};
}

int CTextMenuWnd::DrawAll(platform::DeviceContext& dc, const platform::Rect&, int group, std::uint32_t now) {
    platform::Font old = dc.SelectFont(platform::CreatePointFont(100, "Arial"));
    for (auto& item : Items()) {
        if (item.group != group || (item.state != 1 && item.state != 2)) continue;
        Advance(item, now);
        DrawItem(dc, item);
    }
    dc.SelectFont(old);
    return 0;
}

void CTextMenuWnd::DrawItem(platform::DeviceContext& dc, TextMenuItem& item) {
    if (item.text.empty()) return;
    int base = std::min(width_ * kFontBasePercent / 100, height_);
    int points = int(std::int64_t(base) * item.size / kPerMille);
    platform::Font old = dc.SelectFont(platform::CreatePointFont(points, item.face));
    platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::kTransparent);
    int x = int(std::int64_t(item.x) * width_ / kPerMille);
    int y = int(std::int64_t(item.y) * height_ / kPerMille);
    platform::Size extent = dc.GetTextExtent(item.text);
    int dx = (item.flags & kTextCentre) ? -extent.cx / 2 : (item.flags & kTextRightAlign) ? -extent.cx : 0;
    int dy = (item.flags & kTextVCentre) ? -extent.cy / 2 : (item.flags & kTextBottom) ? -extent.cy : 0;
    platform::Colour oldColour = dc.TextColour();
    if (item.flags & kTextShadow) {
        int o = std::min(extent.cy / kShadowDivisor, kMaxShadowOffset);
        dc.SetTextColour(platform::Rgb(0, 0, 0));
        dc.TextOut(x + dx + o, y + dy + o, item.text);
    }
    dc.SetTextColour(item.colour);
    dc.TextOut(x + dx, y + dy, item.text);
    dc.SetTextColour(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectFont(old);
    item.hit = platform::Rect{x + dx, y + dy, x + dx + extent.cx, y + dy + extent.cy};
}

int CTextMenuWnd::HitTest(int x, int y) {
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        const TextMenuItem& item = Items()[std::size_t(slot)];
        if (item.state <= 0 || item.state == 3 || !(item.flags & kTextClickable)) continue;
        if (!item.hit.Contains(platform::Point{x, y})) continue;
        platform::Window::PostMessageTo(item.target, item.message, std::uintptr_t(slot), item.value);
        return 1;
    }
    return 0;
}
