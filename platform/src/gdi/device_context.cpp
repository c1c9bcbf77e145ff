// Device context state: target, origin, clip, selected objects, colours and modes.
#include "platform/device_context.h"

#include <algorithm>
#include <utility>

#include "gdi/raster.h"

namespace platform {

namespace {

constexpr int kPlaceholderSide = 1;
// The clip of a context over a whole surface: the surface's bounds at drawing time, whatever size
// it has been given since.
constexpr int kFar = 1 << 28;
constexpr Rect kWholeSurface{-kFar, -kFar, kFar, kFar};

}  // namespace

DeviceContext::DeviceContext(Surface& target, Point origin, Rect clip) : target_(&target), origin_(origin) {
    baseClip_ = Intersect(clip, target.Bounds());
    clip_ = baseClip_;
}

DeviceContext::DeviceContext(Surface& target)
    : target_(&target), baseClip_(kWholeSurface), clip_(kWholeSurface) {}

DeviceContext::~DeviceContext() = default;

void DeviceContext::Retarget(Surface& target) {
    target_ = &target;
    origin_ = Point{};
    baseClip_ = kWholeSurface;
    clip_ = baseClip_;
}

Rect DeviceContext::DrawClip() const {
    return Intersect(clip_, target_->Bounds());
}

void DeviceContext::NoteDrawn(const Rect& target) {
    if (!drawnLog_) return;
    const Rect r = Intersect(Normalized(target), target_->Bounds());
    if (!r.IsEmpty()) drawnLog_->push_back(r);
}

void DeviceContext::Drawn(const Rect& target) {
    if (drawnLog_) NoteDrawn(Intersect(Normalized(target), DrawClip()));
}

Rect DeviceContext::ClipBox() const {
    return Offset(DrawClip(), -origin_.x, -origin_.y);
}

void DeviceContext::IntersectClipRect(const Rect& logical) {
    clip_ = Intersect(clip_, Offset(Normalized(logical), origin_.x, origin_.y));
}

void DeviceContext::SelectClipRect(const Rect& logical) {
    clip_ = Intersect(baseClip_, Offset(Normalized(logical), origin_.x, origin_.y));
}

void DeviceContext::ResetClip() {
    clip_ = baseClip_;
}

Pen DeviceContext::SelectPen(const Pen& pen) {
    return std::exchange(pen_, pen);
}
Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(brush_, brush);
}
Font DeviceContext::SelectFont(const Font& font) {
    return std::exchange(font_, font);
}

LogicalPalette DeviceContext::SelectPalette(const LogicalPalette& palette, bool /*forceBackground*/) {
    // One desktop and no other programs: foreground and background palettes behave alike.
    return std::exchange(palette_, palette);
}

int DeviceContext::RealizePalette() {
    // A true-colour desktop shows every entry as it is, and an 8-bit surface keeps its own colour
    // table, as a bitmap section does: nothing to map but the count.
    return palette_.EntryCount();
}

Colour DeviceContext::SetTextColour(Colour colour) {
    return std::exchange(textColour_, colour);
}
Colour DeviceContext::SetBkColour(Colour colour) {
    return std::exchange(bkColour_, colour);
}
BkMode DeviceContext::SetBkMode(BkMode mode) {
    return std::exchange(bkMode_, mode);
}
PolyFillMode DeviceContext::SetPolyFillMode(PolyFillMode mode) {
    return std::exchange(fillMode_, mode);
}

Point DeviceContext::MoveTo(Point p) {
    return std::exchange(position_, p);
}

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
