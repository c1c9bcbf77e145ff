// Device context state: target, origin, clip, selected objects, colours and modes.
#include "platform/device_context.h"

#include <algorithm>
#include <utility>

#include "gdi/raster.h"

namespace platform {

namespace {

constexpr int kPlaceholderSide = 1;

}  // namespace

DeviceContext::DeviceContext(Surface& target, Point origin, Rect clip)
    : target_(&target), origin_(origin) {
    baseClip_ = Intersect(clip, target.Bounds());
    clip_ = baseClip_;
}

DeviceContext::DeviceContext(Surface& target) : DeviceContext(target, Point{}, target.Bounds()) {}

DeviceContext::~DeviceContext() = default;

void DeviceContext::Retarget(Surface& target) {
    target_ = &target;
    origin_ = Point{};
    baseClip_ = target.Bounds();
    clip_ = baseClip_;
}

Rect DeviceContext::ClipBox() const { return Offset(clip_, -origin_.x, -origin_.y); }

void DeviceContext::IntersectClipRect(const Rect& logical) {
    clip_ = Intersect(clip_, Offset(Normalized(logical), origin_.x, origin_.y));
}

void DeviceContext::SelectClipRect(const Rect& logical) {
    clip_ = Intersect(baseClip_, Offset(Normalized(logical), origin_.x, origin_.y));
}

void DeviceContext::ResetClip() { clip_ = baseClip_; }

Pen DeviceContext::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush DeviceContext::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }
Font DeviceContext::SelectFont(const Font& font) { return std::exchange(font_, font); }

LogicalPalette DeviceContext::SelectPalette(const LogicalPalette& palette, bool /*forceBackground*/) {
    // One desktop and no other programs: foreground and background palettes behave alike.
    return std::exchange(palette_, palette);
}

int DeviceContext::RealizePalette() {
    if (palette_.IsNull()) return 0;
    int count = palette_.EntryCount();
    if (target_->IsIndexed()) {
        const Palette& entries = palette_.Entries();
        std::copy_n(entries.begin(), count, target_->Colours().begin());
    }
    return count;
}

Colour DeviceContext::SetTextColour(Colour colour) { return std::exchange(textColour_, colour); }
Colour DeviceContext::SetBkColour(Colour colour) { return std::exchange(bkColour_, colour); }
BkMode DeviceContext::SetBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }
PolyFillMode DeviceContext::SetPolyFillMode(PolyFillMode mode) { return std::exchange(fillMode_, mode); }

Point DeviceContext::MoveTo(Point p) { return std::exchange(position_, p); }

MemoryDeviceContext::MemoryDeviceContext()
    : MemoryDeviceContext(kPlaceholderSide, kPlaceholderSide, Surface::Format::kRgb32) {}

MemoryDeviceContext::MemoryDeviceContext(int width, int height, Surface::Format format)
    : DeviceContext(*new Surface(width, height, format)) {
    own_.reset(&Target());
}

MemoryDeviceContext::~MemoryDeviceContext() = default;

Surface* MemoryDeviceContext::SelectSurface(Surface* surface) {
    Surface* old = selected_;
    selected_ = surface;
    Retarget(surface ? *surface : *own_);
    return old;
}

}  // namespace platform
